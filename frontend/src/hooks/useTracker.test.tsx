import { act, cleanup, render } from '@testing-library/preact';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { fake } from '../test/fakeShell';
import { freshPage, trackerState } from '../test/fixtures';
import { useNotificationStore } from '../stores/useNotificationStore';
import type { TrackerState } from '../types';
import { INITIAL_TRACKER_STATE, useTracker } from './useTracker';

vi.mock('../lib/shell', async () => (await import('../test/fakeShell')).shellModule);

type Hook = ReturnType<typeof useTracker>;

const state = (over: Partial<TrackerState> = {}) =>
  trackerState({ accumulatedSeconds: 42, ...over });

async function settle() {
  for (let i = 0; i < 20; i++) await Promise.resolve();
}

async function mount() {
  let hook!: Hook;
  function Probe() {
    hook = useTracker();
    return null;
  }
  const r = render(<Probe />);
  await act(settle);
  return { get: () => hook, r };
}

const titles = () => useNotificationStore.getState().notifications.map((n) => n.title);

beforeEach(() => {
  freshPage();
});
afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

describe('useTracker events', () => {
  it('subscribes to both events, then refreshes state and history', async () => {
    fake.on('tracker_get_state', () => state());
    fake.on('tracker_get_history', () => [{ date: '2026-03-04', seconds: 100, sessions: 1 }]);
    const { get } = await mount();
    expect(fake.listening('tracker://tick')).toBe(1);
    expect(fake.listening('tracker://reset')).toBe(1);
    expect(get().tracker.accumulatedSeconds).toBe(42);
    expect(get().history).toHaveLength(1);
  });

  it('a tick replaces the record; an empty tick changes nothing', async () => {
    const { get } = await mount();
    act(() => fake.emit('tracker://tick', state({ accumulatedSeconds: 7 })));
    expect(get().tracker.accumulatedSeconds).toBe(7);
    const held = get().tracker;
    act(() => fake.emit('tracker://tick', null));
    expect(get().tracker).toBe(held);
  });

  it('a reset refreshes and posts "Новый день" with the rollover text as it came', async () => {
    const { get } = await mount();
    fake.on('tracker_get_state', () => state({ accumulatedSeconds: 0, date: '2026-03-06' }));
    await act(async () => {
      fake.emit('tracker://reset', {
        previousDate: '2026-03-05',
        previousSeconds: 3_900,
        newDate: '2026-03-06',
        formattedYesterday: '1ч 5м',
      });
      await settle();
    });
    expect(get().tracker.date).toBe('2026-03-06');
    const [entry] = useNotificationStore.getState().notifications;
    expect(entry).toMatchObject({
      source: 'Corvexa',
      title: 'Новый день',
      body: 'Новый день: вчера 1ч 5м, счётчик сброшен.',
      level: 'info',
    });
  });

  it('a reset without a payload refreshes and posts nothing', async () => {
    await mount();
    const before = fake.callsOf('tracker_get_state').length;
    await act(async () => {
      fake.emit('tracker://reset', null);
      await settle();
    });
    expect(fake.callsOf('tracker_get_state').length).toBe(before + 1);
    expect(titles()).toEqual([]);
  });

  it('a failed refresh takes neither answer', async () => {
    fake.on('tracker_get_state', () => state());
    fake.on('tracker_get_history', () => Promise.reject('boom'));
    const { get } = await mount();
    expect(get().tracker).toBe(INITIAL_TRACKER_STATE);
  });

  it('a refused subscription warns, refreshes nothing and still lets go of the granted one', async () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    fake.refusedEvents.add('tracker://reset');
    const { r } = await mount();
    expect(warn).toHaveBeenCalledWith(
      'Could not subscribe to tracker updates',
      'shell:event.listen not allowed by ACL',
    );
    expect(fake.callsOf('tracker_get_state')).toHaveLength(0);
    r.unmount();
    expect(fake.listening('tracker://tick')).toBe(0);
  });

  it('stops the listenings at once when unmounted before they were in place', async () => {
    function Probe() {
      useTracker();
      return null;
    }
    const r = render(<Probe />);
    r.unmount();
    await settle();
    expect(fake.listening('tracker://tick')).toBe(0);
    expect(fake.listening('tracker://reset')).toBe(0);
  });
});

describe('useTracker drawing its caller', () => {
  it('draws the caller again only when the running or paused flag changes; the caller hears every record with the one before', async () => {
    const heard: Array<[number, number | null]> = [];
    const hear = (record: TrackerState, before: TrackerState | null) =>
      void heard.push([record.accumulatedSeconds, before ? before.accumulatedSeconds : null]);
    let renders = 0;
    let hook!: Hook;
    function Probe() {
      renders += 1;
      hook = useTracker(hear);
      return null;
    }
    render(<Probe />);
    await act(settle);
    act(() => fake.emit('tracker://tick', state({ accumulatedSeconds: 1 })));
    const before = renders;
    const start = hook.start;
    for (const n of [2, 3, 4])
      act(() => fake.emit('tracker://tick', state({ accumulatedSeconds: n })));
    expect(renders).toBe(before);
    expect(heard).toEqual([
      [1, null],
      [2, 1],
      [3, 2],
      [4, 3],
    ]);
    // What the caller reads is the latest record, drawn or not.
    expect(hook.tracker.accumulatedSeconds).toBe(4);
    // A stopped tracker: drawn once, with a new `start` through which the caller restarts it.
    act(() => fake.emit('tracker://tick', state({ accumulatedSeconds: 5, isRunning: false })));
    expect(renders).toBe(before + 1);
    expect(hook.start).not.toBe(start);
    act(() => fake.emit('tracker://tick', state({ accumulatedSeconds: 6, isRunning: false })));
    expect(renders).toBe(before + 1);
    expect(hook.tracker).toMatchObject({ accumulatedSeconds: 6, isRunning: false });
    act(() => fake.emit('tracker://tick', state({ accumulatedSeconds: 7, isPaused: true })));
    expect(renders).toBe(before + 2);
  });
});

describe('useTracker operations', () => {
  it('the first start posts "Система активна"; a start while counting posts nothing', async () => {
    fake.on('tracker_start', () => state());
    const { get } = await mount();
    await act(() => get().start());
    expect(titles()).toEqual(['Система активна']);
    expect(useNotificationStore.getState().notifications[0]).toMatchObject({
      body: 'Учёт времени Corvexa запущен.',
      level: 'success',
    });
    await act(() => get().start());
    expect(titles()).toEqual(['Система активна']);
    expect(fake.callsOf('tracker_start')).toHaveLength(2);
  });

  it('start of a paused tracker posts again; an empty answer still posts; a failure posts nothing', async () => {
    const { get } = await mount();
    act(() => fake.emit('tracker://tick', state({ isPaused: true })));
    await act(() => get().start());
    expect(titles()).toEqual(['Система активна']);
    fake.on('tracker_start', () => Promise.reject('locked'));
    await act(() => get().start());
    expect(titles()).toEqual(['Система активна']);
  });

  it('start is made anew when the running or paused flag changes, not on other changes', async () => {
    const { get } = await mount();
    const first = get().start;
    act(() => fake.emit('tracker://tick', state({ isRunning: false, accumulatedSeconds: 5 })));
    expect(get().start).toBe(first);
    act(() => fake.emit('tracker://tick', state({ isRunning: true })));
    expect(get().start).not.toBe(first);
  });

  it('stop sends pauseOnly (false by default); reset yields the new record or null', async () => {
    fake.on('tracker_stop', () => state({ isRunning: false }));
    fake.on('tracker_reset', () => state({ accumulatedSeconds: 0 }));
    const { get } = await mount();
    await act(() => get().stop());
    await act(() => get().stop(true));
    expect(fake.callsOf('tracker_stop').map((c) => c.args)).toEqual([
      { pauseOnly: false },
      { pauseOnly: true },
    ]);
    expect(get().tracker.isRunning).toBe(false);
    let answer: TrackerState | null = null;
    await act(async () => void (answer = await get().reset()));
    expect(answer!.accumulatedSeconds).toBe(0);
    fake.on('tracker_reset', () => Promise.reject('x'));
    await act(async () => void (answer = await get().reset()));
    expect(answer).toBeNull();
  });
});
