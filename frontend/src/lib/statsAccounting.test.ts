import { describe, expect, it } from 'vitest';
import type { DailyStats, TrackerState } from '../types';
import { NOW, TODAY, trackerState as tracker } from '../test/fixtures';
import { buildCategories, createEmptyStats } from './dailyStats';
import {
  creditSecond,
  mergeWithTracker,
  restoreSavedStats,
  takeLoadedStats,
} from './statsAccounting';

function day(over: Partial<DailyStats> = {}): DailyStats {
  return { ...createEmptyStats(TODAY), ...over };
}

describe('creditSecond', () => {
  it('adds a new application by its name without ".exe" and counts its category', () => {
    const s = creditSecond(day(), 'Code.exe', 'Code.exe — main.ts', NOW);
    expect(s.activeTimeSeconds).toBe(1);
    expect(s.workSec).toBe(1);
    expect(s.categories[0].timeSeconds).toBe(1);
    expect(s.topApps).toEqual([
      {
        id: `app-${NOW.getTime()}`,
        name: 'Code',
        exeName: 'Code.exe',
        category: 'work',
        source: 'ai',
        timeSeconds: 1,
      },
    ]);
    const again = creditSecond(s, 'code.exe', 'code.exe — x', NOW);
    expect(again.topApps).toHaveLength(1);
    expect(again.topApps[0].timeSeconds).toBe(2);
  });

  it('keeps an upper-case .EXE in the name', () => {
    expect(creditSecond(day(), 'TOOL.EXE', '', NOW).topApps[0].name).toBe('TOOL.EXE');
  });

  it('sorts by time, keeping equal entries in order; a new application enters before the 1 s ones', () => {
    let s = day();
    s = creditSecond(s, 'a', 'a', NOW);
    s = creditSecond(s, 'b', 'b', NOW);
    expect(s.topApps.map((a) => a.name)).toEqual(['b', 'a']);
    s = creditSecond(s, 'a', 'a', NOW);
    expect(s.topApps.map((a) => a.name)).toEqual(['a', 'b']);
    s = creditSecond(s, 'c', 'c', NOW);
    expect(s.topApps.map((a) => [a.name, a.timeSeconds])).toEqual([
      ['a', 2],
      ['c', 1],
      ['b', 1],
    ]);
  });

  it.each([
    ['steam.exe', 'gameSec'],
    ['Telegram.exe', 'chatSec'],
    ['chrome.exe', 'webSec'],
    ['myapp.exe', 'webSec'],
  ] as const)('%s counts into %s', (app, field) => {
    expect(creditSecond(day(), app, `${app} — x`, NOW)[field]).toBe(1);
  });

  it("drops yesterday's record at the first second of a new day; an undated one counts as today's", () => {
    const old = day({ date: '2026-03-04', activeTimeSeconds: 500, workSec: 500 });
    const s = creditSecond(old, 'Code.exe', '', NOW);
    expect(s).toMatchObject({ date: TODAY, activeTimeSeconds: 1, workSec: 1 });
    expect(creditSecond(day({ date: '', activeTimeSeconds: 9 }), 'x', '', NOW)).toMatchObject({
      date: TODAY,
      activeTimeSeconds: 10,
    });
  });

  it('copes with a stored record that lacks its lists and counters', () => {
    const bare = { date: TODAY } as unknown as DailyStats;
    const s = creditSecond(bare, 'Code.exe', '', NOW);
    expect(s).toMatchObject({
      activeTimeSeconds: 1,
      workSec: 1,
      gameSec: 0,
      webSec: 0,
      chatSec: 0,
    });
    expect(s.topApps).toHaveLength(1);
  });
});

describe('mergeWithTracker', () => {
  const apps = creditSecond(day(), 'Code.exe', '', NOW).topApps;

  it('another date: takes the tracker numbers and empties the applications', () => {
    const s = mergeWithTracker(
      day({ activeTimeSeconds: 300, workSec: 300, topApps: apps }),
      tracker({ date: '2026-03-06', accumulatedSeconds: 20, gameSeconds: 20 }),
      NOW,
    )!;
    expect(s).toMatchObject({
      date: '2026-03-06',
      activeTimeSeconds: 20,
      gameSec: 20,
      workSec: 0,
      topApps: [],
    });
    expect(s.categories[3].timeSeconds).toBe(20);
  });

  it.each([1, 300])(
    'tracker at 0 while the page counted %d s: counters to 0, applications kept',
    (counted) => {
      const s = mergeWithTracker(
        day({ activeTimeSeconds: counted, workSec: counted, topApps: apps }),
        tracker({ accumulatedSeconds: 0 }),
        NOW,
      )!;
      expect(s).toMatchObject({ activeTimeSeconds: 0, workSec: 0, topApps: apps });
      expect(s.categories.every((c) => c.timeSeconds === 0)).toBe(true);
    },
  );

  it('otherwise every counter becomes the larger of the two', () => {
    const s = mergeWithTracker(
      day({
        activeTimeSeconds: 100,
        workSec: 80,
        gameSec: 0,
        webSec: 20,
        chatSec: 5,
        topApps: apps,
      }),
      tracker({
        accumulatedSeconds: 90,
        workSeconds: 10,
        gameSeconds: 40,
        webSeconds: 30,
        chatSeconds: 0,
      }),
      NOW,
    )!;
    expect(s).toMatchObject({
      activeTimeSeconds: 100,
      workSec: 80,
      gameSec: 40,
      webSec: 30,
      chatSec: 5,
      topApps: apps,
    });
    expect(s.categories.map((c) => c.timeSeconds)).toEqual([80, 30, 5, 40]);
  });

  it('a record the page has caught up with gives back the same record; one that changes anything does not', () => {
    const counted = creditSecond(day({ activeTimeSeconds: 99, workSec: 99 }), 'Code.exe', '', NOW);
    expect(
      mergeWithTracker(counted, tracker({ accumulatedSeconds: 100, workSeconds: 100 }), NOW),
    ).toBe(counted);
    expect(
      mergeWithTracker(counted, tracker({ accumulatedSeconds: 40, workSeconds: 40 }), NOW),
    ).toBe(counted);
    const cases: Array<[string, DailyStats, Partial<TrackerState>]> = [
      ['the tracker ahead', counted, { accumulatedSeconds: 101, workSeconds: 100 }],
      ['another counter ahead', counted, { accumulatedSeconds: 100, chatSeconds: 1 }],
      [
        'categories that do not match the counters',
        { ...counted, categories: buildCategories(0, 0, 0, 0) },
        { accumulatedSeconds: 100 },
      ],
      ['an undated record', { ...counted, date: '' }, { accumulatedSeconds: 100 }],
    ];
    for (const [what, held, over] of cases) {
      const merged = mergeWithTracker(held, tracker(over), NOW)!;
      expect(merged, what).not.toBe(held);
      expect(
        merged.categories.map((c) => c.timeSeconds),
        what,
      ).toEqual([merged.workSec, merged.webSec, merged.chatSec, merged.gameSec]);
    }
  });

  it('an empty tracker date means today; a record without a count is not merged', () => {
    expect(
      mergeWithTracker(day({ date: '' }), tracker({ date: '', accumulatedSeconds: 5 }), NOW)!.date,
    ).toBe(TODAY);
    expect(
      mergeWithTracker(day(), { ...tracker(), accumulatedSeconds: undefined } as any, NOW),
    ).toBeNull();
  });
});

describe('stored records', () => {
  it.each([
    ['today', { date: TODAY, activeTimeSeconds: 5 }, 5],
    ['undated', { activeTimeSeconds: 6 }, 6],
    ['yesterday', { date: '2026-03-04', activeTimeSeconds: 7 }, 0],
    ['a list', [1, 2], 0],
    ['null', null, 0],
  ])('local storage record %s', (_n, saved, seconds) => {
    const s = restoreSavedStats(saved, NOW);
    expect(s.date).toBe(TODAY);
    expect(s.activeTimeSeconds).toBe(seconds);
  });

  it.each([
    ['100 s while the page holds 200 s is ignored', { date: TODAY, activeTimeSeconds: 100 }, false],
    ['300 s replaces', { date: TODAY, activeTimeSeconds: 300 }, true],
    ['200 s replaces (at least as much)', { activeTimeSeconds: 200 }, true],
    ['yesterday is ignored', { date: '2026-03-04', activeTimeSeconds: 900 }, false],
    ['no number is ignored', { date: TODAY, activeTimeSeconds: '900' }, false],
    ['null is ignored', null, false],
  ])('storage entry: %s', (_n, answer, taken) => {
    const got = takeLoadedStats(answer, day({ activeTimeSeconds: 200 }), NOW);
    if (taken) expect(got).toMatchObject({ ...(answer as object), date: TODAY });
    else expect(got).toBeNull();
  });
});
