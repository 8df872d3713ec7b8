import { createStore } from 'zustand/vanilla';
import { playBeep } from '../lib/beep';
import { buildResetSummary, createEmptyStats } from '../lib/dailyStats';
import { readJson, writeJson, writeText } from '../lib/localStore';
import { invoke } from '../lib/shell';
import {
  creditSecond,
  mergeWithTracker,
  restoreSavedStats,
  takeLoadedStats,
} from '../lib/statsAccounting';
import type { ActiveWindowInfo, DailyStats, TrackerState } from '../types';
import { atBeat, bindStore, heldForBeat } from './bindStore';
import { FOCUS_DEFAULT_SECONDS, useFocusTimerStore } from './useFocusTimerStore';
import { useNotificationStore } from './useNotificationStore';

export const STATS_SAVE_THROTTLE_MS = 15_000;
export const SAVED_STATS_KEY = 'brindlecove_saved_stats';
const RESET_STATS_KEYS = [SAVED_STATS_KEY, 'corvex_daily_stats_v3', 'brindlecove_stats'];
const SEPARATOR = ' — ';

/** The page's own record of the day, and what it counts each second from. */
export interface DayState {
  stats: DailyStats;
  activeWindowTitle: string;
  activeAppName: string;
  isIdle: boolean;
  isTrackingPaused: boolean;
}

// Beside the state: whether the stored entry has been loaded (no file save before), when the
// entry was last saved, and the text last written to local storage.
let statsLoaded = false;
let lastStatsSaveAt = 0;
let statsText: string | null = null;
let pendingText: string | null = null;

const dayStore = createStore<DayState>()(() => ({
  stats: createEmptyStats(),
  activeWindowTitle: '',
  activeAppName: '',
  isIdle: false,
  isTrackingPaused: false,
}));

/** The page's day record with the foreground application it counts. */
export const useDayStore = bindStore(dayStore);

const get = dayStore.getState;
const set = dayStore.setState;

function saveEntry(value: DailyStats): void {
  if (!statsLoaded) return;
  const now = Date.now();
  if (now - lastStatsSaveAt < STATS_SAVE_THROTTLE_MS) return;
  lastStatsSaveAt = now;
  invoke('storage_save', { key: 'stats', value }).catch(() => {});
}

/** Writes a text held for the page's second, if one still waits. */
function writePending(): void {
  const text = pendingText;
  pendingText = null;
  if (text !== null) writeText(SAVED_STATS_KEY, text);
}

/**
 * Writes the record to local storage; false when it is the text already written. A change heard
 * from the native side (held for the page's second) is written with that second: the second's own
 * count writes it anyway, so local storage takes one write a second instead of one per source.
 */
function storeLocally(value: DailyStats): boolean {
  let text: string | null = null;
  try {
    text = JSON.stringify(value);
  } catch {
    // Written (or not) by writeJson below, like any value.
  }
  if (text !== null && text === statsText) return false;
  statsText = text;
  if (text !== null && heldForBeat()) {
    pendingText = text;
    atBeat(writePending);
    return true;
  }
  pendingText = null;
  if (text === null) writeJson(SAVED_STATS_KEY, value);
  else writeText(SAVED_STATS_KEY, text);
  return true;
}

/**
 * Every change goes to local storage (an update that changes nothing is neither stored again
 * nor rendered); the storage entry is offered every update, saved at most once per throttle
 * period, and only once the stored entry has been loaded.
 */
function updateStats(next: DailyStats): void {
  const value = storeLocally(next) ? next : get().stats;
  if (value !== get().stats) set({ stats: value });
  saveEntry(value);
}

/** The page starts: the day from local storage, nothing loaded or heard yet. */
export function openDay(): void {
  statsLoaded = false;
  lastStatsSaveAt = 0;
  statsText = null;
  pendingText = null;
  set({
    stats: restoreSavedStats(readJson(SAVED_STATS_KEY, null)),
    activeWindowTitle: '',
    activeAppName: '',
    isIdle: false,
    isTrackingPaused: false,
  });
}

/** The start-up write of the restored record (local storage only: nothing is loaded yet). */
export function storeDay(): void {
  storeLocally(get().stats);
}

/**
 * Loads the storage entry "stats" and takes it when it is today's and counted at least as
 * much; `current` says whether the page still wants the answer.
 */
export function loadDay(current: () => boolean): void {
  invoke<unknown>('storage_load', { key: 'stats' })
    .then((answer) => {
      if (!current()) return;
      const taken = takeLoadedStats(answer, get().stats);
      statsLoaded = true;
      if (taken) updateStats(taken);
    })
    .catch(() => {
      if (current()) statsLoaded = true;
    });
}

/** Saves the current record at once (the page unloads). */
export function saveDayNow(): void {
  writePending();
  invoke('storage_save', { key: 'stats', value: get().stats }).catch(() => {});
}

/** One second: counted for the foreground application unless paused here, idle or unknown. */
export function countSecond(): void {
  const { isTrackingPaused, isIdle, activeAppName, activeWindowTitle, stats } = get();
  if (!isTrackingPaused && !isIdle && activeAppName)
    updateStats(creditSecond(stats, activeAppName, activeWindowTitle));
}

/**
 * A record of the native tracker, with the one heard before it (null for the tracker's first):
 * its counters are merged when they changed, and the application it names becomes the
 * foreground one. Only the tracker's own records come here: the hook's placeholder is not the
 * tracker's count, and merging it would zero the day just restored.
 */
export function hearTrackerRecord(record: TrackerState, seen: TrackerState | null): void {
  const countsChanged =
    seen === null ||
    seen.accumulatedSeconds !== record.accumulatedSeconds ||
    seen.workSeconds !== record.workSeconds ||
    seen.gameSeconds !== record.gameSeconds ||
    seen.webSeconds !== record.webSeconds ||
    seen.chatSeconds !== record.chatSeconds ||
    seen.date !== record.date;
  if (countsChanged) {
    const merged = mergeWithTracker(get().stats, record);
    if (merged && merged !== get().stats) updateStats(merged);
  }
  if (
    record.currentApp &&
    (seen === null ||
      record.currentApp !== seen.currentApp ||
      record.currentTitle !== seen.currentTitle)
  ) {
    set({
      activeWindowTitle: `${record.currentApp}${SEPARATOR}${record.currentTitle || record.currentApp}`,
      activeAppName: record.currentApp,
    });
  }
}

/** An answer of the foreground poll. */
export function hearForeground(info: ActiveWindowInfo): void {
  if (info.title || info.appName) {
    const app = info.appName || '';
    const title = info.title || app;
    set({
      activeWindowTitle: app ? `${app}${SEPARATOR}${title}` : title,
      activeAppName: app || title,
    });
  }
  if (typeof info.isIdle === 'boolean') set({ isIdle: info.isIdle });
}

/** How the day reaches the native tracker: the root component hands over its tracker's controls. */
export interface TrackerControls {
  start: () => Promise<void>;
  stop: (pauseOnly?: boolean) => Promise<void>;
  reset: () => Promise<unknown>;
}

let tracker: TrackerControls | null = null;

export function linkTracker(controls: TrackerControls | null): void {
  tracker = controls;
}

/** Pauses the counting here and the native tracker with it, or resumes both. */
export function toggleTrackingPaused(): void {
  const paused = !get().isTrackingPaused;
  set({ isTrackingPaused: paused });
  if (paused) void tracker?.stop(true);
  else void tracker?.start();
}

/** A fresh day after a reset: kept in the three local-storage keys (a failure skips the rest). */
function startFreshDay(): DailyStats {
  const fresh = createEmptyStats();
  updateStats(fresh);
  for (const key of RESET_STATS_KEYS) if (!writeJson(key, fresh)) break;
  return fresh;
}

/**
 * The user's reset of the day: once the native tracker has reset, a fresh day (saved at once),
 * the focus timer back at its default, the summary as an entry and a desktop notification, and
 * a beep.
 */
export async function resetDayStats(): Promise<void> {
  const summary = buildResetSummary(get().stats);
  await tracker?.reset();
  const fresh = startFreshDay();
  try {
    await invoke('storage_save', { key: 'stats', value: fresh });
  } catch {
    // The next throttled save writes it.
  }
  useFocusTimerStore.getState().reset(FOCUS_DEFAULT_SECONDS / 60);
  void useNotificationStore
    .getState()
    .notify({ source: 'timer', title: summary.title, body: summary.body, level: 'info' });
  invoke('show_system_notification', { title: summary.title, body: summary.systemBody }).catch(
    (err) => console.error('show_system_notification failed', err),
  );
  playBeep();
}
