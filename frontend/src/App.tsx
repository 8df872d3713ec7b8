import { useEffect, useRef, useState } from 'preact/hooks';
import { WidgetShell } from './views/WidgetShell';
import { DesignGallery } from './gallery/DesignGallery';
import { useKeptState } from './hooks/useKeptState';
import { useLiveState } from './hooks/useLiveState';
import { useSideState } from './hooks/useSideState';
import { INITIAL_TRACKER_STATE, useTracker } from './hooks/useTracker';
import { playBeep } from './lib/beep';
import { buildResetSummary, createEmptyStats } from './lib/dailyStats';
import { readJson, readText, wellFormed, writeJson, writeText } from './lib/localStore';
import { isShelfItem, newShelfId } from './lib/shelf';
import { invoke } from './lib/shell';
import { creditSecond, mergeWithTracker, restoreSavedStats, takeLoadedStats } from './lib/statsAccounting';
import { DEFAULT_CITY } from './lib/weather';
import { isSavedCity } from './views/weatherForecast';
import { useMedia, useVolume } from './stores/useMediaStore';
import { useNotificationStore } from './stores/useNotificationStore';
import type {
  ActiveWindowInfo,
  DailyStats,
  MediaInfo,
  MediaSession,
  NotificationEntry,
  SavedCity,
  ShelfItem,
  ShellNotification,
  TabId,
  TrackerState,
  WidgetShellProps,
} from './types';

export const ACTIVE_WINDOW_POLL_MS = 1_500;
export const STATS_SAVE_THROTTLE_MS = 15_000;
export const FOCUS_DEFAULT_SECONDS = 1_500;
const ACCOUNTING_PERIOD_MS = 1_000;

export const TAB_KEY = 'brindlecove_tab';
export const SHELF_KEY = 'brindlecove_shelf';
export const SAVED_STATS_KEY = 'brindlecove_saved_stats';
export const DND_KEY = 'brindlecove_dnd';
export const CITY_COORDS_KEY = 'brindlecove_city_coords';
const RESET_STATS_KEYS = [SAVED_STATS_KEY, 'corvex_daily_stats_v3', 'brindlecove_stats'];
const SEPARATOR = ' — ';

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


export function App() {
  const [viewMode, setViewMode] = useState<'app' | 'gallery'>(() => (galleryRequested(window.location) ? 'gallery' : 'app'));

  const { start, stop, reset } = useTracker((record) => onTrackerRecord(record));
  const { media, playPause, next, prev, seek } = useMedia();
  const { volume, muted, setVolume, toggleMute } = useVolume();
  const notifications = useNotificationStore((s) => s.notifications);
  const dnd = useNotificationStore((s) => s.dnd);
  const { hydrate, notify, toggleDnd, dismiss, clearAll } = useNotificationStore.getState();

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
  const [isTrackingPaused, setTrackingPaused, pausedRef] = useLiveState(false);
  const [activeWindowTitle, setActiveWindowTitle, titleRef] = useLiveState('');
  const [, setActiveAppName, appNameRef] = useLiveState('');
  const [, setIdle, idleRef] = useLiveState(false);
  const [stats, setStats, statsRef] = useLiveState<DailyStats>(() => restoreSavedStats(readJson(SAVED_STATS_KEY, null)));
  const [activeTimerSeconds, setTimerSeconds, timerSecondsRef] = useLiveState(FOCUS_DEFAULT_SECONDS);
  const [isTimerRunning, setTimerRunning, timerRunningRef] = useLiveState(false);
  const [city, setCity] = useState<SavedCity>(readSavedCity);
  const statsLoaded = useRef(false);
  const lastStatsSaveAt = useRef(0);

  // Every change goes to local storage (an update that changes nothing is neither stored
  // again nor rendered); the storage entry is offered every update, saved at most once per
  // throttle period, and only once the stored entry has been loaded. Done where the update is
  // made rather than in an effect after the render, so that a tick costs one render.
  const statsText = useRef<string | null>(null);
  const saveStats = (value: DailyStats) => {
    if (!statsLoaded.current) return;
    const now = Date.now();
    if (now - lastStatsSaveAt.current < STATS_SAVE_THROTTLE_MS) return;
    lastStatsSaveAt.current = now;
    invoke('storage_save', { key: 'stats', value }).catch(() => {});
  };
  const storeStats = (value: DailyStats) => {
    let text: string | null = null;
    try {
      text = JSON.stringify(value);
    } catch {
      // Written (or not) by writeJson below, like any value.
    }
    if (text !== null && text === statsText.current) return false;
    statsText.current = text;
    if (text === null) writeJson(SAVED_STATS_KEY, value);
    else writeText(SAVED_STATS_KEY, text);
    return true;
  };
  const updateStats = (next: DailyStats) => {
    const value = storeStats(next) ? next : statsRef.current;
    if (value !== statsRef.current) setStats(value);
    saveStats(value);
  };
  useEffect(() => {
    storeStats(statsRef.current);
  }, []);

  // Merge with the native tracker's counters whenever they change, in the same turn as the
  // record arrives. Only the tracker's own records come here: the hook's placeholder (before
  // the first answer) is not the tracker's count, and merging it would zero the day just
  // restored.
  const lastRecord = useRef<TrackerState | null>(null);
  const onTrackerRecord = (record: TrackerState) => {
    const seen = lastRecord.current;
    lastRecord.current = record;
    const countsChanged =
      seen === null ||
      seen.accumulatedSeconds !== record.accumulatedSeconds ||
      seen.workSeconds !== record.workSeconds ||
      seen.gameSeconds !== record.gameSeconds ||
      seen.webSeconds !== record.webSeconds ||
      seen.chatSeconds !== record.chatSeconds ||
      seen.date !== record.date;
    if (countsChanged) {
      const merged = mergeWithTracker(statsRef.current, record);
      if (merged) updateStats(merged);
    }
    const before = seen ?? INITIAL_TRACKER_STATE;
    if (record.currentApp && (record.currentApp !== before.currentApp || record.currentTitle !== before.currentTitle)) {
      setActiveWindowTitle(`${record.currentApp}${SEPARATOR}${record.currentTitle || record.currentApp}`);
      setActiveAppName(record.currentApp);
    }
  };

  useEffect(() => {
    let mounted = true;
    invoke<unknown>('storage_load', { key: 'stats' })
      .then((answer) => {
        if (!mounted) return;
        const taken = takeLoadedStats(answer, statsRef.current);
        statsLoaded.current = true;
        if (taken) updateStats(taken);
      })
      .catch(() => {
        if (mounted) statsLoaded.current = true;
      });

    const onUnload = () => {
      invoke('storage_save', { key: 'stats', value: statsRef.current }).catch(() => {});
    };
    window.addEventListener('beforeunload', onUnload);

    const poll = async () => {
      try {
        const info = await invoke<ActiveWindowInfo | null>('get_current_active_window');
        if (!mounted || !info) return;
        if (info.title || info.appName) {
          const app = info.appName || '';
          const title = info.title || app;
          setActiveWindowTitle(app ? `${app}${SEPARATOR}${title}` : title);
          setActiveAppName(app || title);
        }
        if (typeof info.isIdle === 'boolean') setIdle(info.isIdle);
      } catch {
        // The next poll tries again.
      }
    };
    const pollTimer = setInterval(() => void poll(), ACTIVE_WINDOW_POLL_MS);

    return () => {
      mounted = false;
      window.removeEventListener('beforeunload', onUnload);
      clearInterval(pollTimer);
    };
  }, []);

  const side = useSideState(city, () => ({
    stats: statsRef.current,
    isTrackingPaused: pausedRef.current,
    isIdle: idleRef.current,
    activeWindowTitle: titleRef.current,
  }));

  // One timer for the accounting and the focus timer; it reads the current values each time.
  useEffect(() => {
    const timer = setInterval(() => {
      const app = appNameRef.current;
      if (!pausedRef.current && !idleRef.current && app) {
        updateStats(creditSecond(statsRef.current, app, titleRef.current));
      }
      if (timerRunningRef.current) {
        const left = timerSecondsRef.current;
        if (left <= 1) {
          setTimerSeconds(0);
          setTimerRunning(false);
          if (!useNotificationStore.getState().dnd) playBeep();
          void useNotificationStore.getState().notify({
            source: 'Фокус-Таймер',
            title: 'Сессия Pomodoro завершена!',
            body: 'Отличная работа! Рекомендуем сделать 5-минутный перерыв для отдыха глаз.',
            level: 'success',
          });
        } else {
          setTimerSeconds(left - 1);
        }
      }
    }, ACCOUNTING_PERIOD_MS);
    return () => clearInterval(timer);
  }, []);

  const onTogglePauseTracking = () => {
    const paused = !pausedRef.current;
    setTrackingPaused(paused);
    if (paused) void stop(true);
    else void start();
  };

  const onToggleTimer = () => {
    if (timerSecondsRef.current <= 0) {
      setTimerSeconds(FOCUS_DEFAULT_SECONDS);
      setTimerRunning(true);
    } else {
      setTimerRunning(!timerRunningRef.current);
    }
  };

  const onResetTrackerStats = async () => {
    const summary = buildResetSummary(statsRef.current);
    await reset();
    const fresh = createEmptyStats();
    updateStats(fresh);
    for (const key of RESET_STATS_KEYS) if (!writeJson(key, fresh)) break;
    try {
      await invoke('storage_save', { key: 'stats', value: fresh });
    } catch {
      // The next throttled save writes it.
    }
    setTimerRunning(false);
    setTimerSeconds(FOCUS_DEFAULT_SECONDS);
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
    onToggleTimer,
    onResetTimer: (minutes = 25) => {
      setTimerRunning(false);
      setTimerSeconds(minutes * 60);
    },
    onSetTimerSeconds: (seconds) => {
      setTimerRunning(false);
      setTimerSeconds(Math.max(0, Math.round(seconds)));
    },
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
      <WidgetShell {...props} />
    </div>
  );
}
