import { useCallback, useEffect, useState } from 'preact/hooks';
import { createStore } from 'zustand/vanilla';
import { invoke, listen, type UnlistenFn } from '../lib/shell';
import type { MediaInfo, MediaStatus, VolumeInfo } from '../types';
import { bindStore } from './bindStore';

export const MEDIA_TICK_MS = 1_000;
/** How far a snapshot may stray from the page's clock, and how long a local seek holds it. */
export const RESYNC_THRESHOLD_MS = 2_500;

export const EMPTY_MEDIA: MediaInfo = {
  title: '',
  artist: '',
  sourceApp: '',
  status: 'closed',
  positionMs: 0,
  durationMs: 0,
  thumbnail: null,
  canNext: false,
  canPrev: false,
  canPlayPause: false,
  canSeek: false,
  canShuffle: false,
  canRepeat: false,
  shuffle: false,
  repeat: 'none',
};

export interface MediaClock {
  /** The snapshot shown; its `positionMs` is the displayed position. */
  media: MediaInfo;
  /** Position at the last resynchronisation. */
  basePositionMs: number;
  /** When the clock was last resynchronised (ms since the epoch). */
  syncedAt: number;
  /** When the user last seeked here (ms since the epoch). */
  lastSeekAt: number;
}

export interface MediaState extends MediaClock {
  applySnapshot: (snapshot: MediaInfo) => void;
  setLocalPosition: (positionMs: number) => void;
  tick: () => void;
}

export function trackKey(media: MediaInfo): string {
  return [media.title, media.artist, media.sourceApp, String(media.durationMs)].join('\u0000');
}

export function extrapolatePosition(
  base: number,
  duration: number,
  status: MediaStatus,
  elapsedMs: number,
): number {
  const p = Math.max(0, Number.isFinite(base) ? base : 0);
  const at = status === 'playing' ? p + Math.max(0, elapsedMs) : p;
  return duration > 0 ? Math.min(duration, at) : at;
}

/** The clock after a snapshot from the native side arrives at `now`. */
export function mergeMediaSnapshot(
  state: MediaClock,
  snapshot: MediaInfo,
  now: number,
): MediaClock {
  const held = state.media;
  const sameTrack = trackKey(snapshot) === trackKey(held);
  const withCover = (m: MediaInfo): MediaInfo =>
    m.thumbnail == null ? { ...m, thumbnail: held.thumbnail } : m;
  const resync = (media: MediaInfo): MediaClock => ({
    media,
    basePositionMs: snapshot.positionMs,
    syncedAt: now,
    lastSeekAt: state.lastSeekAt,
  });
  const keepClock = (): MediaClock => ({
    ...state,
    media: { ...withCover(snapshot), positionMs: held.positionMs },
  });

  if (!sameTrack || snapshot.status !== held.status || snapshot.status !== 'playing') {
    return resync(sameTrack ? withCover(snapshot) : snapshot);
  }
  if (now - state.lastSeekAt < RESYNC_THRESHOLD_MS) return keepClock();
  const local = extrapolatePosition(
    state.basePositionMs,
    held.durationMs,
    'playing',
    now - state.syncedAt,
  );
  if (Math.abs(snapshot.positionMs - local) < RESYNC_THRESHOLD_MS) return keepClock();
  return resync(withCover(snapshot));
}

const mediaStore = createStore<MediaState>()((set, get) => ({
  media: EMPTY_MEDIA,
  basePositionMs: 0,
  syncedAt: Date.now(),
  lastSeekAt: 0,

  applySnapshot: (snapshot) => set(mergeMediaSnapshot(get(), snapshot, Date.now())),

  setLocalPosition: (positionMs) => {
    const now = Date.now();
    set({
      media: { ...get().media, positionMs },
      basePositionMs: positionMs,
      syncedAt: now,
      lastSeekAt: now,
    });
  },

  tick: () => {
    const { media, basePositionMs, syncedAt } = get();
    if (media.status !== 'playing') return;
    const elapsed = Math.round(Math.max(0, Date.now() - syncedAt) / 1_000) * 1_000;
    const p = extrapolatePosition(basePositionMs, media.durationMs, media.status, elapsed);
    if (p === media.positionMs) return;
    set({ media: { ...media, positionMs: p } });
  },
}));

/** The page's one media snapshot with its position clock. */
export const useMediaStore = bindStore(mediaStore);

// The subscription to the native side is shared by every user of `useMedia`.
let subscribers = 0;
let stopListening: UnlistenFn | null = null;

// The tick moves the position only while something plays, so its timer runs only then: a page
// with nothing playing is not woken every second for nothing. The ticks keep the grid of the
// first user's arrival, so each one comes when it would have come had the timer run all along.
let tickOrigin = 0;
let tickTimer: ReturnType<typeof setInterval> | null = null;
let tickStart: ReturnType<typeof setTimeout> | null = null;
let stopFollowingStatus: (() => void) | null = null;

function stopTicks(): void {
  if (tickStart !== null) clearTimeout(tickStart);
  if (tickTimer !== null) clearInterval(tickTimer);
  tickStart = null;
  tickTimer = null;
}

/** Lets the position clock go: no status followed, no tick due. */
function stopClock(): void {
  stopFollowingStatus?.();
  stopFollowingStatus = null;
  stopTicks();
}

function tickWhile(playing: boolean): void {
  const running = tickStart !== null || tickTimer !== null;
  if (playing === running) return;
  if (!playing) {
    stopTicks();
    return;
  }
  const tick = () => mediaStore.getState().tick();
  const since = (((Date.now() - tickOrigin) % MEDIA_TICK_MS) + MEDIA_TICK_MS) % MEDIA_TICK_MS;
  tickStart = setTimeout(() => {
    tickStart = null;
    tickTimer = setInterval(tick, MEDIA_TICK_MS);
    tick();
  }, MEDIA_TICK_MS - since);
}

export async function subscribeMedia(): Promise<void> {
  try {
    const info = await invoke<MediaInfo | null>('get_media_info');
    if (info) mediaStore.getState().applySnapshot(info);
  } catch (err) {
    console.warn('Could not read Windows media session', err);
  }
  try {
    const stop = await listen<MediaInfo | null>('media://update', (e) => {
      if (e.payload) mediaStore.getState().applySnapshot(e.payload);
    });
    if (subscribers === 0) {
      stop();
    } else {
      // Users that left and came back while this one was being set up started another
      // subscription; keep only the newest so that every snapshot is applied once.
      stopListening?.();
      stopListening = stop;
    }
  } catch (err) {
    console.warn('Could not subscribe to Windows media updates', err);
  }
}

function retain(): void {
  subscribers += 1;
  if (subscribers !== 1) return;
  void subscribeMedia();
  tickOrigin = Date.now();
  stopFollowingStatus = mediaStore.subscribe((state) =>
    tickWhile(state.media.status === 'playing'),
  );
  tickWhile(mediaStore.getState().media.status === 'playing');
}

function release(): void {
  subscribers = Math.max(0, subscribers - 1);
  if (subscribers !== 0) return;
  stopListening?.();
  stopListening = null;
  stopClock();
}

async function refreshMedia(): Promise<void> {
  try {
    const info = await invoke<MediaInfo | null>('get_media_info');
    if (info) mediaStore.getState().applySnapshot(info);
  } catch (err) {
    console.warn('Could not read Windows media session', err);
  }
}

async function mediaAction(command: string, warning: string): Promise<void> {
  try {
    await invoke(command);
  } catch (err) {
    console.warn(warning, err);
  }
}

const playPause = () => mediaAction('play_pause', 'Media play/pause failed');
const next = () => mediaAction('next', 'Media next failed');
const prev = () => mediaAction('prev', 'Media previous failed');

async function seek(positionMs: number): Promise<void> {
  const rounded = Math.round(positionMs);
  const p = Math.max(0, Number.isFinite(rounded) ? rounded : 0);
  mediaStore.getState().setLocalPosition(p);
  try {
    await invoke('seek', { positionMs: p });
  } catch (err) {
    console.warn('Media seek failed', err);
  }
}

/** Keeps the snapshot current (one subscription for every user); gives the function that lets go. */
export function retainMedia(): () => void {
  retain();
  return release;
}

/** The current media and its controls; the native side reports every change by event. */
export function useMedia() {
  const media = useMediaStore((s) => s.media);
  useEffect(retainMedia, []);
  return { media, refresh: refreshMedia, playPause, next, prev, seek };
}

/** For tests: forget the shared subscription and go back to an empty snapshot. */
export function resetMediaStoreForTests(): void {
  subscribers = 0;
  stopListening = null;
  stopClock();
  mediaStore.setState({
    media: EMPTY_MEDIA,
    basePositionMs: 0,
    syncedAt: Date.now(),
    lastSeekAt: 0,
  });
}

/** The media application's volume; each user holds its own copy and its own listening. */
export function useVolume() {
  const [state, setState] = useState<VolumeInfo>({ volume: 50, muted: false });

  useEffect(() => {
    let gone = false;
    let stop: UnlistenFn | null = null;
    (async () => {
      try {
        const un = await listen<VolumeInfo | null>('media://volume', (e) => {
          if (e.payload) setState(e.payload);
        });
        if (gone) {
          un();
          return;
        }
        stop = un;
      } catch (err) {
        console.warn('Could not subscribe to Windows volume updates', err);
        return;
      }
      try {
        const info = await invoke<VolumeInfo | null>('get_volume');
        if (info && typeof info.volume === 'number' && !gone) setState(info);
      } catch (err) {
        console.warn('Could not read Windows volume', err);
      }
    })();
    return () => {
      gone = true;
      stop?.();
    };
  }, []);

  const setVolume = useCallback(async (x: number) => {
    const v = Math.min(100, Math.max(0, Math.round(x)));
    // Shown at once; the answer corrects it.
    setState((s) => ({ volume: v, muted: s.muted && v === 0 }));
    try {
      const info = await invoke<VolumeInfo | null>('set_volume', { volume: v });
      if (info) setState(info);
    } catch (err) {
      console.warn('Could not set Windows volume', err);
    }
  }, []);

  const toggleMute = useCallback(async () => {
    setState((s) => ({ ...s, muted: !s.muted }));
    try {
      const info = await invoke<VolumeInfo | null>('toggle_mute');
      if (info) setState(info);
    } catch (err) {
      console.warn('Could not toggle Windows mute', err);
    }
  }, []);

  return { volume: state.volume, muted: state.muted, setVolume, toggleMute };
}
