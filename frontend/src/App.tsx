import { memo } from 'preact/compat';
import { useCallback, useEffect, useState } from 'preact/hooks';
import { WidgetShell } from './views/WidgetShell';
import { useKeptState } from './hooks/useKeptState';
import { useTracker } from './hooks/useTracker';
import { deferred } from './lib/deferred';
import { readText, writeJson, writeText } from './lib/localStore';
import { invoke } from './lib/shell';
import {
  countSecond,
  hearForeground,
  hearTrackerRecord,
  linkTracker,
  loadDay,
  openDay,
  saveDayNow,
  storeDay,
} from './stores/useDayStore';
import { beat, holdForBeat } from './stores/bindStore';
import { resetFocusTimer, useFocusTimerStore } from './stores/useFocusTimerStore';
import { retainMedia, useVolume } from './stores/useMediaStore';
import { useNotificationStore } from './stores/useNotificationStore';
import { openShelfCopy } from './stores/useShelfStore';
import { followWeather, openSide } from './stores/useSideStore';
import type { ActiveWindowInfo, TabId } from './types';

export const ACTIVE_WINDOW_POLL_MS = 1_500;
export { FOCUS_DEFAULT_SECONDS } from './stores/useFocusTimerStore';
export { SAVED_STATS_KEY, STATS_SAVE_THROTTLE_MS } from './stores/useDayStore';
const ACCOUNTING_PERIOD_MS = 1_000;

export const TAB_KEY = 'brindlecove_tab';
export const DND_KEY = 'brindlecove_dnd';

/** Whether the page's address asks for the design gallery instead of the widget. */
export function galleryRequested(location: {
  pathname: string;
  search: string;
  hash: string;
}): boolean {
  return (
    location.pathname.includes('/gallery') ||
    location.search.includes('gallery') ||
    location.hash.includes('gallery')
  );
}

// Only a page opened on the gallery's address fetches the gallery's code.
const DesignGallery = deferred(() =>
  import('./gallery/DesignGallery').then((m) => m.DesignGallery),
);
export const preloadGallery = DesignGallery.preload;

// The views read their stores themselves; the shell is drawn again only for its own props.
const Shell = memo(WidgetShell);

/** The root: starts the page's stores, timers and the tracker, and mounts the shell. */
export function App() {
  const [viewMode, setViewMode] = useState<'app' | 'gallery'>(() =>
    galleryRequested(window.location) ? 'gallery' : 'app',
  );
  // The page's day and focus timer start with the root component.
  useState(() => {
    openDay();
    resetFocusTimer();
    return true;
  });

  // The tracker's own records reach the day; the root is drawn again only for its flags.
  const { start, stop, reset } = useTracker(hearTrackerRecord);
  // The media snapshot is kept current for the page's life: the shell and the tab bar show it.
  useEffect(() => retainMedia(), []);
  // The root follows the volume as well, with its own copy and listening (one `get_volume` and
  // the "media://volume" events from the start), as the player tab does for itself.
  useVolume();

  // Start-up: the notification list first, then the tracker (restarted whenever the native
  // side reports it stopped or paused: `start` is made anew on each such change).
  useEffect(() => {
    void useNotificationStore.getState().hydrate();
  }, []);
  useEffect(() => {
    linkTracker({ start, stop, reset });
    void start();
    return () => linkTracker(null);
  }, [start, stop, reset]);

  const [activeTab, setActiveTab] = useKeptState<TabId>(
    TAB_KEY,
    () => (readText(TAB_KEY) || 'home') as TabId,
    (key, tab) => writeText(key, tab),
  );
  useEffect(() => openShelfCopy(), []);
  // The do-not-disturb mirror: written at start and on every change.
  useEffect(() => {
    writeJson(DND_KEY, useNotificationStore.getState().dnd);
    return useNotificationStore.subscribe((state, before) => {
      if (state.dnd !== before.dnd) writeJson(DND_KEY, state.dnd);
    });
  }, []);

  const [isPinned, setPinned] = useState(false);
  const togglePin = useCallback(() => setPinned((p) => !p), []);

  useEffect(() => {
    storeDay();
  }, []);

  useEffect(() => {
    let mounted = true;
    loadDay(() => mounted);
    window.addEventListener('beforeunload', saveDayNow);

    const poll = async () => {
      try {
        const info = await invoke<ActiveWindowInfo | null>('get_current_active_window');
        if (mounted && info) holdForBeat(() => hearForeground(info));
      } catch {
        // The next poll tries again.
      }
    };
    const pollTimer = setInterval(() => void poll(), ACTIVE_WINDOW_POLL_MS);

    return () => {
      mounted = false;
      window.removeEventListener('beforeunload', saveDayNow);
      clearInterval(pollTimer);
    };
  }, []);

  useEffect(() => {
    openSide();
    return followWeather();
  }, []);

  // One timer for the accounting and the focus timer; both read their current state each time.
  useEffect(() => {
    const ticker = setInterval(() => {
      countSecond();
      useFocusTimerStore.getState().tick();
      beat();
    }, ACCOUNTING_PERIOD_MS);
    return () => clearInterval(ticker);
  }, []);

  if (viewMode === 'gallery') {
    return (
      <div className="app-gallery">
        <DesignGallery />
        <button
          type="button"
          onClick={() => {
            window.history.pushState(null, '', '/');
            setViewMode('app');
          }}
          className="app-gallery-return"
        >
          ← Вернуться в BrindleCove (Live)
        </button>
      </div>
    );
  }

  return (
    <div className="app-frame">
      {/* The setter itself: one function for the page's life, so the memoised shell and tab bar keep it. */}
      <Shell
        activeTab={activeTab}
        onTabChange={setActiveTab}
        isPinned={isPinned}
        onTogglePin={togglePin}
      />
    </div>
  );
}
