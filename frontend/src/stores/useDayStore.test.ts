import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createEmptyStats } from '../lib/dailyStats';
import { fake } from '../test/fakeShell';
import { NOW, TODAY, freshPage, trackerState } from '../test/fixtures';
import type { DailyStats, TrackerState } from '../types';
import { beat, holdForBeat } from './bindStore';
import {
  SAVED_STATS_KEY,
  countSecond,
  hearForeground,
  hearTrackerRecord,
  linkTracker,
  loadDay,
  openDay,
  resetDayStats,
  saveDayNow,
  storeDay,
  toggleTrackingPaused,
  useDayStore,
} from './useDayStore';
import { FOCUS_DEFAULT_SECONDS, resetFocusTimer, useFocusTimerStore } from './useFocusTimerStore';
import { useNotificationStore } from './useNotificationStore';

const beeps = vi.hoisted(() => ({ count: 0 }));
vi.mock('../lib/shell', async () => (await import('../test/fakeShell')).shellModule);
vi.mock('../lib/beep', () => ({ playBeep: () => void beeps.count++ }));

const stats = () => useDayStore.getState().stats;
const label = () => useDayStore.getState().activeWindowTitle;
const stored = () => JSON.parse(localStorage.getItem(SAVED_STATS_KEY)!) as DailyStats;
const savedSeconds = () =>
  fake
    .callsOf('storage_save')
    .filter((c) => c.args.key === 'stats')
    .map((c) => (c.args.value as DailyStats).activeTimeSeconds);

/** A foreground poll answer. */
function inFront(appName: string, title = '', isIdle = false) {
  hearForeground({ title, appName, pid: 1, hasData: true, isIdle, idleSeconds: 0 });
}
// The tracker's records as its hook hands them on: each with the one heard before it.
let lastRecord: TrackerState | null = null;
function record(over: Partial<TrackerState> = {}) {
  const next = trackerState(over);
  hearTrackerRecord(next, lastRecord);
  lastRecord = next;
}

function seconds(n: number) {
  for (let i = 0; i < n; i++) countSecond();
}

async function settle() {
  for (let i = 0; i < 10; i++) await Promise.resolve();
}

/** The storage entry's load at start, answered with `answer`. */
async function loaded(answer: () => unknown = () => null, current = () => true) {
  fake.on('storage_load', answer);
  loadDay(current);
  await settle();
}

/** A page that starts with `over` kept in local storage from before. */
function startWith(over: Partial<DailyStats>) {
  localStorage.setItem(SAVED_STATS_KEY, JSON.stringify({ ...createEmptyStats(TODAY), ...over }));
  openDay();
}

beforeEach(() => {
  freshPage();
  lastRecord = null;
  vi.useFakeTimers();
  vi.setSystemTime(NOW);
  resetFocusTimer();
  beeps.count = 0;
  useNotificationStore.setState({ hydrated: true });
  linkTracker(null);
  openDay();
});
afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe('the count of each second', () => {
  it('credits each second to the application in front at that second, in its category, and stores the record', () => {
    inFront('Code.exe', 'main.ts');
    seconds(2);
    inFront('Telegram.exe', 'Чат');
    seconds(1);
    inFront('code.exe', 'notes.md');
    seconds(1);
    expect(stats()).toMatchObject({
      date: TODAY,
      activeTimeSeconds: 4,
      workSec: 3,
      chatSec: 1,
      gameSec: 0,
      webSec: 0,
    });
    expect(stats().categories.map((c) => [c.id, c.timeSeconds])).toEqual([
      ['work', 3],
      ['study', 0],
      ['communication', 1],
      ['leisure', 0],
    ]);
    expect(stats().topApps.map((a) => [a.name, a.exeName, a.timeSeconds])).toEqual([
      ['Code', 'Code.exe', 3],
      ['Telegram', 'Telegram.exe', 1],
    ]);
    expect(stored()).toEqual(stats());
  });

  it("counts a browser's second in the category of the page it shows at that second", () => {
    for (const page of ['YouTube', 'GitHub', 'YouTube', 'Новая вкладка']) {
      inFront('chrome.exe', page);
      seconds(1);
    }
    expect(stats()).toMatchObject({ gameSec: 2, workSec: 1, webSec: 1, chatSec: 0 });
    expect(stats().topApps).toMatchObject([{ name: 'chrome', category: 'study', timeSeconds: 4 }]);
  });

  it.each([
    ['while idle', () => inFront('Code.exe', 'main.ts', true)],
    [
      'while paused here',
      () => {
        inFront('Code.exe', 'main.ts');
        toggleTrackingPaused();
      },
    ],
    ['before any application is known', () => {}],
    ['after an answer naming nothing', () => inFront('', '')],
  ])('counts nothing %s', (_when, setUp) => {
    setUp();
    seconds(3);
    expect(stats().activeTimeSeconds).toBe(0);
    expect(localStorage.getItem(SAVED_STATS_KEY)).toBeNull();
  });

  it('counts again once the poll says the user is back; an answer without the flag keeps it', () => {
    inFront('Code.exe', 'main.ts', true);
    seconds(2);
    hearForeground({ title: 'main.ts', appName: 'Code.exe', pid: 1, hasData: true } as any);
    seconds(2);
    expect(stats().activeTimeSeconds).toBe(0);
    inFront('Code.exe', 'main.ts', false);
    seconds(3);
    expect(stats()).toMatchObject({ activeTimeSeconds: 3, workSec: 3 });
  });

  it('pausing here pauses the native tracker too; resuming starts both again', () => {
    const tracker = {
      start: vi.fn(async () => {}),
      stop: vi.fn(async () => {}),
      reset: vi.fn(async () => null),
    };
    linkTracker(tracker);
    inFront('Code.exe', 'main.ts');
    toggleTrackingPaused();
    seconds(2);
    expect(tracker.stop.mock.calls).toEqual([[true]]);
    toggleTrackingPaused();
    seconds(2);
    expect(tracker.start).toHaveBeenCalledTimes(1);
    expect(stats().activeTimeSeconds).toBe(2);
  });
});

describe('the day rolls over', () => {
  it('at local midnight: the first second of the new day starts a record of its own', () => {
    vi.setSystemTime(new Date(2026, 2, 5, 23, 59, 58));
    inFront('Code.exe', 'main.ts');
    seconds(2);
    expect(stats()).toMatchObject({ date: TODAY, activeTimeSeconds: 2 });
    vi.setSystemTime(new Date(2026, 2, 6, 0, 0, 0));
    inFront('steam.exe', 'Dota 2');
    seconds(1);
    expect(stats()).toMatchObject({
      date: '2026-03-06',
      activeTimeSeconds: 1,
      workSec: 0,
      gameSec: 1,
    });
    expect(stats().topApps.map((a) => [a.name, a.timeSeconds])).toEqual([['steam', 1]]);
    expect(stored()).toEqual(stats());
    // A start later that day takes the new record back; one a day later starts empty.
    openDay();
    expect(stats()).toMatchObject({ date: '2026-03-06', activeTimeSeconds: 1 });
    vi.setSystemTime(new Date(2026, 2, 7, 9, 0, 0));
    openDay();
    expect(stats()).toMatchObject({ date: '2026-03-07', activeTimeSeconds: 0, topApps: [] });
  });

  it("by the tracker's record: the page's next second counts on into the tracker's new day", () => {
    inFront('Code.exe', 'main.ts');
    seconds(5);
    vi.setSystemTime(new Date(2026, 2, 6, 0, 0, 1));
    record({ date: '2026-03-06', accumulatedSeconds: 1, webSeconds: 1 });
    expect(stats()).toMatchObject({
      date: '2026-03-06',
      activeTimeSeconds: 1,
      webSec: 1,
      workSec: 0,
      topApps: [],
    });
    seconds(1);
    expect(stats()).toMatchObject({
      date: '2026-03-06',
      activeTimeSeconds: 2,
      webSec: 1,
      workSec: 1,
    });
  });

  it("by a tracker's record that changes only its date: the new day shows before the page counts again", () => {
    record({ accumulatedSeconds: 0 });
    inFront('Code.exe', 'main.ts');
    seconds(5);
    inFront('Code.exe', 'main.ts', true);
    vi.setSystemTime(new Date(2026, 2, 6, 0, 0, 1));
    record({ date: '2026-03-06', accumulatedSeconds: 0 });
    expect(stats()).toMatchObject({ date: '2026-03-06', activeTimeSeconds: 0, topApps: [] });
    expect(stored()).toEqual(stats());
  });
});

describe("the tracker's record", () => {
  it('is merged only when its counts or date change: heard again, it does not undo the seconds counted since', () => {
    record({ accumulatedSeconds: 0 });
    inFront('Code.exe', 'main.ts');
    seconds(3);
    record({ accumulatedSeconds: 0 });
    record({ accumulatedSeconds: 0, currentApp: 'Code.exe', currentTitle: 'main.ts' });
    expect(stats().activeTimeSeconds).toBe(3);
    record({
      accumulatedSeconds: 10,
      workSeconds: 10,
      currentApp: 'Code.exe',
      currentTitle: 'main.ts',
    });
    expect(stats()).toMatchObject({ activeTimeSeconds: 10, workSec: 10 });
  });

  it('names the application in front when its application or title changes, and only then', () => {
    inFront('Code.exe', 'main.ts');
    record({ currentApp: '', currentTitle: 'x' });
    expect(label()).toBe('Code.exe — main.ts');
    record({ currentApp: 'steam.exe', currentTitle: '' });
    expect(label()).toBe('steam.exe — steam.exe');
    inFront('Code.exe', 'main.ts');
    record({ currentApp: 'steam.exe', currentTitle: '' });
    expect(label()).toBe('Code.exe — main.ts');
    record({ currentApp: 'steam.exe', currentTitle: 'Dota 2' });
    expect(useDayStore.getState()).toMatchObject({
      activeWindowTitle: 'steam.exe — Dota 2',
      activeAppName: 'steam.exe',
    });
  });

  it('a merge that changes nothing is neither stored again nor a new record', () => {
    startWith({ activeTimeSeconds: 30, workSec: 30 });
    storeDay();
    record({ accumulatedSeconds: 30, workSeconds: 30 });
    const held = stats();
    const writes = vi.spyOn(localStorage, 'setItem');
    record({ accumulatedSeconds: 20, workSeconds: 20 });
    expect(stats()).toBe(held);
    expect(writes).not.toHaveBeenCalled();
  });

  it('heard for the page’s second, is written once at that second, the latest of them; at unload at once', () => {
    holdForBeat(() => record({ accumulatedSeconds: 50 }));
    holdForBeat(() => record({ accumulatedSeconds: 60 }));
    expect(stats().activeTimeSeconds).toBe(60);
    expect(localStorage.getItem(SAVED_STATS_KEY)).toBeNull();
    const writes = vi.spyOn(localStorage, 'setItem');
    beat();
    expect(writes.mock.calls.filter(([key]) => key === SAVED_STATS_KEY)).toHaveLength(1);
    expect(stored().activeTimeSeconds).toBe(60);
    holdForBeat(() => record({ accumulatedSeconds: 70 }));
    saveDayNow();
    expect(stored().activeTimeSeconds).toBe(70);
    expect(savedSeconds()).toEqual([70]);
  });
});

describe('the storage entry', () => {
  it('is saved once its load has answered: the first change at once, then at most once in 15,000 ms', async () => {
    inFront('Code.exe', 'main.ts');
    seconds(1);
    await loaded();
    expect(savedSeconds()).toEqual([]);
    seconds(1);
    expect(savedSeconds()).toEqual([2]);
    expect(fake.callsOf('storage_save')[0].args).toEqual({ key: 'stats', value: stats() });
    vi.advanceTimersByTime(14_999);
    seconds(1);
    expect(savedSeconds()).toEqual([2]);
    vi.advanceTimersByTime(1);
    seconds(1);
    expect(savedSeconds()).toEqual([2, 4]);
  });

  it.each([
    ['a failed load lets the saves start', () => Promise.reject('Read error'), true, [1]],
    [
      'a failed load after the page went starts no save',
      () => Promise.reject('Read error'),
      false,
      [],
    ],
    [
      'an answer after the page went is not taken and starts no save',
      () => ({ ...createEmptyStats(TODAY), activeTimeSeconds: 300 }),
      false,
      [],
    ],
  ])('%s', async (_name, answer, stillWanted, saves) => {
    await loaded(answer, () => stillWanted);
    inFront('Code.exe', 'main.ts');
    seconds(1);
    expect(stats().activeTimeSeconds).toBe(1);
    expect(savedSeconds()).toEqual(saves);
  });

  it('a new start waits for its own load, and saves its first change then at once', async () => {
    await loaded();
    inFront('Code.exe', 'main.ts');
    seconds(1);
    expect(savedSeconds()).toEqual([1]);
    openDay();
    inFront('Code.exe', 'main.ts');
    seconds(1);
    expect(savedSeconds()).toEqual([1]);
    await loaded();
    seconds(1);
    expect(savedSeconds()).toEqual([1, 3]);
  });
});

describe('the reset', () => {
  it('sums up the day as it was when asked; what is counted while the tracker resets is dropped', async () => {
    startWith({ activeTimeSeconds: 100, workSec: 70, webSec: 30 });
    let answer!: (v: unknown) => void;
    linkTracker({
      start: async () => {},
      stop: async () => {},
      reset: () => new Promise((res) => (answer = res)),
    });
    useFocusTimerStore.getState().toggle();
    const done = resetDayStats();
    inFront('Code.exe', 'main.ts');
    seconds(5);
    expect(stats().activeTimeSeconds).toBe(105);
    answer(null);
    await done;
    expect(stats()).toMatchObject({ date: TODAY, activeTimeSeconds: 0, workSec: 0, topApps: [] });
    expect(stored().activeTimeSeconds).toBe(0);
    expect(savedSeconds()).toEqual([0]);
    expect(
      useNotificationStore.getState().notifications.map((n) => [n.source, n.title, n.body]),
    ).toEqual([
      [
        'timer',
        'Таймер активности сброшен',
        'Накоплено всего: 1 мин 40 сек\nРабота: 1 мин 10 сек • Игры: 0 сек • Серфинг: 30 сек • Связь: 0 сек',
      ],
    ]);
    expect(fake.callsOf('show_system_notification').map((c) => c.args.body)).toEqual([
      'Накоплено: 1 мин 40 сек (Работа: 1 мин 10 сек, Игры: 0 сек, Серфинг: 30 сек, Связь: 0 сек)',
    ]);
    expect(useFocusTimerStore.getState()).toMatchObject({
      activeTimerSeconds: FOCUS_DEFAULT_SECONDS,
      isTimerRunning: false,
    });
    expect(beeps.count).toBe(1);
  });

  it.each([
    [SAVED_STATS_KEY, []],
    ['corvex_daily_stats_v3', [SAVED_STATS_KEY]],
    ['brindlecove_stats', [SAVED_STATS_KEY, 'corvex_daily_stats_v3']],
  ])(
    'a failed write of %s leaves the keys after it; the entry is still saved',
    async (failing, written) => {
      const write = localStorage.setItem.bind(localStorage);
      vi.spyOn(localStorage, 'setItem').mockImplementation((key, value) => {
        if (key === failing) throw new Error('QuotaExceededError');
        write(key, value);
      });
      await resetDayStats();
      const keys = [SAVED_STATS_KEY, 'corvex_daily_stats_v3', 'brindlecove_stats'];
      expect(keys.filter((key) => localStorage.getItem(key) !== null)).toEqual(written);
      expect(savedSeconds()).toEqual([0]);
      expect(beeps.count).toBe(1);
    },
  );
});
