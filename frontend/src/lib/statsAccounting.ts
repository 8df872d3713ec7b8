// The root component's day accounting: one counted second, the merge with the native
// tracker's counters, and which stored records it takes back.

import type { CategoryId, DailyStats, TopApp, TrackerState } from '../types';
import { classifyActivity } from './classifier';
import { buildCategories, createEmptyStats, localDateKey } from './dailyStats';
import { hasFields, isRecord, wellFormed } from './localStore';

const num = (v: unknown): number => (typeof v === 'number' && Number.isFinite(v) ? v : 0);

/** An application entry the accounting and the views can read. */
export function isTopApp(value: unknown): value is TopApp {
  return hasFields(value, { name: 'string', exeName: 'string', timeSeconds: 'number' });
}

const COUNTERS = ['activeTimeSeconds', 'workSec', 'gameSec', 'webSec', 'chatSec'] as const;

/**
 * A stored day record as today's: its well-formed applications kept and the others dropped,
 * a counter that is not a number read as 0, everything else as found.
 */
function storedDay(saved: Record<string, unknown>, today: string): DailyStats {
  const day: Record<string, unknown> = {
    ...saved,
    date: today,
    topApps: wellFormed(saved.topApps, isTopApp),
  };
  for (const field of COUNTERS) if (field in saved) day[field] = num(saved[field]);
  return day as unknown as DailyStats;
}

function counterFor(category: CategoryId): 'workSec' | 'gameSec' | 'chatSec' | 'webSec' {
  if (category === 'work') return 'workSec';
  if (category === 'leisure') return 'gameSec';
  if (category === 'communication') return 'chatSec';
  return 'webSec';
}

function withCounters(
  stats: DailyStats,
  workSec: number,
  gameSec: number,
  webSec: number,
  chatSec: number,
): DailyStats {
  return {
    ...stats,
    workSec,
    gameSec,
    webSec,
    chatSec,
    categories: buildCategories(workSec, webSec, chatSec, gameSec),
  };
}

// The foreground window mostly stays the same from second to second, and its category is a
// function of its name and title alone: the last answer is kept rather than running the rule
// table again every second.
let lastClassified: { appName: string; title: string; category: CategoryId } | null = null;

function categoryOf(appName: string, title: string): CategoryId {
  if (
    lastClassified === null ||
    lastClassified.appName !== appName ||
    lastClassified.title !== title
  ) {
    lastClassified = { appName, title, category: classifyActivity(appName, appName, title) };
  }
  return lastClassified.category;
}

/** Credits one second of `appName` (its window labelled `title`) to the day of `now`. */
export function creditSecond(
  stats: DailyStats,
  appName: string,
  title: string,
  now: Date = new Date(),
): DailyStats {
  const today = localDateKey(now);
  const base = !stats.date || stats.date === today ? stats : createEmptyStats(today);
  const category = categoryOf(appName, title);

  const apps: TopApp[] = wellFormed(base.topApps, isTopApp);
  const wanted = appName.toLowerCase();
  const at = apps.findIndex(
    (a) => a.name.toLowerCase() === wanted || a.exeName.toLowerCase() === wanted,
  );
  if (at >= 0) {
    apps[at] = { ...apps[at], category, timeSeconds: num(apps[at].timeSeconds) + 1 };
  } else {
    apps.unshift({
      id: `app-${now.getTime()}`,
      name: appName.replace('.exe', ''),
      exeName: appName,
      category,
      source: 'ai',
      timeSeconds: 1,
    });
  }
  // Array sort is stable: applications with equal time keep their order.
  apps.sort((a, b) => num(b.timeSeconds) - num(a.timeSeconds));

  const counters = {
    workSec: num(base.workSec),
    gameSec: num(base.gameSec),
    webSec: num(base.webSec),
    chatSec: num(base.chatSec),
  };
  counters[counterFor(category)] += 1;
  return {
    ...withCounters(base, counters.workSec, counters.gameSec, counters.webSec, counters.chatSec),
    date: today,
    activeTimeSeconds: num(base.activeTimeSeconds) + 1,
    topApps: apps,
  };
}

/** Whether `stats` holds exactly the categories that these counters build. */
function hasCategoriesOf(
  stats: DailyStats,
  workSec: number,
  gameSec: number,
  webSec: number,
  chatSec: number,
): boolean {
  const held = stats.categories;
  if (!Array.isArray(held)) return false;
  const built = buildCategories(workSec, webSec, chatSec, gameSec);
  return (
    held.length === built.length &&
    built.every((c, i) => {
      const h = held[i];
      return (
        !!h &&
        h.id === c.id &&
        h.label === c.label &&
        h.opacity === c.opacity &&
        h.timeSeconds === c.timeSeconds
      );
    })
  );
}

/**
 * The day record after a tracker record arrives, or null when the record carries no count.
 * The native tracker rolls the day and resets it; otherwise each side keeps its larger count.
 * A record that the page's own counting has caught up with changes nothing: the same record
 * comes back, so that it is neither stored nor drawn again.
 */
export function mergeWithTracker(
  stats: DailyStats,
  tracker: TrackerState,
  now: Date = new Date(),
): DailyStats | null {
  if (typeof tracker.accumulatedSeconds !== 'number') return null;
  const day = tracker.date || localDateKey(now);
  if (stats.date && stats.date !== day) {
    const fresh = { ...createEmptyStats(day), activeTimeSeconds: tracker.accumulatedSeconds };
    return withCounters(
      fresh,
      num(tracker.workSeconds),
      num(tracker.gameSeconds),
      num(tracker.webSeconds),
      num(tracker.chatSeconds),
    );
  }
  if (tracker.accumulatedSeconds === 0 && num(stats.activeTimeSeconds) > 0) {
    return { ...withCounters(stats, 0, 0, 0, 0), date: day, activeTimeSeconds: 0 };
  }
  const workSec = Math.max(num(stats.workSec), num(tracker.workSeconds));
  const gameSec = Math.max(num(stats.gameSec), num(tracker.gameSeconds));
  const webSec = Math.max(num(stats.webSec), num(tracker.webSeconds));
  const chatSec = Math.max(num(stats.chatSec), num(tracker.chatSeconds));
  const activeTimeSeconds = Math.max(num(stats.activeTimeSeconds), tracker.accumulatedSeconds);
  const unchanged =
    stats.date === day &&
    stats.activeTimeSeconds === activeTimeSeconds &&
    stats.workSec === workSec &&
    stats.gameSec === gameSec &&
    stats.webSec === webSec &&
    stats.chatSec === chatSec &&
    hasCategoriesOf(stats, workSec, gameSec, webSec, chatSec);
  if (unchanged) return stats;
  return {
    ...withCounters(stats, workSec, gameSec, webSec, chatSec),
    date: day,
    activeTimeSeconds,
  };
}

/** The record kept in local storage, when it is today's (or undated); else a fresh day. */
export function restoreSavedStats(saved: unknown, now: Date = new Date()): DailyStats {
  const today = localDateKey(now);
  if (isRecord(saved) && (!saved.date || saved.date === today)) return storedDay(saved, today);
  return createEmptyStats(today);
}

/**
 * The answer of the storage entry "stats" as today's record, when it is today's (or undated)
 * and has counted at least as much as the page holds; else null.
 */
export function takeLoadedStats(
  answer: unknown,
  current: DailyStats,
  now: Date = new Date(),
): DailyStats | null {
  const today = localDateKey(now);
  if (!isRecord(answer) || typeof answer.activeTimeSeconds !== 'number') return null;
  if (answer.date && answer.date !== today) return null;
  if (answer.activeTimeSeconds < num(current.activeTimeSeconds)) return null;
  return storedDay(answer, today);
}
