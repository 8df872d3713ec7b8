// The gallery's sample records. Nothing here is stored: every showing of the gallery starts
// from these values.
import type {
  AssistantPreset,
  CategoryChoice,
  FocusSession,
  GalleryMedia,
  GalleryStats,
  HistoryDay,
  PanelSettings,
  RecentFocusSession,
  ReminderNotice,
} from './types';

export const CATEGORY_CHOICES: CategoryChoice[] = [
  { id: 'work', label: 'Работа' },
  { id: 'study', label: 'Учёба' },
  { id: 'communication', label: 'Общение' },
  { id: 'leisure', label: 'Отдых' },
  { id: 'other', label: 'Прочее' },
];

export const CHAT_PROMPTS = [
  'Стоит ли отдохнуть?',
  'Как прошёл мой день?',
  'Составь план на вечер',
  'Как улучшить фокус?',
];

export const ASSISTANT_PRESETS: AssistantPreset[] = [
  { name: 'OpenAI', baseUrl: 'https://api.openai.com/v1', defaultModel: 'gpt-4o-mini' },
  {
    name: 'OpenRouter',
    baseUrl: 'https://openrouter.ai/api/v1',
    defaultModel: 'anthropic/claude-3.5-sonnet',
  },
  {
    name: 'Groq',
    baseUrl: 'https://api.groq.com/openai/v1',
    defaultModel: 'llama-3.3-70b-versatile',
  },
  {
    name: 'Gemini',
    baseUrl: 'https://generativelanguage.googleapis.com/v1beta/openai',
    defaultModel: 'gemini-1.5-flash',
  },
  { name: 'DeepSeek', baseUrl: 'https://api.deepseek.com/v1', defaultModel: 'deepseek-chat' },
  { name: 'Ollama', baseUrl: 'http://localhost:11434/v1', defaultModel: 'llama3' },
  { name: 'LM Studio', baseUrl: 'http://localhost:1234/v1', defaultModel: 'local-model' },
  { name: 'Custom', baseUrl: '', defaultModel: '' },
];

export const SAMPLE_EMPTY_STATS: GalleryStats = {
  activeTimeSeconds: 0,
  diffYesterdayMinutes: 0,
  continuousTimeMinutes: 0,
  breaksCount: 0,
  categories: [],
  topApps: [],
  daySummary: '',
  goal: null,
};

export const SAMPLE_RECENT_FOCUS: RecentFocusSession[] = [
  { id: 's-1', taskTitle: 'Рефакторинг дизайн-токенов', durationMinutes: 50, timeStarted: '14:20' },
  { id: 's-2', taskTitle: 'SMTC плеер интеграция', durationMinutes: 25, timeStarted: '12:00' },
  { id: 's-3', taskTitle: 'E2E тесты и верификация', durationMinutes: 25, timeStarted: '10:30' },
];

export const SAMPLE_FOCUS_IDLE: FocusSession = {
  id: 'focus-idle',
  taskTitle: '',
  targetMinutes: 25,
  elapsedSeconds: 0,
  status: 'idle',
  distractionsCount: 0,
  completedSessionsToday: 3,
  totalFocusedMinutesToday: 100,
};

export const SAMPLE_FOCUS_RUNNING: FocusSession = {
  id: 'focus-run',
  taskTitle: 'Проектирование оболочки панели',
  targetMinutes: 25,
  elapsedSeconds: 875,
  status: 'running',
  distractionsCount: 0,
  completedSessionsToday: 3,
  totalFocusedMinutesToday: 100,
  startedAt: '18:40',
};

export const SAMPLE_FOCUS_PAUSED: FocusSession = { ...SAMPLE_FOCUS_RUNNING, status: 'paused' };

export const SAMPLE_FOCUS_DONE: FocusSession = {
  id: 'focus-done',
  taskTitle: 'Проектирование оболочки панели',
  targetMinutes: 25,
  elapsedSeconds: 1_500,
  status: 'completed',
  distractionsCount: 1,
  completedSessionsToday: 4,
  totalFocusedMinutesToday: 125,
};

export const SAMPLE_FOCUS_BREAK: FocusSession = {
  id: 'focus-break',
  taskTitle: 'Перерыв',
  targetMinutes: 5,
  elapsedSeconds: 130,
  status: 'break',
  distractionsCount: 0,
  completedSessionsToday: 4,
  totalFocusedMinutesToday: 125,
};

const COVER_SVG =
  '<svg xmlns="http://www.w3.org/2000/svg" width="400" height="400" viewBox="0 0 400 400">' +
  '<rect width="400" height="400" fill="#111111"/>' +
  '<circle cx="200" cy="200" r="120" fill="none" stroke="#333333" stroke-width="6"/>' +
  '<circle cx="200" cy="200" r="40" fill="#FFFFFF" fill-opacity="0.08"/>' +
  '<polygon points="186,176 228,200 186,224" fill="#FFFFFF" fill-opacity="0.8"/>' +
  '</svg>';

export const SAMPLE_COVER = `data:image/svg+xml;charset=utf-8,${encodeURIComponent(COVER_SVG)}`;

/** The moment the page loaded: the samples' position time. */
const PAGE_LOADED_AT = Date.now();

export const SAMPLE_MEDIA_PLAYING: GalleryMedia = {
  sessionId: 'spotify-session-1',
  appName: 'Spotify',
  title: 'Midnight City (Extended Synthwave Mix)',
  artist: 'M83',
  album: "Hurry Up, We're Dreaming",
  cover: SAMPLE_COVER,
  isPlaying: true,
  isAd: false,
  positionMs: 84_000,
  durationMs: 285_000,
  positionUpdatedAt: PAGE_LOADED_AT,
  playbackRate: 1,
  controls: {
    play: true,
    pause: true,
    next: true,
    prev: true,
    seek: true,
    shuffle: true,
    repeat: true,
  },
  shuffleActive: true,
  repeatMode: 'list',
  isLive: false,
  systemVolume: 0.65,
  isMuted: false,
};

export const SAMPLE_MEDIA_PAUSED: GalleryMedia = { ...SAMPLE_MEDIA_PLAYING, isPlaying: false };

const { album: _noAlbum, ...PLAYING_WITHOUT_ALBUM } = SAMPLE_MEDIA_PLAYING;

export const SAMPLE_MEDIA_LIVE: GalleryMedia = {
  ...PLAYING_WITHOUT_ALBUM,
  appName: 'Chrome',
  title: 'lofi hip hop radio - beats to relax/study to',
  artist: 'Lofi Girl',
  isLive: true,
  durationMs: 0,
  positionMs: 0,
};

export const SAMPLE_MEDIA_AD: GalleryMedia = {
  ...SAMPLE_MEDIA_PLAYING,
  title: 'Реклама',
  artist: 'Spotify Sponsor',
  isAd: true,
  controls: {
    play: true,
    pause: true,
    next: false,
    prev: false,
    seek: false,
    shuffle: false,
    repeat: false,
  },
};

export const SAMPLE_MEDIA_EMPTY: GalleryMedia = {
  sessionId: '',
  appName: '',
  title: '',
  artist: '',
  isPlaying: false,
  isAd: false,
  positionMs: 0,
  durationMs: 0,
  positionUpdatedAt: PAGE_LOADED_AT,
  playbackRate: 1,
  controls: {
    play: false,
    pause: false,
    next: false,
    prev: false,
    seek: false,
    shuffle: false,
    repeat: false,
  },
  shuffleActive: false,
  repeatMode: 'none',
  isLive: false,
  systemVolume: 0.5,
  isMuted: false,
};

export const SAMPLE_PANEL_SETTINGS: PanelSettings = {
  autoStart: true,
  monitor: 'Основной монитор (2560x1440)',
  screenSide: 'right',
  hotkey: 'Alt + Space',
  autoHideFullscreen: true,
  idleThresholdMinutes: 2,
  excludedApps: ['KeePassXC.exe', '1Password.exe'],
  lineThicknessPx: 4,
  lineHeightPercent: 50,
  colorStatusEnabled: true,
  showTrackOnLine: true,
  showTrackChangeNotification: false,
  focusSoundEnabled: true,
  reminderBreak90Min: true,
  reminderLeisure60Min: true,
  reminderNightWork: true,
  reminderEyeWater45Min: false,
  workHoursStart: '09:00',
  workHoursEnd: '19:00',
  quietHoursStart: '23:00',
  quietHoursEnd: '08:00',
  cooldown30Min: true,
};

export const SAMPLE_REMINDER_NOTICE: ReminderNotice = {
  id: 'rem-1',
  ruleId: 'break-90',
  message: 'Работаешь без перерыва уже 90 минут. Пора размяться и выпить воды.',
  timestamp: '18:30',
};

export const SAMPLE_HISTORY: HistoryDay[] = [
  { date: '03.11', dayName: 'Пн', totalHours: 6.2, workHours: 4.5, studyHours: 1.7, breaks: 4 },
  { date: '04.11', dayName: 'Вт', totalHours: 5.8, workHours: 4, studyHours: 1.8, breaks: 3 },
  { date: '05.11', dayName: 'Ср', totalHours: 7.4, workHours: 5.5, studyHours: 1.9, breaks: 5 },
  { date: '06.11', dayName: 'Чт', totalHours: 4.5, workHours: 3.2, studyHours: 1.3, breaks: 2 },
  { date: '07.11', dayName: 'Пт', totalHours: 6.9, workHours: 5, studyHours: 1.9, breaks: 4 },
  { date: '08.11', dayName: 'Сб', totalHours: 3.1, workHours: 2, studyHours: 1.1, breaks: 2 },
  { date: '09.11', dayName: 'Вс', totalHours: 5.3, workHours: 3.2, studyHours: 1.1, breaks: 2 },
];
