// Records shared by the stores, the root component and the views.

import type { TabId } from './tabIds';

// ---- Native tracker (payloads of tracker commands and events) ----

export interface TrackerState {
  date: string;
  accumulatedSeconds: number;
  sessionCount: number;
  isRunning: boolean;
  isPaused: boolean;
  /** Seconds since the epoch up to which running time was counted; null while stopped or paused. */
  currentSessionStartedAt: number | null;
  workSeconds: number;
  gameSeconds: number;
  webSeconds: number;
  chatSeconds: number;
  currentApp: string;
  currentTitle: string;
}

export interface TrackerHistoryEntry {
  date: string;
  seconds: number;
  sessions: number;
}

export interface TrackerRollover {
  previousDate: string;
  previousSeconds: number;
  newDate: string;
  formattedYesterday: string;
}

/** Answer of `get_current_active_window`. */
export interface ActiveWindowInfo {
  title: string;
  appName: string;
  pid: number;
  hasData: boolean;
  isIdle: boolean;
  idleSeconds: number;
}

// ---- Native media controller ----

export type MediaStatus = 'playing' | 'paused' | 'stopped' | 'closed';
export type RepeatMode = 'none' | 'track' | 'list';

export interface MediaInfo {
  title: string;
  artist: string;
  sourceApp: string;
  status: MediaStatus;
  positionMs: number;
  durationMs: number;
  /** A data address of the cover picture, or null. */
  thumbnail: string | null;
  canNext: boolean;
  canPrev: boolean;
  canPlayPause: boolean;
  canSeek: boolean;
  canShuffle: boolean;
  canRepeat: boolean;
  shuffle: boolean;
  repeat: RepeatMode;
}

export interface VolumeInfo {
  /** 0 to 100. */
  volume: number;
  muted: boolean;
}

// ---- In-panel notifications ----

export type NotificationLevel = 'info' | 'success' | 'warning' | 'error';

export interface NotificationEntry {
  id: string;
  source: string;
  title: string;
  body: string;
  /** Milliseconds since the epoch. */
  createdAt: number;
  level: NotificationLevel;
  read: boolean;
}

export interface NotifyInput {
  source: string;
  title: string;
  body: string;
  level?: NotificationLevel;
  /** True keeps the desktop notification back. */
  silent?: boolean;
}

// ---- Day statistics ----

/** What the page's classifier yields. */
export type CategoryId = 'work' | 'study' | 'communication' | 'leisure' | 'other';

export interface StatsCategory {
  id: CategoryId;
  label: string;
  opacity: number;
  timeSeconds: number;
}

export interface TopApp {
  id: string;
  name: string;
  exeName: string;
  category: CategoryId;
  source: string;
  timeSeconds: number;
}

export interface StatsGoal {
  id: string;
  hours: number;
  minutes: number;
  category: CategoryId;
  achievedSeconds: number;
}

/** The page's own record of the current day. */
export interface DailyStats {
  activeTimeSeconds: number;
  diffYesterdayMinutes: number;
  continuousTimeMinutes: number;
  breaksCount: number;
  goal: StatsGoal;
  categories: StatsCategory[];
  topApps: TopApp[];
  daySummary: string;
  /** Local calendar date, YYYY-MM-DD. */
  date: string;
  workSec: number;
  gameSec: number;
  webSec: number;
  chatSec: number;
}

export interface ResetSummary {
  title: string;
  /** Two lines, for the in-panel entry. */
  body: string;
  /** One line, for the desktop notification. */
  systemBody: string;
}

// ---- Widget shell, tabs and the views' shared records ----

/** The seven tabs and their aliases. */
export type { TabId };

export type CollapseState = 'expanded' | 'collapsing' | 'collapsed' | 'expanding';

/** Daily ring goals in hours: work, games, web, chat. */
export interface RingLimits {
  w: number;
  g: number;
  b: number;
  c: number;
}

export type ShelfItemType = 'url' | 'exe' | 'file';

export interface ShelfItem {
  id: string;
  name: string;
  type: ShelfItemType;
  path: string;
  icon: string;
  addedAt: number;
}

export interface SavedCity {
  name: string;
  lat: number;
  lon: number;
}

export interface MediaControls {
  play: boolean;
  pause: boolean;
  next: boolean;
  prev: boolean;
  seek: boolean;
  shuffle: boolean;
  repeat: boolean;
}

/** A media session with its controls, as the design gallery's player shows it. */
export interface MediaSession {
  sessionId: string;
  appName: string;
  title: string;
  artist: string;
  cover?: string;
  isPlaying: boolean;
  isAd: boolean;
  positionMs: number;
  durationMs: number;
  positionUpdatedAt: number;
  playbackRate: number;
  controls: MediaControls;
  shuffleActive: boolean;
  repeatMode: RepeatMode;
  isLive: boolean;
  /** 0 to 1. */
  systemVolume: number;
  isMuted: boolean;
}

// ---- The page's side state (weather, reminders, rules, chat) ----

export interface HourlyWeather {
  time: string;
  temp: number;
  condition: string;
  icon: string;
}

export interface WeatherSummary {
  city: string;
  country: string;
  temp: number;
  feelsLike: number;
  humidity: number;
  windSpeed: number;
  condition: string;
  icon: string;
  uvIndex: number;
  pressureMm: number;
  hourly: HourlyWeather[];
}

export interface Reminder {
  id: string;
  title: string;
  targetMinutes: number;
  remainingSeconds: number;
  repeat: string;
  isCompleted: boolean;
  category: string;
}

export interface AutomationRule {
  id: string;
  title: string;
  enabled: boolean;
  triggerType: string;
  triggerLabel: string;
  actionType: string;
  actionLabel: string;
}

export interface ChatMessage {
  id: string;
  role: 'user' | 'assistant';
  content: string;
  timestamp: string;
}

export interface AssistantConfig {
  preset: string;
  baseUrl: string;
  apiKey: string;
  model: string;
  enableCategories: boolean;
  enableAdvice: boolean;
  includeDailySummary: boolean;
  connectionStatus: string;
  lastPingSeconds: number;
  requestsCountToday: number;
}

/** What the root component hands to `WidgetShell`: the shown tab and the pin, the shell's own. */
export interface WidgetShellProps {
  activeTab: TabId;
  onTabChange: (tab: TabId) => void;
  isPinned: boolean;
  onTogglePin: () => void;
}
