import { describe, expect, it } from 'vitest';
import { buildResetSummary, createEmptyStats, formatDuration, localDateKey } from './dailyStats';

describe('localDateKey', () => {
  it('writes the local calendar date, whatever the UTC date is', () => {
    expect(localDateKey(new Date(2026, 2, 5, 0, 10))).toBe('2026-03-05');
    expect(localDateKey(new Date(2026, 11, 31, 23, 59))).toBe('2026-12-31');
    expect(localDateKey(new Date(999, 0, 1))).toBe('0999-01-01');
  });
});

describe('createEmptyStats', () => {
  it('is an empty day with the sample goal and summary', () => {
    const s = createEmptyStats('2026-03-05');
    expect(s).toMatchObject({
      date: '2026-03-05',
      activeTimeSeconds: 0,
      workSec: 0,
      gameSec: 0,
      webSec: 0,
      chatSec: 0,
      topApps: [],
      diffYesterdayMinutes: 40,
      continuousTimeMinutes: 47,
      breaksCount: 2,
      goal: { id: 'goal-1', hours: 3, minutes: 0, category: 'work', achievedSeconds: 6_120 },
    });
    expect(s.categories.map((c) => [c.id, c.label, c.opacity, c.timeSeconds])).toEqual([
      ['work', 'Работа', 1, 0],
      ['study', 'Серфинг', 0.7, 0],
      ['communication', 'Связь', 0.45, 0],
      ['leisure', 'Игры / Отдых', 0.25, 0],
    ]);
  });
});

describe('formatDuration', () => {
  it.each([
    [0, '0 сек'],
    [59, '59 сек'],
    [60, '1 мин 0 сек'],
    [3_599, '59 мин 59 сек'],
    [3_600, '1 ч 0 мин'],
    [-5, '0 сек'],
    [61.9, '1 мин 1 сек'],
  ])('%d s reads %s', (s, text) => expect(formatDuration(s)).toBe(text));
});

describe('buildResetSummary', () => {
  const lineOf = (stats: any) => buildResetSummary(stats).body.split('\n')[1];

  it.each([
    [
      'all counters 0: work gets 70 % of the rest',
      { activeTimeSeconds: 100, workSec: 0, gameSec: 0, webSec: 0, chatSec: 0 },
      ['1 мин 10 сек', '0 сек', '30 сек', '0 сек'],
    ],
    [
      'web 50: the rest is shared',
      { activeTimeSeconds: 100, workSec: 0, gameSec: 0, webSec: 50, chatSec: 0 },
      ['35 сек', '0 сек', '1 мин 5 сек', '0 сек'],
    ],
    [
      'web exactly 60: still shared',
      { activeTimeSeconds: 100, workSec: 0, gameSec: 0, webSec: 60, chatSec: 0 },
      ['28 сек', '0 сек', '1 мин 12 сек', '0 сек'],
    ],
    [
      'web 61: web takes the rest',
      { activeTimeSeconds: 100, workSec: 0, gameSec: 0, webSec: 61, chatSec: 0 },
      ['0 сек', '0 сек', '1 мин 40 сек', '0 сек'],
    ],
    [
      'a rest of 101 s: work gets 70 s, 70 % rounded down',
      { activeTimeSeconds: 101, workSec: 0, gameSec: 0, webSec: 0, chatSec: 0 },
      ['1 мин 10 сек', '0 сек', '31 сек', '0 сек'],
    ],
    [
      'work 1: web takes the rest',
      { activeTimeSeconds: 100, workSec: 1, gameSec: 0, webSec: 0, chatSec: 0 },
      ['1 сек', '0 сек', '1 мин 39 сек', '0 сек'],
    ],
    [
      'games 1: web takes the rest',
      { activeTimeSeconds: 100, workSec: 0, gameSec: 1, webSec: 0, chatSec: 0 },
      ['0 сек', '1 сек', '1 мин 39 сек', '0 сек'],
    ],
    [
      'chat 1: web takes the rest',
      { activeTimeSeconds: 100, workSec: 0, gameSec: 0, webSec: 0, chatSec: 1 },
      ['0 сек', '0 сек', '1 мин 39 сек', '1 сек'],
    ],
    [
      'total below the counters: unchanged',
      { activeTimeSeconds: 10, workSec: 20, gameSec: 5, webSec: 1, chatSec: 2 },
      ['20 сек', '5 сек', '1 сек', '2 сек'],
    ],
    [
      'categories keyed by id',
      { activeTimeSeconds: 30, categories: { work: 10, leisure: 5, study: 7, communication: 8 } },
      ['10 сек', '5 сек', '7 сек', '8 сек'],
    ],
    [
      'categories as a list',
      { activeTimeSeconds: 9, categories: [{ id: 'leisure', timeSeconds: 9 }] },
      ['0 сек', '9 сек', '0 сек', '0 сек'],
    ],
  ])('%s', (_n, stats, [work, games, web, chat]) => {
    expect(lineOf(stats)).toBe(
      `Работа: ${work} • Игры: ${games} • Серфинг: ${web} • Связь: ${chat}`,
    );
  });

  it('writes the title, the two-line body and the one-line desktop text', () => {
    expect(
      buildResetSummary({
        activeTimeSeconds: 3_700,
        workSec: 3_600,
        gameSec: 0,
        webSec: 100,
        chatSec: 0,
      }),
    ).toEqual({
      title: 'Таймер активности сброшен',
      body: 'Накоплено всего: 1 ч 1 мин\nРабота: 1 ч 0 мин • Игры: 0 сек • Серфинг: 1 мин 40 сек • Связь: 0 сек',
      systemBody:
        'Накоплено: 1 ч 1 мин (Работа: 1 ч 0 мин, Игры: 0 сек, Серфинг: 1 мин 40 сек, Связь: 0 сек)',
    });
  });

  it('of nothing reads 0 сек everywhere', () => {
    expect(buildResetSummary().systemBody).toBe(
      'Накоплено: 0 сек (Работа: 0 сек, Игры: 0 сек, Серфинг: 0 сек, Связь: 0 сек)',
    );
  });
});
