import { beforeEach, describe, expect, it, vi } from 'vitest';
import { freshPage } from '../test/fixtures';
import { FOCUS_DEFAULT_SECONDS, resetFocusTimer, useFocusTimerStore } from './useFocusTimerStore';
import { useNotificationStore } from './useNotificationStore';

const beeps = vi.hoisted(() => ({ count: 0 }));
vi.mock('../lib/shell', async () => (await import('../test/fakeShell')).shellModule);
vi.mock('../lib/beep', () => ({ playBeep: () => void beeps.count++ }));

const timer = () => useFocusTimerStore.getState();
const entries = () => useNotificationStore.getState().notifications;
const ticks = (n: number) => {
  for (let i = 0; i < n; i++) timer().tick();
};

beforeEach(() => {
  freshPage();
  resetFocusTimer();
  beeps.count = 0;
  // The list is loaded, as the page does first: an entry is posted at once.
  useNotificationStore.setState({ hydrated: true });
});

describe('the countdown', () => {
  it.each([1, 2, 60, FOCUS_DEFAULT_SECONDS])('from %s s ends at that tick, once', (seconds) => {
    timer().setSeconds(seconds);
    timer().toggle();
    ticks(seconds - 1);
    expect(timer()).toMatchObject({ activeTimerSeconds: 1, isTimerRunning: true });
    expect(entries()).toEqual([]);
    timer().tick();
    expect(timer()).toMatchObject({ activeTimerSeconds: 0, isTimerRunning: false });
    expect(beeps.count).toBe(1);
    expect(entries().map((n) => [n.source, n.title, n.body, n.level, n.read])).toEqual([
      [
        'Фокус-Таймер',
        'Сессия Pomodoro завершена!',
        'Отличная работа! Рекомендуем сделать 5-минутный перерыв для отдыха глаз.',
        'success',
        false,
      ],
    ]);
    // An ended timer is stopped: later seconds change nothing and announce nothing again.
    ticks(3);
    expect(timer().activeTimerSeconds).toBe(0);
    expect(beeps.count).toBe(1);
    expect(entries()).toHaveLength(1);
  });

  it('counts only while running: a pause keeps the seconds, the next start goes on from them', () => {
    ticks(5);
    expect(timer().activeTimerSeconds).toBe(FOCUS_DEFAULT_SECONDS);
    timer().toggle();
    ticks(3);
    timer().toggle();
    ticks(4);
    expect(timer()).toMatchObject({
      activeTimerSeconds: FOCUS_DEFAULT_SECONDS - 3,
      isTimerRunning: false,
    });
    timer().toggle();
    ticks(2);
    expect(timer()).toMatchObject({
      activeTimerSeconds: FOCUS_DEFAULT_SECONDS - 5,
      isTimerRunning: true,
    });
  });

  it('a start after the end begins a new full session', () => {
    timer().setSeconds(1);
    timer().toggle();
    timer().tick();
    timer().toggle();
    expect(timer()).toMatchObject({
      activeTimerSeconds: FOCUS_DEFAULT_SECONDS,
      isTimerRunning: true,
    });
    ticks(FOCUS_DEFAULT_SECONDS - 1);
    expect(beeps.count).toBe(1);
    timer().tick();
    expect(beeps.count).toBe(2);
  });
});

describe('do-not-disturb', () => {
  // Read when the last second passes, not when the timer started.
  it.each([
    [false, true, 0, true],
    [true, false, 1, false],
    [true, true, 0, true],
  ])(
    'on at the start %s, at the end %s: %s beeps, the entry born read %s',
    (atStart, atEnd, beepCount, read) => {
      useNotificationStore.setState({ dnd: atStart });
      timer().setSeconds(3);
      timer().toggle();
      ticks(2);
      useNotificationStore.setState({ dnd: atEnd });
      timer().tick();
      expect(beeps.count).toBe(beepCount);
      expect(entries()[0]).toMatchObject({ title: 'Сессия Pomodoro завершена!', read });
    },
  );
});
