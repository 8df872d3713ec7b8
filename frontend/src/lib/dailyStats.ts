import type { CategoryId, DailyStats, ResetSummary, StatsCategory } from '../types';

/** The local calendar date of `moment`, written YYYY-MM-DD. */
export function localDateKey(moment: Date = new Date()): string {
  const y = String(moment.getFullYear()).padStart(4, '0');
  const m = String(moment.getMonth() + 1).padStart(2, '0');
  const d = String(moment.getDate()).padStart(2, '0');
  return `${y}-${m}-${d}`;
}

/** The four categories in the order the views draw them, from the four counters. */
export function buildCategories(
  workSec: number,
  webSec: number,
  chatSec: number,
  gameSec: number,
): StatsCategory[] {
  return [
    { id: 'work', label: 'Работа', opacity: 1, timeSeconds: workSec },
    { id: 'study', label: 'Серфинг', opacity: 0.7, timeSeconds: webSec },
    { id: 'communication', label: 'Связь', opacity: 0.45, timeSeconds: chatSec },
    { id: 'leisure', label: 'Игры / Отдых', opacity: 0.25, timeSeconds: gameSec },
  ];
}

/** A sample day; the empty record takes its goal, summary and the three minute figures. */
export const SAMPLE_STATS: DailyStats = {
  activeTimeSeconds: 19_200,
  diffYesterdayMinutes: 40,
  continuousTimeMinutes: 47,
  breaksCount: 2,
  goal: { id: 'goal-1', hours: 3, minutes: 0, category: 'work', achievedSeconds: 6_120 },
  categories: [
    { id: 'work', label: 'Работа', opacity: 1, timeSeconds: 11_700 },
    { id: 'study', label: 'Учёба', opacity: 0.7, timeSeconds: 3_900 },
    { id: 'communication', label: 'Общение', opacity: 0.45, timeSeconds: 2_100 },
    { id: 'leisure', label: 'Отдых', opacity: 0.25, timeSeconds: 1_200 },
    { id: 'other', label: 'Прочее', opacity: 0.12, timeSeconds: 300 },
  ],
  topApps: [
    {
      id: 'app-1',
      name: 'Visual Studio Code',
      exeName: 'Code.exe',
      category: 'work',
      source: 'ai',
      timeSeconds: 9_600,
    },
    {
      id: 'app-2',
      name: 'Google Chrome',
      exeName: 'chrome.exe',
      category: 'study',
      source: 'ai',
      timeSeconds: 4_200,
    },
    {
      id: 'app-3',
      name: 'Telegram Desktop',
      exeName: 'Telegram.exe',
      category: 'communication',
      source: 'manual',
      timeSeconds: 2_100,
    },
    {
      id: 'app-4',
      name: 'Windows Terminal (pwsh)',
      exeName: 'wt.exe',
      category: 'work',
      source: 'ai',
      timeSeconds: 2_100,
    },
    {
      id: 'app-5',
      name: 'Spotify Music',
      exeName: 'Spotify.exe',
      category: 'leisure',
      source: 'manual',
      timeSeconds: 1_200,
    },
  ],
  daySummary:
    'Продуктивный день: глубокий фокус на архитектуре Tessel и чистом коде. Перерывы соблюдались вовремя.',
  date: '',
  workSec: 11_700,
  gameSec: 1_200,
  webSec: 4_200,
  chatSec: 2_100,
};

/** A day with nothing counted yet. */
export function createEmptyStats(dateKey: string = localDateKey()): DailyStats {
  return {
    ...SAMPLE_STATS,
    goal: { ...SAMPLE_STATS.goal },
    date: dateKey,
    activeTimeSeconds: 0,
    workSec: 0,
    gameSec: 0,
    webSec: 0,
    chatSec: 0,
    categories: buildCategories(0, 0, 0, 0),
    topApps: [],
  };
}

/** "1 ч 5 мин", "3 мин 20 сек" or "45 сек". */
export function formatDuration(amount: number): string {
  const s = Math.max(0, Math.floor(Number.isFinite(amount) ? amount : 0));
  const h = Math.floor(s / 3600);
  const m = Math.floor((s % 3600) / 60);
  const r = s % 60;
  if (h > 0) return `${h} ч ${m} мин`;
  if (m > 0) return `${m} мин ${r} сек`;
  return `${r} сек`;
}

type CounterField = 'workSec' | 'gameSec' | 'webSec' | 'chatSec';

/**
 * A counter of a stored record: its own field, else the categories (older records keep them
 * as a record keyed by id, newer ones as a list), else 0.
 */
function counterOf(stats: any, field: CounterField, id: CategoryId): number {
  if (typeof stats?.[field] === 'number') return stats[field];
  const categories = stats?.categories;
  if (Array.isArray(categories)) {
    const entry = categories.find((c: any) => c?.id === id);
    return typeof entry?.timeSeconds === 'number' ? entry.timeSeconds : 0;
  }
  if (categories && typeof categories === 'object' && typeof categories[id] === 'number')
    return categories[id];
  return 0;
}

/** The texts posted when the user resets the day's statistics. */
export function buildResetSummary(stats?: Partial<DailyStats> | null): ResetSummary {
  const total = typeof stats?.activeTimeSeconds === 'number' ? stats.activeTimeSeconds : 0;
  let work = counterOf(stats, 'workSec', 'work');
  const games = counterOf(stats, 'gameSec', 'leisure');
  let web = counterOf(stats, 'webSec', 'study');
  const chat = counterOf(stats, 'chatSec', 'communication');

  const covered = work + games + web + chat;
  if (total > covered) {
    const rest = total - covered;
    if (work === 0 && games === 0 && chat === 0 && web <= 60) {
      const toWork = Math.floor(rest * 0.7);
      work += toWork;
      web += rest - toWork;
    } else {
      web += rest;
    }
  }

  const t = formatDuration;
  return {
    title: 'Таймер активности сброшен',
    body: `Накоплено всего: ${t(total)}\nРабота: ${t(work)} • Игры: ${t(games)} • Серфинг: ${t(web)} • Связь: ${t(chat)}`,
    systemBody: `Накоплено: ${t(total)} (Работа: ${t(work)}, Игры: ${t(games)}, Серфинг: ${t(web)}, Связь: ${t(chat)})`,
  };
}
