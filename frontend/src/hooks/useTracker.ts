import { useCallback, useEffect, useRef, useState } from 'preact/hooks';
import { invoke, listen, type UnlistenFn } from '../lib/shell';
import { localDateKey } from '../lib/dailyStats';
import { holdForBeat, pageHidden } from '../stores/bindStore';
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

/**
 * The page's copy of the native tracker, kept current by its events. `onRecord` hears each
 * record as it is taken, in the same turn, so that what the caller derives from it is shown
 * in the same render as the record itself.
 */
export function useTracker(onRecord?: (state: TrackerState) => void) {
  const [tracker, setTrackerState] = useState<TrackerState>(INITIAL_TRACKER_STATE);
  // While the page is hidden nothing of the caller is drawn: a record that leaves the running
  // and paused flags as they were (the caller's `start` is made from them) is kept until the
  // page is shown, instead of rendering the caller again every second for nothing.
  const given = useRef<TrackerState>(INITIAL_TRACKER_STATE);
  const kept = useRef<TrackerState | null>(null);
  const show = useCallback((state: TrackerState) => {
    kept.current = null;
    given.current = state;
    setTrackerState(state);
  }, []);
  useEffect(() => {
    const onVisibility = () => {
      if (!pageHidden() && kept.current) show(kept.current);
    };
    document.addEventListener('visibilitychange', onVisibility);
    return () => document.removeEventListener('visibilitychange', onVisibility);
  }, [show]);
  // A caller hands one function for its life: another one subscribes anew.
  const setTracker = useCallback(
    (state: TrackerState) => {
      const seen = given.current;
      if (pageHidden() && state.isRunning === seen.isRunning && state.isPaused === seen.isPaused) kept.current = state;
      else show(state);
      onRecord?.(state);
    },
    [onRecord, show],
  );
  const [history, setHistory] = useState<TrackerHistoryEntry[]>([]);

  const refresh = useCallback(async () => {
    try {
      const [state, list] = await Promise.all([
        invoke<TrackerState | null>('tracker_get_state'),
        invoke<TrackerHistoryEntry[] | null>('tracker_get_history'),
      ]);
      if (state) setTracker(state);
      if (Array.isArray(list)) setHistory(list);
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
        console.warn('Could not subscribe to tracker updates', (refused as PromiseRejectedResult).reason);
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
    const wasCounting = tracker.isRunning && !tracker.isPaused;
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
  }, [tracker.isRunning, tracker.isPaused, setTracker]);

  const stop = useCallback(async (pauseOnly = false) => {
    try {
      const state = await invoke<TrackerState | null>('tracker_stop', { pauseOnly });
      if (state) setTracker(state);
    } catch {
      // Counting goes on; nothing to show.
    }
  }, [setTracker]);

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

  return { tracker, history, refresh, start, stop, reset, forceMidnightDebug };
}
