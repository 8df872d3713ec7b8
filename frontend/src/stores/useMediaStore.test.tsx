import { act, cleanup, render } from '@testing-library/preact';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { fake } from '../test/fakeShell';
import type { MediaInfo } from '../types';
import {
  EMPTY_MEDIA,
  extrapolatePosition,
  mergeMediaSnapshot,
  resetMediaStoreForTests,
  useMedia,
  useMediaStore,
  useVolume,
  type MediaClock,
} from './useMediaStore';

vi.mock('../lib/shell', async () => (await import('../test/fakeShell')).shellModule);

const T0 = Date.UTC(2026, 2, 5, 12, 0, 0);

function track(over: Partial<MediaInfo> = {}): MediaInfo {
  return {
    ...EMPTY_MEDIA,
    title: 'Song',
    artist: 'Band',
    sourceApp: 'mpv',
    status: 'playing',
    positionMs: 10_000,
    durationMs: 200_000,
    thumbnail: 'data:image/png;base64,AAA',
    canPlayPause: true,
    canSeek: true,
    ...over,
  };
}

async function settle() {
  for (let i = 0; i < 10; i++) await Promise.resolve();
}

beforeEach(() => {
  fake.reset();
  vi.useFakeTimers();
  vi.setSystemTime(T0);
  resetMediaStoreForTests();
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe('extrapolatePosition', () => {
  it.each([
    [10_000, 200_000, 'playing', 3_000, 13_000],
    [199_000, 200_000, 'playing', 5_000, 200_000],
    [10_000, 0, 'playing', 5_000, 15_000],
    [10_000, 200_000, 'paused', 5_000, 10_000],
    [250_000, 200_000, 'paused', 0, 200_000],
    [-50, 0, 'playing', -10, 0],
    [NaN, 100, 'playing', 20, 20],
  ] as const)(
    'base %d, duration %d, %s, %d ms later: %d',
    (base, duration, status, elapsed, want) => {
      expect(extrapolatePosition(base, duration, status, elapsed)).toBe(want);
    },
  );
});

describe('mergeMediaSnapshot', () => {
  const held = (over: Partial<MediaClock> = {}): MediaClock => ({
    media: track(),
    basePositionMs: 10_000,
    syncedAt: T0,
    lastSeekAt: 0,
    ...over,
  });

  it.each([
    ['2,499 ms away keeps the clock', 12_000 + 2_499, 10_000],
    ['2,499 ms behind keeps the clock', 12_000 - 2_499, 10_000],
    ['2,500 ms away resynchronises', 12_000 + 2_500, 14_500],
  ])('same playing track, %s', (_n, reported, shown) => {
    const next = mergeMediaSnapshot(
      held(),
      track({ positionMs: reported, thumbnail: null }),
      T0 + 2_000,
    );
    expect(next.media.positionMs).toBe(shown);
    expect(next.media.thumbnail).toBe(track().thumbnail);
  });

  it('holds a local seek for 2,500 ms against a snapshot that still reports the old place', () => {
    const afterSeek = held({
      media: track({ positionMs: 120_000 }),
      basePositionMs: 120_000,
      syncedAt: T0,
      lastSeekAt: T0,
    });
    const stale = track({ positionMs: 11_000 });
    expect(mergeMediaSnapshot(afterSeek, stale, T0 + 2_499).media.positionMs).toBe(120_000);
    const later = mergeMediaSnapshot(afterSeek, stale, T0 + 2_500);
    expect(later.media.positionMs).toBe(11_000);
    expect(later.basePositionMs).toBe(11_000);
    expect(later.syncedAt).toBe(T0 + 2_500);
  });

  it.each([
    ['a pause', 'playing', 'paused', 11_200],
    // Paused 1 s ago: counting on from the pause would put the clock 1 s ahead.
    ['a resume', 'paused', 'playing', 10_000],
  ] as const)('%s resynchronises to the reported place', (_n, was, now, reported) => {
    const next = mergeMediaSnapshot(
      held({ media: track({ status: was }) }),
      track({ status: now, positionMs: reported }),
      T0 + 1_000,
    );
    expect(next).toMatchObject({ basePositionMs: reported, syncedAt: T0 + 1_000 });
    expect(next.media).toMatchObject({ status: now, positionMs: reported });
  });

  it('another track is taken whole, without the old cover; the same track keeps it', () => {
    const other = mergeMediaSnapshot(
      held(),
      track({ title: 'Other', thumbnail: null, positionMs: 0 }),
      T0 + 100,
    );
    expect(other.media.thumbnail).toBeNull();
    expect(other.media.title).toBe('Other');
    const same = mergeMediaSnapshot(held(), track({ status: 'paused', thumbnail: null }), T0 + 100);
    expect(same.media.thumbnail).toBe(track().thumbnail);
  });

  it('takes the other fields of a snapshot even when the clock is kept', () => {
    const next = mergeMediaSnapshot(
      held(),
      track({ canNext: true, shuffle: true, repeat: 'list' }),
      T0 + 500,
    );
    expect(next.media).toMatchObject({
      canNext: true,
      shuffle: true,
      repeat: 'list',
      positionMs: 10_000,
    });
  });
});

describe('the page clock', () => {
  it('ticks by whole seconds, halves up, and stops while paused', () => {
    useMediaStore.getState().applySnapshot(track());
    vi.setSystemTime(T0 + 3_400);
    useMediaStore.getState().tick();
    expect(useMediaStore.getState().media.positionMs).toBe(13_000);
    vi.setSystemTime(T0 + 3_500);
    useMediaStore.getState().tick();
    expect(useMediaStore.getState().media.positionMs).toBe(14_000);

    useMediaStore.getState().applySnapshot(track({ status: 'paused', positionMs: 14_100 }));
    const before = useMediaStore.getState();
    vi.setSystemTime(T0 + 9_000);
    useMediaStore.getState().tick();
    expect(useMediaStore.getState()).toBe(before);
  });

  it('a tick that lands on the shown place changes nothing', () => {
    useMediaStore.getState().applySnapshot(track());
    const before = useMediaStore.getState();
    vi.setSystemTime(T0 + 400);
    useMediaStore.getState().tick();
    expect(useMediaStore.getState()).toBe(before);
  });
});

function MediaUser({ onReady }: { onReady?: (m: ReturnType<typeof useMedia>) => void }) {
  const m = useMedia();
  onReady?.(m);
  return <div data-testid="pos">{m.media.positionMs}</div>;
}

describe('useMedia', () => {
  it('subscribes once for all users, follows events and ticks, and lets go with the last user', async () => {
    fake.on('get_media_info', () => track());
    const a = render(<MediaUser />);
    const b = render(<MediaUser />);
    await act(settle);
    expect(fake.callsOf('get_media_info')).toHaveLength(1);
    expect(fake.listening('media://update')).toBe(1);
    expect(a.container.textContent).toBe('10000');

    await act(async () => {
      await vi.advanceTimersByTimeAsync(2_000);
    });
    expect(a.container.textContent).toBe('12000');

    act(() => fake.emit('media://update', track({ title: 'Next', positionMs: 0 })));
    expect(useMediaStore.getState().media.title).toBe('Next');
    act(() => fake.emit('media://update', null));
    expect(useMediaStore.getState().media.title).toBe('Next');

    a.unmount();
    expect(fake.listening('media://update')).toBe(1);
    b.unmount();
    expect(fake.listening('media://update')).toBe(0);
    const pos = useMediaStore.getState().media.positionMs;
    await vi.advanceTimersByTimeAsync(3_000);
    expect(useMediaStore.getState().media.positionMs).toBe(pos);

    render(<MediaUser />);
    await act(settle);
    expect(fake.callsOf('get_media_info')).toHaveLength(2);
    expect(fake.listening('media://update')).toBe(1);
  });

  it('keeps no timer while nothing plays, and ticks on the grid of the first user once something does', async () => {
    fake.on('get_media_info', () => track({ status: 'paused' }));
    const r = render(<MediaUser />);
    await act(settle);
    expect(vi.getTimerCount()).toBe(0);

    await act(async () => {
      await vi.advanceTimersByTimeAsync(2_500);
    });
    act(() => fake.emit('media://update', track()));
    await act(async () => {
      await vi.advanceTimersByTimeAsync(499);
    });
    expect(r.container.textContent).toBe('10000');
    // Half a second after the snapshot: the user's third second, which rounds up to one.
    await act(async () => {
      await vi.advanceTimersByTimeAsync(1);
    });
    expect(r.container.textContent).toBe('11000');
    await act(async () => {
      await vi.advanceTimersByTimeAsync(1_000);
    });
    expect(r.container.textContent).toBe('12000');

    act(() => fake.emit('media://update', track({ status: 'paused', positionMs: 12_000 })));
    expect(vi.getTimerCount()).toBe(0);
    r.unmount();
  });

  it('a user that leaves and comes back while listening is set up leaves one listening, each snapshot taken once', async () => {
    const r = render(<MediaUser />);
    r.unmount();
    const again = render(<MediaUser />);
    await act(settle);
    expect(fake.listening('media://update')).toBe(1);
    const applied = vi.spyOn(useMediaStore.getState(), 'applySnapshot');
    act(() => fake.emit('media://update', track({ title: 'Once' })));
    expect(applied).toHaveBeenCalledTimes(1);
    again.unmount();
    expect(fake.listening('media://update')).toBe(0);
  });

  it('stops a listening that is set up after every user left', async () => {
    const r = render(<MediaUser />);
    r.unmount();
    await settle();
    expect(fake.listening('media://update')).toBe(0);
  });

  it('listens even when the first read fails, and warns', async () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    fake.on('get_media_info', () => Promise.reject('No active media session'));
    render(<MediaUser />);
    await act(settle);
    expect(warn).toHaveBeenCalledWith(
      'Could not read Windows media session',
      'No active media session',
    );
    expect(fake.listening('media://update')).toBe(1);
  });

  it.each([
    [-5, 0],
    [1_234.6, 1_235],
    [NaN, 0],
  ])('seek of %d moves the page clock at once and sends %d', async (asked, sent) => {
    let ops!: ReturnType<typeof useMedia>;
    render(<MediaUser onReady={(m) => (ops = m)} />);
    await act(() => ops.seek(asked));
    expect(useMediaStore.getState()).toMatchObject({ basePositionMs: sent, lastSeekAt: T0 });
    expect(fake.callsOf('seek')).toEqual([{ command: 'seek', args: { positionMs: sent } }]);
  });

  it.each([
    ['playPause', 'play_pause', 'Media play/pause failed'],
    ['next', 'next', 'Media next failed'],
    ['prev', 'prev', 'Media previous failed'],
  ] as const)('%s sends %s and warns on failure', async (op, command, warning) => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    fake.on(command, () => Promise.reject('boom'));
    let ops!: ReturnType<typeof useMedia>;
    render(<MediaUser onReady={(m) => (ops = m)} />);
    await act(() => ops[op]());
    expect(fake.callsOf(command)).toHaveLength(1);
    expect(warn).toHaveBeenCalledWith(warning, 'boom');
  });
});

function VolumeUser({ onReady }: { onReady: (v: ReturnType<typeof useVolume>) => void }) {
  const v = useVolume();
  onReady(v);
  return null;
}

describe('useVolume', () => {
  async function mount() {
    let v!: ReturnType<typeof useVolume>;
    const r = render(<VolumeUser onReady={(x) => (v = x)} />);
    await act(settle);
    return { get: () => v, r };
  }

  it('reads the volume after listening and follows the events', async () => {
    fake.on('get_volume', () => ({ volume: 30, muted: false }));
    const { get, r } = await mount();
    expect(get()).toMatchObject({ volume: 30, muted: false });
    act(() => fake.emit('media://volume', { volume: 70, muted: true }));
    expect(get()).toMatchObject({ volume: 70, muted: true });
    r.unmount();
    expect(fake.listening('media://volume')).toBe(0);
  });

  it('stops a listening that is set up after the user left', async () => {
    const r = render(<VolumeUser onReady={() => {}} />);
    r.unmount();
    await settle();
    expect(fake.listening('media://volume')).toBe(0);
  });

  it('ignores a volume answer without a number', async () => {
    fake.on('get_volume', () => ({ volume: 'loud', muted: true }));
    const { get } = await mount();
    expect(get()).toMatchObject({ volume: 50, muted: false });
  });

  it.each([
    [150, 100],
    [-3, 0],
    [42.5, 43],
  ])('setVolume of %d sends %d', async (asked, sent) => {
    const { get } = await mount();
    await act(() => get().setVolume(asked));
    expect(fake.callsOf('set_volume')).toEqual([{ command: 'set_volume', args: { volume: sent } }]);
  });

  it('shows the new volume at once: 0 stays muted, anything else unmutes; the answer then wins', async () => {
    fake.on('get_volume', () => ({ volume: 40, muted: true }));
    let answer!: (v: unknown) => void;
    fake.on('set_volume', () => new Promise((res) => (answer = res)));
    const { get } = await mount();
    act(() => void get().setVolume(0));
    expect(get()).toMatchObject({ volume: 0, muted: true });
    act(() => void get().setVolume(20));
    expect(get()).toMatchObject({ volume: 20, muted: false });
    await act(async () => {
      await settle();
      answer({ volume: 21, muted: false });
      await settle();
    });
    expect(get()).toMatchObject({ volume: 21, muted: false });
  });

  it('toggleMute flips at once, then takes the answer; a failure keeps the flip and warns', async () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    fake.on('toggle_mute', () => ({ volume: 55, muted: true }));
    const { get } = await mount();
    let pending!: Promise<void>;
    act(() => void (pending = get().toggleMute()));
    expect(get().muted).toBe(true);
    await act(() => pending);
    expect(get()).toMatchObject({ volume: 55, muted: true });

    fake.on('toggle_mute', () => Promise.reject('gone'));
    await act(() => get().toggleMute());
    expect(get().muted).toBe(false);
    expect(warn).toHaveBeenCalledWith('Could not toggle Windows mute', 'gone');
  });

  it('warns and reads nothing when the subscription is refused', async () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    fake.refusedEvents.add('media://volume');
    await mount();
    expect(warn.mock.calls[0][0]).toBe('Could not subscribe to Windows volume updates');
    expect(fake.callsOf('get_volume')).toHaveLength(0);
  });
});
