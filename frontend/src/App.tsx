import { memo } from 'preact/compat';
import { useEffect, useState } from 'preact/hooks';
import { WidgetShell } from './views/WidgetShell';
import { DesignGallery } from './gallery/DesignGallery';
import { useKeptState } from './hooks/useKeptState';
import { useSideState } from './hooks/useSideState';
import { INITIAL_TRACKER_STATE, useTracker } from './hooks/useTracker';
import { playBeep } from './lib/beep';
import { buildResetSummary } from './lib/dailyStats';
import { readJson, readText, wellFormed, writeJson, writeText } from './lib/localStore';
import { isShelfItem, newShelfId } from './lib/shelf';
import { invoke } from './lib/shell';
import { DEFAULT_CITY } from './lib/weather';
import {
  countSecond,
  hearForeground,
  hearTrackerRecord,
  loadDay,
  openDay,
  saveDayNow,
  setTrackingPaused,
  startFreshDay,
  storeDay,
  useDayStore,
} from './stores/useDayStore';
import { FOCUS_DEFAULT_SECONDS, resetFocusTimer, useFocusTimerStore } from './stores/useFocusTimerStore';
import { useMedia, useVolume } from './stores/useMediaStore';
import { useNotificationStore } from './stores/useNotificationStore';
import { isSavedCity } from './views/weatherForecast';
import type {
  ActiveWindowInfo,
  MediaInfo,
  MediaSession,
  NotificationEntry,
  SavedCity,
  ShelfItem,
  ShellNotification,
  TabId,
  WidgetShellProps,
} from './types';

export const ACTIVE_WINDOW_POLL_MS = 1_500;
export { FOCUS_DEFAULT_SECONDS } from './stores/useFocusTimerStore';
export { SAVED_STATS_KEY, STATS_SAVE_THROTTLE_MS } from './stores/useDayStore';
const ACCOUNTING_PERIOD_MS = 1_000;

export const TAB_KEY = 'brindlecove_tab';
export const SHELF_KEY = 'brindlecove_shelf';
export const DND_KEY = 'brindlecove_dnd';
export const CITY_COORDS_KEY = 'brindlecove_city_coords';

/** Whether the page's address asks for the design gallery instead of the widget. */
export function galleryRequested(location: { pathname: string; search: string; hash: string }): boolean {
  return location.pathname.includes('/gallery') || location.search.includes('gallery') || location.hash.includes('gallery');
}

function readSavedCity(): SavedCity {
  const saved = readJson<unknown>(CITY_COORDS_KEY, null);
  return isSavedCity(saved) ? { name: saved.name, lat: saved.lat, lon: saved.lon } : DEFAULT_CITY;
}

export function toMediaSession(media: MediaInfo, volume: number, muted: boolean, now: number): MediaSession {
  const session: MediaSession = {
    sessionId: media.sourceApp,
    appName: media.sourceApp,
    title: media.status === 'closed' ? '' : media.title,
    artist: media.artist,
    isPlaying: media.status === 'playing',
    isAd: false,
    positionMs: media.positionMs,
    durationMs: media.durationMs,
    positionUpdatedAt: now,
    playbackRate: 1,
    controls: {
      play: media.canPlayPause,
      pause: media.canPlayPause,
      next: media.canNext,
      prev: media.canPrev,
      seek: media.canSeek,
      shuffle: media.canShuffle,
      repeat: media.canRepeat,
    },
    shuffleActive: media.shuffle,
    repeatMode: media.repeat,
    isLive: media.title !== '' && media.durationMs <= 0,
    systemVolume: volume / 100,
    isMuted: muted,
  };
  if (media.thumbnail != null) session.cover = media.thumbnail;
  return session;
}

function toShellNotification(n: NotificationEntry): ShellNotification {
  return { id: n.id, source: 'system', appName: n.source, title: n.title, body: n.body, timeAgo: 'Сейчас', read: n.read };
}


const pageHidden = () => typeof document !== 'undefined' && document.visibilityState === 'hidden';

// While the page is hidden (the window hidden through the tray) nothing of the panel is seen,
// so the shell is not drawn again; the counting goes on in the stores and the root component,
// and the page draws the latest state when it is shown again.
const ShownShell = memo((props: WidgetShellProps) => <WidgetShell {...props} />, pageHidden);

/** Re-renders its component when the page is hidden or shown. */
function usePageVisibility(): void {
  const [, setHidden] = useState(pageHidden);
  useEffect(() => {
    const onChange = () => setHidden(pageHidden());
    document.addEventListener('visibilitychange', onChange);
    return () => document.removeEventListener('visibilitychange', onChange);
  }, []);
}

export function App() {
  const [viewMode, setViewMode] = useState<'app' | 'gallery'>(() => (galleryRequested(window.location) ? 'gallery' : 'app'));
  // The page's day and focus timer start with the root component.
  useState(() => {
    openDay();
    resetFocusTimer();
    return true;
  });

  usePageVisibility();

  const { start, stop, reset } = useTracker((record) => hearTrackerRecord(record, INITIAL_TRACKER_STATE));
  const { media, playPause, next, prev, seek } = useMedia();
  const { volume, muted, setVolume, toggleMute } = useVolume();
  const notifications = useNotificationStore((s) => s.notifications);
  const dnd = useNotificationStore((s) => s.dnd);
  const { hydrate, notify, toggleDnd, dismiss, clearAll } = useNotificationStore.getState();
  const stats = useDayStore((s) => s.stats);
  const activeWindowTitle = useDayStore((s) => s.activeWindowTitle);
  const isTrackingPaused = useDayStore((s) => s.isTrackingPaused);
  const activeTimerSeconds = useFocusTimerStore((s) => s.activeTimerSeconds);
  const isTimerRunning = useFocusTimerStore((s) => s.isTimerRunning);
  const timer = useFocusTimerStore.getState();

  // Start-up: the notification list first, then the tracker (restarted whenever the native
  // side reports it stopped or paused: `start` is made anew on each such change).
  useEffect(() => {
    void hydrate();
  }, []);
  useEffect(() => {
    void start();
  }, [start]);

  const [activeTab, setActiveTab] = useKeptState<TabId>(
    TAB_KEY,
    () => (readText(TAB_KEY) || 'home') as TabId,
    (key, tab) => writeText(key, tab),
  );
  const [shelfItems, setShelfItems] = useKeptState<ShelfItem[]>(SHELF_KEY, () =>
    wellFormed(readJson<unknown>(SHELF_KEY, []), isShelfItem),
  );
  useEffect(() => {
    writeJson(DND_KEY, dnd);
  }, [dnd]);

  const [isPinned, setPinned] = useState(false);
  const [city, setCity] = useState<SavedCity>(readSavedCity);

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
        if (mounted && info) hearForeground(info);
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

  const side = useSideState(city, () => {
    const day = useDayStore.getState();
    return { stats: day.stats, isTrackingPaused: day.isTrackingPaused, isIdle: day.isIdle, activeWindowTitle: day.activeWindowTitle };
  });

  // One timer for the accounting and the focus timer; both read their current state each time.
  useEffect(() => {
    const ticker = setInterval(() => {
      countSecond();
      useFocusTimerStore.getState().tick();
    }, ACCOUNTING_PERIOD_MS);
    return () => clearInterval(ticker);
  }, []);

  const onTogglePauseTracking = () => {
    const paused = !useDayStore.getState().isTrackingPaused;
    setTrackingPaused(paused);
    if (paused) void stop(true);
    else void start();
  };

  const onResetTrackerStats = async () => {
    const summary = buildResetSummary(useDayStore.getState().stats);
    await reset();
    const fresh = startFreshDay();
    try {
      await invoke('storage_save', { key: 'stats', value: fresh });
    } catch {
      // The next throttled save writes it.
    }
    useFocusTimerStore.getState().reset(FOCUS_DEFAULT_SECONDS / 60);
    void notify({ source: 'timer', title: summary.title, body: summary.body, level: 'info' });
    invoke('show_system_notification', { title: summary.title, body: summary.systemBody }).catch((err) =>
      console.error('show_system_notification failed', err),
    );
    playBeep();
  };

  const props: WidgetShellProps = {
    activeTab,
    // The setter itself: one function for the page's life, so the memoised tab bar keeps it.
    onTabChange: setActiveTab,
    isPinned,
    onTogglePin: () => setPinned((p) => !p),
    activeWindowTitle,
    isTrackingPaused,
    onTogglePauseTracking,
    stats,
    media: toMediaSession(media, volume, muted, Date.now()),
    shelfItems,
    weather: side.weather,
    reminders: side.reminders,
    notifications: notifications.map(toShellNotification),
    automationRules: side.automationRules,
    chatMessages: side.chatMessages,
    aiConfig: side.aiConfig,
    isDndActive: dnd,
    onToggleDnd: toggleDnd,
    onTogglePlayPause: () => void playPause(),
    onNextTrack: () => void next(),
    onPrevTrack: () => void prev(),
    onSeekMedia: (positionMs) => void seek(positionMs),
    onToggleMute: () => void toggleMute(),
    onVolumeChange: (fraction) => void setVolume(Math.round(fraction * 100)),
    // The copy keeps the shelf's own id, so that the shelf's removal by id finds it here too.
    onAddShelfItem: (item) => {
      const now = Date.now();
      setShelfItems((list) => {
        const id = typeof item.id === 'string' && item.id !== '' && !list.some((i) => i.id === item.id) ? item.id : newShelfId(list, now);
        return [{ ...item, id, addedAt: now }, ...list];
      });
    },
    onRemoveItem: (id) => setShelfItems((list) => list.filter((item) => item.id !== id)),
    onLaunchItem: (item) => {
      invoke('launch_item', { path: item.path ? item.path : item.name }).catch(() => {});
    },
    onToggleReminder: side.onToggleReminder,
    onAddReminder: side.onAddReminder,
    onDeleteReminder: side.onDeleteReminder,
    activeTimerSeconds,
    isTimerRunning,
    onToggleTimer: timer.toggle,
    onResetTimer: timer.reset,
    onSetTimerSeconds: timer.setSeconds,
    onResetTrackerStats: () => void onResetTrackerStats(),
    onSelectCity: (c) => setCity({ name: c.name, lat: c.lat, lon: c.lon }),
    onDismissNotification: dismiss,
    onClearNotifications: clearAll,
    onToggleAutomationRule: side.onToggleAutomationRule,
    onAddAutomationRule: side.onAddAutomationRule,
    onDeleteAutomationRule: side.onDeleteAutomationRule,
    onSendMessage: side.onSendMessage,
    onClearChat: side.onClearChat,
    onUpdateAIConfig: side.onUpdateAIConfig,
  };

  if (viewMode === 'gallery') {
    return (
      <div style={{ position: 'fixed', inset: 0, width: '100vw', height: '100vh', background: '#000000', overflow: 'auto' }}>
        <DesignGallery />
        <button
          type="button"
          onClick={() => {
            window.history.pushState(null, '', '/');
            setViewMode('app');
          }}
          style={{
            position: 'fixed',
            bottom: '16px',
            left: '16px',
            zIndex: 2147483647,
            background: '#FFFFFF',
            color: '#000000',
            fontSize: '12px',
            fontWeight: 600,
            borderRadius: '10px',
            padding: '8px 14px',
            border: 'none',
            cursor: 'pointer',
            boxShadow: '0 4px 16px rgba(0,0,0,0.8)',
          }}
        >
          ← Вернуться в BrindleCove (Live)
        </button>
      </div>
    );
  }

  return (
    <div
      style={{
        width: '100%',
        height: '100%',
        background: 'transparent',
        margin: 0,
        padding: 0,
        overflow: 'hidden',
        display: 'flex',
        alignItems: 'flex-end',
        justifyContent: 'center',
      }}
    >
      <ShownShell {...props} />
    </div>
  );
}
