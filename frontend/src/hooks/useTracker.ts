import { useCallback, useEffect, useRef, useState } from 'preact/hooks';
import { invoke, listen, type UnlistenFn } from '../lib/shell';
import { localDateKey } from '../lib/dailyStats';
import { holdForBeat } from '../stores/bindStore';
import { useNotificationStore } from '../stores/useNotificationStore';
import type { TrackerHistoryEntry, TrackerRollover, TrackerState } from '../types';

/** What the page shows until the native tracker answers. */
export const INITIAL_TRACKER_STATE: TrackerState = {
  date: localDateKey(),
  accumulatedSeconds: 0,
  sessionCount: 0,
  isRunning: false,
  isPaused: false,
  currentSessionStartedAt: null,
  workSeconds: 0,
  gameSeconds: 0,
  webSeconds: 0,
  chatSeconds: 0,
  currentApp: '',
  currentTitle: '',
};

/** The flags that the root component's `start` is made from. */
interface Flags {
  isRunning: boolean;
  isPaused: boolean;
}

/**
 * The page's copy of the native tracker, kept current by its events. The record is kept here
 * once: the caller is drawn again only when the running or paused flag changes (its `start` is
 * made from them), not for every record. `onRecord` hears each record as it is taken, with the
 * one before it (null before the tracker's first), in the same turn, so that what the caller
 * derives from it is shown in the same render as the record itself.
 */
export function useTracker(onRecord?: (state: TrackerState, before: TrackerState | null) => void) {
  const record = useRef<TrackerState | null>(null);
  const history = useRef<TrackerHistoryEntry[]>([]);
  const [flags, setFlags] = useState<Flags>(() => ({
    isRunning: INITIAL_TRACKER_STATE.isRunning,
    isPaused: INITIAL_TRACKER_STATE.isPaused,
  }));
  // A caller hands one function for its life: another one subscribes anew.
  const setTracker = useCallback(
    (state: TrackerState) => {
      const before = record.current;
      record.current = state;
      const { isRunning, isPaused } = state;
      setFlags((f) =>
        f.isRunning === isRunning && f.isPaused === isPaused ? f : { isRunning, isPaused },
      );
      onRecord?.(state, before);
    },
    [onRecord],
  );

  const refresh = useCallback(async () => {
    try {
      const [state, list] = await Promise.all([
        invoke<TrackerState | null>('tracker_get_state'),
        invoke<TrackerHistoryEntry[] | null>('tracker_get_history'),
      ]);
      if (state) setTracker(state);
      if (Array.isArray(list)) history.current = list;
    } catch {
      // The events bring the state anyway.
    }
  }, [setTracker]);

  useEffect(() => {
    let gone = false;
    let stops: UnlistenFn[] = [];
    (async () => {
      const subscriptions = await Promise.allSettled([
        // Shown with the page's next second, not as a frame of its own.
        listen<TrackerState | null>('tracker://tick', (e) => {
          const record = e.payload;
          if (record) holdForBeat(() => setTracker(record));
        }),
        listen<TrackerRollover | null>('tracker://reset', (e) => {
          void refresh();
          if (e.payload) {
            void useNotificationStore.getState().notify({
              source: 'Corvexa',
              title: 'Новый день',
              body: `Новый день: вчера ${e.payload.formattedYesterday}, счётчик сброшен.`,
              level: 'info',
            });
          }
        }),
      ]);
      const granted = subscriptions.flatMap((s) => (s.status === 'fulfilled' ? [s.value] : []));
      if (gone) {
        granted.forEach((stop) => stop());
        return;
      }
      // Whatever was granted is kept, so that leaving the page lets go of it.
      stops = granted;
      const refused = subscriptions.find((s) => s.status === 'rejected');
      if (refused) {
        console.warn(
          'Could not subscribe to tracker updates',
          (refused as PromiseRejectedResult).reason,
        );
        return;
      }
      await refresh();
    })();
    return () => {
      gone = true;
      stops.forEach((stop) => stop());
    };
  }, [refresh, setTracker]);

  // Made anew whenever the running or paused flag changes; the root component restarts a
  // tracker that the native side reports stopped by calling each new `start`.
  const start = useCallback(async () => {
    const wasCounting = flags.isRunning && !flags.isPaused;
    try {
      const state = await invoke<TrackerState | null>('tracker_start');
      if (state) setTracker(state);
    } catch {
      return;
    }
    if (!wasCounting) {
      await useNotificationStore.getState().notify({
        source: 'Corvexa',
        title: 'Система активна',
        body: 'Учёт времени Corvexa запущен.',
        level: 'success',
      });
    }
  }, [flags, setTracker]);

  const stop = useCallback(
    async (pauseOnly = false) => {
      try {
        const state = await invoke<TrackerState | null>('tracker_stop', { pauseOnly });
        if (state) setTracker(state);
      } catch {
        // Counting goes on; nothing to show.
      }
    },
    [setTracker],
  );

  const reset = useCallback(async (): Promise<TrackerState | null> => {
    try {
      const state = await invoke<TrackerState | null>('tracker_reset');
      if (state) setTracker(state);
      return state ?? null;
    } catch {
      return null;
    }
  }, [setTracker]);

  const forceMidnightDebug = useCallback(async () => {
    try {
      await invoke('tracker_debug_force_midnight');
    } catch {
      // The rollover events would have brought the new day.
    }
  }, []);

  return {
    get tracker(): TrackerState {
      return record.current ?? INITIAL_TRACKER_STATE;
    },
    get history(): TrackerHistoryEntry[] {
      return history.current;
    },
    refresh,
    start,
    stop,
    reset,
    forceMidnightDebug,
  };
}
