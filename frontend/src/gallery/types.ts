// Records of the gallery's mock screens. They widen the live records with the fields that
// only the mock screens read; an absent field reads as empty, 0 or false.
import type {
  AssistantConfig,
  CategoryId,
  ChatMessage,
  DailyStats,
  MediaSession,
  StatsCategory,
  StatsGoal,
  TopApp,
} from '../types';

export interface GalleryTopApp extends TopApp {
  /** Left out of counting. */
  excluded?: boolean;
}

export interface GalleryStats extends Partial<Omit<DailyStats, 'goal' | 'topApps' | 'categories'>> {
  goal?: StatsGoal | null;
  categories?: StatsCategory[];
  topApps?: GalleryTopApp[];
  /** A new day summary is being written. */
  summaryRewriting?: boolean;
}

export interface GalleryChatMessage extends ChatMessage {
  isStreaming?: boolean;
  error?: boolean;
  errorMessage?: string;
}

export interface GalleryMedia extends MediaSession {
  album?: string;
}

export interface GalleryAssistantConfig extends AssistantConfig {
  connectionError?: string;
}

export type FocusStatus = 'idle' | 'running' | 'paused' | 'completed' | 'break';

export interface FocusSession {
  id: string;
  taskTitle: string;
  targetMinutes: number;
  elapsedSeconds: number;
  status: FocusStatus;
  distractionsCount: number;
  completedSessionsToday: number;
  totalFocusedMinutesToday: number;
  /** Hours and minutes, such as 18:40. */
  startedAt?: string;
}

export interface RecentFocusSession {
  id: string;
  taskTitle: string;
  durationMinutes: number;
  timeStarted: string;
}

export interface ReminderNotice {
  id: string;
  ruleId: string;
  message: string;
  timestamp: string;
}

export interface HistoryDay {
  /** Day and month, such as 03.11. */
  date: string;
  dayName: string;
  totalHours: number;
  workHours: number;
  studyHours: number;
  breaks: number;
}

export interface PanelSettings {
  autoStart: boolean;
  monitor: string;
  screenSide: 'right' | 'left';
  hotkey: string;
  autoHideFullscreen: boolean;
  idleThresholdMinutes: number;
  excludedApps: string[];
  lineThicknessPx: number;
  lineHeightPercent: number;
  colorStatusEnabled: boolean;
  showTrackOnLine: boolean;
  showTrackChangeNotification: boolean;
  focusSoundEnabled: boolean;
  reminderBreak90Min: boolean;
  reminderLeisure60Min: boolean;
  reminderNightWork: boolean;
  reminderEyeWater45Min: boolean;
  workHoursStart: string;
  workHoursEnd: string;
  quietHoursStart: string;
  quietHoursEnd: string;
  cooldown30Min: boolean;
}

export interface CategoryChoice {
  id: CategoryId;
  label: string;
}

export interface AssistantPreset {
  name: string;
  baseUrl: string;
  defaultModel: string;
}
