import { act, cleanup, fireEvent, render } from '@testing-library/preact';
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { App, FOCUS_DEFAULT_SECONDS, preloadGallery } from './App';
import { createEmptyStats } from './lib/dailyStats';
import { resetDayStats, toggleTrackingPaused, useDayStore } from './stores/useDayStore';
import { useFocusTimerStore, type FocusTimerState } from './stores/useFocusTimerStore';
import { useNotificationStore } from './stores/useNotificationStore';
import {
  addToShelfCopy,
  launchShelfItem,
  removeFromShelfCopy,
  useShelfStore,
} from './stores/useShelfStore';
import { useSideStore } from './stores/useSideStore';
import { fake } from './test/fakeShell';
import { NOW, TODAY, freshPage, trackerState } from './test/fixtures';
import type { DailyStats, WidgetShellProps } from './types';

const shell = vi.hoisted(() => ({
  props: null as WidgetShellProps | null,
  beeps: 0,
  drawnSeconds: -1,
}));

vi.mock('./lib/shell', async () => (await import('./test/fakeShell')).shellModule);
vi.mock('./lib/beep', () => ({ playBeep: () => void shell.beeps++ }));
// A shell that draws the day's active time from the day store, as the views do.
vi.mock('./views/WidgetShell', async () => {
  const { useDayStore } = await import('./stores/useDayStore');
  return {
    WidgetShell: (p: WidgetShellProps) => {
      shell.props = p;
      shell.drawnSeconds = useDayStore((s) => s.stats.activeTimeSeconds);
      return <div data-testid="widget-shell" />;
    },
  };
});

async function flush() {
  for (let i = 0; i < 30; i++) await Promise.resolve();
}

async function mountApp() {
  const r = render(<App />);
  // Effects that run at the end of one round start calls answered in the next.
  for (let round = 0; round < 3; round++) await act(flush);
  return r;
}

async function advance(ms: number) {
  await act(async () => {
    await vi.advanceTimersByTimeAsync(ms);
    await flush();
  });
}

const props = () => shell.props!;
const last = <T,>(xs: T[]): T => xs[xs.length - 1];
const stats = () => useDayStore.getState().stats;
const timer = () => useFocusTimerStore.getState();
const statsSaves = () => fake.callsOf('storage_save').filter((c) => c.args.key === 'stats');
const entries = () => useNotificationStore.getState().notifications;

function saveLocalStats(over: Partial<DailyStats>) {
  localStorage.setItem(
    'brindlecove_saved_stats',
    JSON.stringify({ ...createEmptyStats(TODAY), ...over }),
  );
}

/** Every poll reports this foreground window. */
function foreground(appName: string, title: string, isIdle: boolean | 'absent' = false) {
  const idle = isIdle === 'absent' ? {} : { isIdle };
  fake.on('get_current_active_window', () => ({
    title,
    appName,
    pid: 1,
    hasData: true,
    idleSeconds: 0,
    ...idle,
  }));
}

beforeEach(() => {
  freshPage();
  shell.props = null;
  shell.beeps = 0;
  vi.useFakeTimers();
  vi.setSystemTime(NOW);
  vi.stubGlobal(
    'fetch',
    vi.fn(() => Promise.reject(new Error('offline'))),
  );
  window.history.replaceState(null, '', '/');
  fake.on('tracker_start', () => trackerState());
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
});

describe('start-up', () => {
  it('hydrates, starts the tracker, stores the kept defaults and loads the stats entry', async () => {
    await mountApp();
    expect(fake.callsOf('shell:store.load')).not.toHaveLength(0);
    expect(fake.callsOf('tracker_start').length).toBeGreaterThanOrEqual(1);
    expect(entries().map((n) => n.title)).toEqual(['Система активна']);
    expect(localStorage.getItem('brindlecove_tab')).toBe('home');
    expect(localStorage.getItem('brindlecove_shelf')).toBe('[]');
    expect(localStorage.getItem('brindlecove_dnd')).toBe('false');
    expect(
      JSON.parse(localStorage.getItem('brindlecove_reminders')!).map((r: any) => r.id),
    ).toEqual(['rem-1', 'rem-2', 'rem-3']);
    expect(
      JSON.parse(localStorage.getItem('brindlecove_automations')!).map((r: any) => r.id),
    ).toEqual(['auto-1', 'auto-2', 'auto-3']);
    expect(JSON.parse(localStorage.getItem('brindlecove_ai_config')!).apiKey).toMatch(/^sk-\*+$/);
    expect(fake.callsOf('storage_load')).toEqual([
      { command: 'storage_load', args: { key: 'stats' } },
    ]);
    // The root follows the volume itself, apart from the player tab's own copy.
    expect(fake.callsOf('get_volume')).toHaveLength(1);
    expect(fake.listening('media://volume')).toBe(1);
    expect(props().activeTab).toBe('home');
    expect(useSideStore.getState().chatMessages.map((m) => m.id)).toEqual(['m-1', 'm-2']);
  });

  it('loads the notification list before it starts the tracker', async () => {
    await mountApp();
    const order = fake.calls.map((c) => c.command);
    expect(order).toContain('shell:store.load');
    expect(order.indexOf('shell:store.load')).toBeLessThan(order.indexOf('tracker_start'));
  });

  it('restarts a tracker that the native side reports stopped', async () => {
    await mountApp();
    const starts = fake.callsOf('tracker_start').length;
    await act(async () => {
      fake.emit('tracker://tick', trackerState({ isRunning: false, accumulatedSeconds: 3 }));
      await flush();
    });
    expect(fake.callsOf('tracker_start').length).toBe(starts + 1);
  });

  it('keeps the active tab across a restart', async () => {
    const first = await mountApp();
    act(() => props().onTabChange('weather'));
    expect(localStorage.getItem('brindlecove_tab')).toBe('weather');
    first.unmount();
    await mountApp();
    expect(props().activeTab).toBe('weather');
  });

  it('takes the saved day from local storage; yesterday is dropped', async () => {
    saveLocalStats({ activeTimeSeconds: 200, workSec: 200 });
    fake.on('tracker_start', () => null);
    await mountApp();
    expect(stats().activeTimeSeconds).toBe(200);
    cleanup();
    saveLocalStats({ date: '2026-03-04', activeTimeSeconds: 900 });
    await mountApp();
    expect(stats()).toMatchObject({ date: TODAY, activeTimeSeconds: 0 });
  });
});

describe('merge with the tracker', () => {
  it('leaves the restored day alone until the tracker itself answers', async () => {
    const apps = [
      {
        id: 'app-1',
        name: 'Code',
        exeName: 'Code.exe',
        category: 'work',
        source: 'ai',
        timeSeconds: 200,
      },
    ];
    saveLocalStats({ activeTimeSeconds: 200, workSec: 200, topApps: apps as any });
    fake.on('tracker_start', () => null);
    await mountApp();
    expect(stats()).toMatchObject({ activeTimeSeconds: 200, workSec: 200 });
    expect(JSON.parse(localStorage.getItem('brindlecove_saved_stats')!).activeTimeSeconds).toBe(
      200,
    );

    await act(async () =>
      fake.emit('tracker://tick', trackerState({ accumulatedSeconds: 50, gameSeconds: 50 })),
    );
    expect(stats()).toMatchObject({ activeTimeSeconds: 200, workSec: 200, gameSec: 50 });

    await act(async () => fake.emit('tracker://tick', trackerState({ accumulatedSeconds: 0 })));
    expect(stats()).toMatchObject({ activeTimeSeconds: 0, workSec: 0, gameSec: 0, topApps: apps });
  });

  it('merges the first record the tracker sends even when it looks like the placeholder', async () => {
    saveLocalStats({ activeTimeSeconds: 200, workSec: 200 });
    fake.on('tracker_start', () => trackerState({ isRunning: false, accumulatedSeconds: 0 }));
    await mountApp();
    expect(stats().activeTimeSeconds).toBe(0);
  });

  it('a tracker record of another date takes its numbers and empties the applications', async () => {
    saveLocalStats({ activeTimeSeconds: 200, workSec: 200 });
    await mountApp();
    await act(async () =>
      fake.emit(
        'tracker://tick',
        trackerState({ date: '2026-03-06', accumulatedSeconds: 4, chatSeconds: 4 }),
      ),
    );
    expect(stats()).toMatchObject({
      date: '2026-03-06',
      activeTimeSeconds: 4,
      chatSec: 4,
      topApps: [],
    });
  });
});

describe('foreground and accounting', () => {
  it.each([
    ['', 'Editor', 'Editor'],
    ['chrome.exe', '', 'chrome.exe — chrome.exe'],
    ['Code.exe', 'main.ts', 'Code.exe — main.ts'],
  ])('poll answer app %j title %j gives the label %j', async (app, title, label) => {
    foreground(app, title);
    await mountApp();
    await advance(1_500);
    expect(useDayStore.getState().activeWindowTitle).toBe(label);
  });

  it('asks for the foreground window every 1,500 ms', async () => {
    foreground('Code.exe', 'main.ts');
    await mountApp();
    const polls = () => fake.callsOf('get_current_active_window').length;
    const atStart = polls();
    await advance(1_499);
    expect(polls()).toBe(atStart);
    await advance(1);
    expect(polls()).toBe(atStart + 1);
    await advance(3_000);
    expect(polls()).toBe(atStart + 3);
  });

  it('counts each second of the foreground application into its category', async () => {
    foreground('Code.exe', 'main.ts');
    await mountApp();
    await advance(1_500);
    const before = stats().activeTimeSeconds;
    await advance(3_000);
    expect(stats().activeTimeSeconds).toBe(before + 3);
    expect(stats().workSec).toBe(stats().activeTimeSeconds);
    expect(stats().topApps[0]).toMatchObject({
      name: 'Code',
      exeName: 'Code.exe',
      category: 'work',
    });
    expect(JSON.parse(localStorage.getItem('brindlecove_saved_stats')!).activeTimeSeconds).toBe(
      stats().activeTimeSeconds,
    );
  });

  it('counts nothing while idle, while paused here, or without an application; the focus timer runs on', async () => {
    foreground('Code.exe', 'main.ts', true);
    await mountApp();
    act(() => timer().toggle());
    await advance(3_000);
    expect(stats().activeTimeSeconds).toBe(0);
    expect(timer().activeTimerSeconds).toBe(FOCUS_DEFAULT_SECONDS - 3);

    foreground('Code.exe', 'main.ts', false);
    act(() => toggleTrackingPaused());
    await advance(3_000);
    expect(stats().activeTimeSeconds).toBe(0);
    expect(last(fake.callsOf('tracker_stop')).args).toEqual({ pauseOnly: true });

    act(() => toggleTrackingPaused());
    await advance(2_000);
    expect(stats().activeTimeSeconds).toBeGreaterThan(0);
  });

  const badApps = [
    { id: 'app-1', name: 5, exeName: 'x', timeSeconds: 3 },
    null,
    {
      id: 'app-2',
      name: 'Code',
      exeName: 'Code.exe',
      category: 'work',
      source: 'ai',
      timeSeconds: 40,
    },
  ];
  it.each([
    ['local storage', () => saveLocalStats({ activeTimeSeconds: 40, topApps: badApps as any })],
    [
      'the stats entry',
      () =>
        fake.on('storage_load', () => ({
          ...createEmptyStats(TODAY),
          activeTimeSeconds: 40,
          topApps: badApps,
        })),
    ],
  ])(
    'a stored application without a name text (from %s) is dropped; time and the focus timer go on',
    async (_name, store) => {
      store();
      foreground('Code.exe', 'main.ts');
      await mountApp();
      act(() => timer().toggle());
      await advance(1_500);
      const before = stats().topApps[0].timeSeconds;
      await advance(3_000);
      expect(stats().topApps.map((a) => a.name)).toEqual(['Code']);
      expect(stats().topApps[0].timeSeconds).toBe(before + 3);
      expect(timer().activeTimerSeconds).toBe(FOCUS_DEFAULT_SECONDS - 4);
    },
  );

  it('a poll answer without isIdle leaves the idle flag as it was', async () => {
    foreground('Code.exe', 'x', true);
    await mountApp();
    await advance(1_500);
    foreground('Code.exe', 'x', 'absent');
    await advance(4_500);
    expect(stats().activeTimeSeconds).toBe(0);
  });

  it('the tracker record names the foreground application too', async () => {
    await mountApp();
    await act(async () =>
      fake.emit('tracker://tick', trackerState({ currentApp: 'steam.exe', currentTitle: '' })),
    );
    expect(useDayStore.getState().activeWindowTitle).toBe('steam.exe — steam.exe');
    await advance(1_000);
    expect(stats().gameSec).toBe(1);
  });
});

describe('saving the day', () => {
  it('saves the entry at most once per 15,000 ms, starting once it was loaded', async () => {
    let answer!: (v: unknown) => void;
    fake.on('storage_load', () => new Promise((res) => (answer = res)));
    await mountApp();
    await act(async () => fake.emit('tracker://tick', trackerState({ accumulatedSeconds: 1 })));
    expect(statsSaves()).toHaveLength(0);
    await act(async () => {
      answer(null);
      await flush();
    });
    const tickAt = async (sec: number) => {
      await act(async () =>
        fake.emit('tracker://tick', trackerState({ accumulatedSeconds: 100 + sec })),
      );
    };
    await tickAt(0);
    await advance(5_000);
    await tickAt(5);
    await advance(10_000);
    await tickAt(15);
    await advance(1_000);
    await tickAt(16);
    expect(statsSaves().map((c) => (c.args.value as DailyStats).activeTimeSeconds)).toEqual([
      100, 115,
    ]);
  });

  it.each([
    ['300 s replaces the 200 s held', { date: TODAY, activeTimeSeconds: 300 }, 300],
    ['100 s is ignored', { date: TODAY, activeTimeSeconds: 100 }, 200],
    ['yesterday is ignored', { date: '2026-03-04', activeTimeSeconds: 900 }, 200],
  ])('the stored entry: %s', async (_n, entry, seconds) => {
    saveLocalStats({ activeTimeSeconds: 200 });
    fake.on('tracker_start', () => null);
    fake.on('storage_load', () => ({ ...createEmptyStats(TODAY), ...entry }));
    await mountApp();
    expect(stats().activeTimeSeconds).toBe(seconds);
  });

  it('saves the day when the page unloads', async () => {
    saveLocalStats({ activeTimeSeconds: 42 });
    fake.on('tracker_start', () => null);
    await mountApp();
    window.dispatchEvent(new Event('beforeunload'));
    expect(last(statsSaves()).args.value).toMatchObject({ activeTimeSeconds: 42 });
  });
});

describe('focus timer', () => {
  it('ends after its last second: stopped at 0, a beep and the entry', async () => {
    await mountApp();
    act(() => timer().setSeconds(3));
    act(() => timer().toggle());
    await advance(2_000);
    expect(timer()).toMatchObject({ activeTimerSeconds: 1, isTimerRunning: true });
    await advance(1_000);
    expect(timer()).toMatchObject({ activeTimerSeconds: 0, isTimerRunning: false });
    expect(shell.beeps).toBe(1);
    expect(entries()[0]).toMatchObject({
      source: 'Фокус-Таймер',
      title: 'Сессия Pomodoro завершена!',
      body: 'Отличная работа! Рекомендуем сделать 5-минутный перерыв для отдыха глаз.',
      level: 'success',
      read: false,
    });
    act(() => timer().toggle());
    expect(timer()).toMatchObject({
      activeTimerSeconds: FOCUS_DEFAULT_SECONDS,
      isTimerRunning: true,
    });
  });

  it('under do-not-disturb ends without a beep, its entry born read', async () => {
    await mountApp();
    act(() => useNotificationStore.getState().toggleDnd());
    act(() => timer().setSeconds(1));
    act(() => timer().toggle());
    await advance(1_000);
    expect(shell.beeps).toBe(0);
    expect(entries()[0]).toMatchObject({ title: 'Сессия Pomodoro завершена!', read: true });
  });

  it('from 1,500 s ends at the 1,500th tick', async () => {
    await mountApp();
    act(() => timer().toggle());
    await advance(1_499_000);
    expect(timer().activeTimerSeconds).toBe(1);
    await advance(1_000);
    expect(timer()).toMatchObject({ activeTimerSeconds: 0, isTimerRunning: false });
  });

  it.each([
    ['reset()', (t: FocusTimerState) => t.reset(), 1_500],
    ['reset(10)', (t: FocusTimerState) => t.reset(10), 600],
    ['setSeconds(-4)', (t: FocusTimerState) => t.setSeconds(-4), 0],
    ['setSeconds(12.6)', (t: FocusTimerState) => t.setSeconds(12.6), 13],
  ])('%s stops the timer at the seconds it gives', async (_n, act1, seconds) => {
    await mountApp();
    act(() => timer().toggle());
    act(() => act1(timer()));
    expect(timer()).toMatchObject({ activeTimerSeconds: seconds, isTimerRunning: false });
  });
});

describe('what the page hands on', () => {
  it('ignores a storage_load answer that arrives after the page went', async () => {
    saveLocalStats({ activeTimeSeconds: 100 });
    let answer!: (v: unknown) => void;
    fake.on('storage_load', () => new Promise((res) => (answer = res)));
    const r = await mountApp();
    const kept = localStorage.getItem('brindlecove_saved_stats');
    r.unmount();
    await act(async () => {
      answer({ ...createEmptyStats(TODAY), activeTimeSeconds: 300 });
      await flush();
    });
    expect(localStorage.getItem('brindlecove_saved_stats')).toBe(kept);
    expect(statsSaves()).toEqual([]);
  });
});

describe('drawing', () => {
  it("shows the tracker's event with the page's next second, not as a draw of its own", async () => {
    await mountApp();
    await advance(1_000);
    await act(async () => {
      fake.emit('tracker://tick', trackerState({ accumulatedSeconds: 50 }));
      await flush();
    });
    expect(stats().activeTimeSeconds).toBe(50);
    expect(shell.drawnSeconds).not.toBe(50);
    await advance(1_000);
    expect(shell.drawnSeconds).toBe(50);
  });

  it.each([
    ['with a second counted here', true, 51],
    ['with nothing counted here', false, 50],
  ])(
    "stores the tracker's merge with the page's next second, in one write: %s",
    async (_n, counting, seconds) => {
      if (counting) foreground('Code.exe', 'main.ts');
      await mountApp();
      await advance(1_000);
      const stored = () =>
        JSON.parse(localStorage.getItem('brindlecove_saved_stats')!).activeTimeSeconds;
      const before = stored();
      await act(async () => {
        fake.emit('tracker://tick', trackerState({ accumulatedSeconds: 50 }));
        await flush();
      });
      expect(stats().activeTimeSeconds).toBe(50);
      expect(stored()).toBe(before);
      const writes = vi.spyOn(localStorage, 'setItem');
      await advance(1_000);
      expect(writes.mock.calls.filter(([key]) => key === 'brindlecove_saved_stats')).toHaveLength(
        1,
      );
      expect(stored()).toBe(seconds);
    },
  );

  it("stores a merge still waiting for the page's second when the page unloads", async () => {
    await mountApp();
    await advance(1_000);
    await act(async () => {
      fake.emit('tracker://tick', trackerState({ accumulatedSeconds: 50 }));
      await flush();
    });
    window.dispatchEvent(new Event('beforeunload'));
    expect(JSON.parse(localStorage.getItem('brindlecove_saved_stats')!).activeTimeSeconds).toBe(50);
  });
});

describe('a hidden page', () => {
  it('does not draw the shell again while hidden, counts on, and draws the latest day when shown', async () => {
    let state = 'visible';
    const spy = vi
      .spyOn(document, 'visibilityState', 'get')
      .mockImplementation(() => state as DocumentVisibilityState);
    foreground('Code.exe', 'main.ts');
    await mountApp();
    await advance(1_500);
    act(() => {
      state = 'hidden';
      document.dispatchEvent(new Event('visibilitychange'));
    });
    const drawn = shell.drawnSeconds;
    await advance(3_000);
    expect(shell.drawnSeconds).toBe(drawn);
    expect(stats().activeTimeSeconds).toBe(drawn + 3);
    expect(JSON.parse(localStorage.getItem('brindlecove_saved_stats')!).activeTimeSeconds).toBe(
      drawn + 3,
    );
    act(() => {
      state = 'visible';
      document.dispatchEvent(new Event('visibilitychange'));
    });
    expect(shell.drawnSeconds).toBe(drawn + 3);
    spy.mockRestore();
  });
});

describe('statistics reset', () => {
  it("waits for the tracker's reset before it resets the day", async () => {
    saveLocalStats({ activeTimeSeconds: 100 });
    fake.on('tracker_start', () => null);
    let answer!: (v: unknown) => void;
    fake.on('tracker_reset', () => new Promise((res) => (answer = res)));
    await mountApp();
    await act(async () => {
      void resetDayStats();
      await flush();
    });
    expect(fake.callsOf('tracker_reset')).toHaveLength(1);
    expect(stats().activeTimeSeconds).toBe(100);
    expect(
      statsSaves().filter((c) => (c.args.value as DailyStats).activeTimeSeconds === 0),
    ).toEqual([]);
    expect(fake.callsOf('show_system_notification')).toEqual([]);
    await act(async () => {
      answer(trackerState({ accumulatedSeconds: 0 }));
      await flush();
    });
    expect(stats().activeTimeSeconds).toBe(0);
    expect(last(statsSaves()).args.value).toMatchObject({ activeTimeSeconds: 0 });
    expect(fake.callsOf('show_system_notification')).toHaveLength(1);
  });

  it('resets the tracker and the day, posts both entries, sends the toast and beeps under do-not-disturb', async () => {
    saveLocalStats({ activeTimeSeconds: 100, workSec: 0, gameSec: 0, webSec: 0, chatSec: 0 });
    fake.on('tracker_start', () => null);
    fake.on('tracker_reset', () => {
      fake.emit('tracker://reset', {
        previousDate: TODAY,
        previousSeconds: 100,
        newDate: TODAY,
        formattedYesterday: '0ч 1м',
      });
      return trackerState({ accumulatedSeconds: 0 });
    });
    await mountApp();
    act(() => useNotificationStore.getState().toggleDnd());
    act(() => timer().toggle());
    act(() => useNotificationStore.setState({ notifications: [] }));
    await act(async () => {
      void resetDayStats();
      await flush();
    });

    expect(stats()).toMatchObject({ activeTimeSeconds: 0, date: TODAY, topApps: [] });
    expect(timer()).toMatchObject({
      activeTimerSeconds: FOCUS_DEFAULT_SECONDS,
      isTimerRunning: false,
    });
    for (const key of ['brindlecove_saved_stats', 'corvex_daily_stats_v3', 'brindlecove_stats']) {
      expect(JSON.parse(localStorage.getItem(key)!).activeTimeSeconds).toBe(0);
    }
    expect(last(statsSaves()).args.value).toMatchObject({ activeTimeSeconds: 0 });
    expect(
      entries()
        .map((n) => n.title)
        .sort(),
    ).toEqual(['Новый день', 'Таймер активности сброшен']);
    expect(entries().find((n) => n.source === 'timer')!.body).toBe(
      'Накоплено всего: 1 мин 40 сек\nРабота: 1 мин 10 сек • Игры: 0 сек • Серфинг: 30 сек • Связь: 0 сек',
    );
    expect(fake.callsOf('show_system_notification')).toEqual([
      {
        command: 'show_system_notification',
        args: {
          title: 'Таймер активности сброшен',
          body: 'Накоплено: 1 мин 40 сек (Работа: 1 мин 10 сек, Игры: 0 сек, Серфинг: 30 сек, Связь: 0 сек)',
        },
      },
    ]);
    expect(shell.beeps).toBe(1);
  });
});

describe('handlers', () => {
  it('launches a shelf item by its path, or by its name when the path is empty', async () => {
    await mountApp();
    const item = { id: 's', name: 'notepad', type: 'exe' as const, path: '', icon: '', addedAt: 0 };
    launchShelfItem(item);
    launchShelfItem({ ...item, path: '/usr/bin/gedit' });
    await act(flush);
    expect(fake.callsOf('launch_item').map((c) => c.args)).toEqual([
      { path: 'notepad' },
      { path: '/usr/bin/gedit' },
    ]);
  });

  it("keeps its shelf copy under the shelf's own ids, so that a removal there removes the item here", async () => {
    await mountApp();
    const item = {
      id: 'shelf-1-1',
      name: 'a',
      type: 'url' as const,
      path: 'https://a.example',
      icon: '',
      addedAt: 1,
    };
    act(() => addToShelfCopy(item));
    act(() => addToShelfCopy({ ...item, id: 'shelf-1-2', name: 'b' }));
    // An id already in the copy (or none) gets one of its own.
    act(() => addToShelfCopy({ ...item, name: 'c' }));
    const copy = useShelfStore.getState().copy;
    expect(copy.map((i) => [i.name, i.addedAt])).toEqual([
      ['c', NOW.getTime()],
      ['b', NOW.getTime()],
      ['a', NOW.getTime()],
    ]);
    expect(copy.slice(1).map((i) => i.id)).toEqual(['shelf-1-2', 'shelf-1-1']);
    expect(copy[0].id).toMatch(new RegExp(`^shelf-${NOW.getTime()}-\\d+$`));
    act(() => removeFromShelfCopy('shelf-1-1'));
    expect(useShelfStore.getState().copy.map((i) => i.name)).toEqual(['c', 'b']);
    act(() => removeFromShelfCopy('shelf-1-2'));
    act(() => removeFromShelfCopy(copy[0].id));
    expect(localStorage.getItem('brindlecove_shelf')).toBe('[]');
  });

  it('writes the do-not-disturb mirror on every change', async () => {
    await mountApp();
    act(() => useNotificationStore.getState().toggleDnd());
    expect(useNotificationStore.getState().dnd).toBe(true);
    expect(localStorage.getItem('brindlecove_dnd')).toBe('true');
  });
});

describe('display mode', () => {
  // Its code, a chunk of its own, is here at hand from the start.
  beforeAll(() => preloadGallery());
  it.each(['/gallery', '/?gallery', '/#gallery'])(
    '%s shows the gallery; the return button goes to the widget',
    async (address) => {
      window.history.replaceState(null, '', address);
      foreground('Code.exe', 'x');
      const r = await mountApp();
      expect(r.queryByTestId('design-gallery')).not.toBeNull();
      expect(r.queryByTestId('widget-shell')).toBeNull();
      await advance(3_000);
      fireEvent.click(r.getByText('← Вернуться в BrindleCove (Live)'));
      await act(flush);
      expect(window.location.pathname).toBe('/');
      expect(r.queryByTestId('widget-shell')).not.toBeNull();
      expect(stats().activeTimeSeconds).toBeGreaterThan(0);
    },
  );
});
