// A developer page of mock screens of another panel concept (a status line at the screen's
// edge that opens a side panel). Everything here is local page state: no command, event or
// request, except the live player wherever the player tab is shown.
import './gallery.css';
import { useCallback, useEffect, useRef, useState } from 'preact/hooks';
import { SAMPLE_STATS } from '../lib/dailyStats';
import { SAMPLE_AI_CONFIG, SAMPLE_CHAT } from '../lib/sideSamples';
import { ChatTab, type ChatState } from './ChatTab';
import { EdgeLine } from './EdgeLine';
import { EdgePanel, type PanelTab } from './EdgePanel';
import { FocusTab } from './FocusTab';
import { showAlert } from './format';
import { LineTab, type LineColour } from './LineTab';
import { OnboardingTab } from './OnboardingTab';
import { PlayerTabScreen, type PlayerState } from './PlayerTabScreen';
import {
  SAMPLE_FOCUS_IDLE,
  SAMPLE_FOCUS_RUNNING,
  SAMPLE_MEDIA_PLAYING,
  SAMPLE_PANEL_SETTINGS,
  SAMPLE_RECENT_FOCUS,
  SAMPLE_REMINDER_NOTICE,
} from './samples';
import { SettingsTab } from './SettingsTab';
import { TodayTab, type TodayState } from './TodayTab';
import { TokensTab } from './TokensTab';
import type {
  FocusSession,
  FocusStatus,
  GalleryAssistantConfig,
  GalleryChatMessage,
  GalleryMedia,
  GalleryStats,
  PanelSettings,
  ReminderNotice,
} from './types';

export type GalleryTab =
  | 'all-screens'
  | 'tokens'
  | 'line'
  | 'today'
  | 'focus'
  | 'player'
  | 'chat'
  | 'settings'
  | 'onboarding';

export const GALLERY_TABS: [GalleryTab, string][] = [
  ['all-screens', '1. Живая панель (340px)'],
  ['tokens', 'А0. Токены и UI'],
  ['line', 'А1. Линия'],
  ['today', 'А3. Сегодня'],
  ['focus', 'А4. Фокус'],
  ['player', 'А5. Плеер'],
  ['chat', 'А6. Чат'],
  ['settings', 'А7. Настройки'],
  ['onboarding', 'А9. Онбординг'],
];

export const REWRITE_MS = 1_200;
export const CANNED_ANSWER_MS = 1_500;
export const CONNECTION_TEST_MS = 1_000;
const REWRITTEN_SUMMARY =
  'Энергичный и четкий спринт: задачи выполнены без расфокуса, баланс работы и отдыха на высоте.';
const STREAMING_PLACEHOLDER = 'Анализирую данные за день...';
const CANNED_ANSWER =
  'Твоя продуктивность сегодня стабильна: 5 часов глубокой работы, минимум отвлечений и своевременные перерывы.';
const CHAT_TIME = '19:00';

const CONTINUOUS_MINUTES: Record<LineColour, number> = { green: 45, amber: 70, red: 95 };

export function DesignGallery() {
  const [galleryTab, setGalleryTab] = useState<GalleryTab>('all-screens');
  const [panelTab, setPanelTab] = useState<PanelTab>('today');
  const [stats, setStats] = useState<GalleryStats>(SAMPLE_STATS);
  const [focusSession, setFocusSession] = useState<FocusSession>(SAMPLE_FOCUS_RUNNING);
  const [media, setMedia] = useState<GalleryMedia>(SAMPLE_MEDIA_PLAYING);
  const [chat, setChat] = useState<GalleryChatMessage[]>(SAMPLE_CHAT);
  const [aiConfig, setAiConfig] = useState<GalleryAssistantConfig>(SAMPLE_AI_CONFIG);
  const [settings, setSettings] = useState<PanelSettings>(SAMPLE_PANEL_SETTINGS);
  const [reminder, setReminder] = useState<ReminderNotice | null>(SAMPLE_REMINDER_NOTICE);
  const [isPinned, setPinned] = useState(false);
  const [isTrackingPaused, setTrackingPaused] = useState(false);
  const [trackNoticeVisible, setTrackNoticeVisible] = useState(true);
  const [todayState, setTodayState] = useState<TodayState>('normal');
  const [focusState, setFocusState] = useState<FocusStatus>('running');
  const [playerState, setPlayerState] = useState<PlayerState>('playing');
  const [chatState, setChatState] = useState<ChatState>('connected');
  const [lineColour, setLineColour] = useState<LineColour>('green');

  // The one-shot timers; none outlives the gallery.
  const timers = useRef(new Set<number>());
  useEffect(() => () => timers.current.forEach((t) => window.clearTimeout(t)), []);
  const later = (ms: number, fn: () => void) => {
    const t = window.setTimeout(() => {
      timers.current.delete(t);
      fn();
    }, ms);
    timers.current.add(t);
  };

  const togglePause = () => setTrackingPaused((p) => !p);
  const setFocusStatus = (status: FocusStatus) => setFocusSession((s) => ({ ...s, status }));
  const closeTrackNotice = useCallback(() => setTrackNoticeVisible(false), []);

  const sendMessage = (text: string) => {
    const now = Date.now();
    const answerId = `m-${now + 1}`;
    setChat((list) => [
      ...list,
      { id: `m-${now}`, role: 'user', content: text, timestamp: CHAT_TIME },
      {
        id: answerId,
        role: 'assistant',
        content: STREAMING_PLACEHOLDER,
        timestamp: CHAT_TIME,
        isStreaming: true,
      },
    ]);
    later(CANNED_ANSWER_MS, () =>
      setChat((list) =>
        list.map((m) =>
          m.id === answerId ? { ...m, isStreaming: false, content: CANNED_ANSWER } : m,
        ),
      ),
    );
  };

  const panel = (
    <>
      <EdgeLine
        state={{
          isTrackingPaused,
          continuousWorkMinutes: CONTINUOUS_MINUTES[lineColour],
          focusProgressPercent: focusSession.status === 'running' ? 55 : 0,
          focusIsPaused: focusSession.status === 'paused',
          focusIsLastMinute: false,
          trackProgressPercent: 65,
          trackIsPlaying: media.isPlaying,
        }}
        onStartFocus={(minutes) => showAlert(`Фокус на ${minutes} мин`)}
        onTogglePauseTracking={togglePause}
      />
      <EdgePanel
        activeTab={panelTab}
        onTabChange={setPanelTab}
        isPinned={isPinned}
        onTogglePin={() => setPinned((p) => !p)}
        onCollapse={() => showAlert('Свернуть в линию')}
        isTrackingPaused={isTrackingPaused}
        onTogglePauseTracking={togglePause}
        stats={stats}
        focusSession={focusSession}
        recentFocusSessions={SAMPLE_RECENT_FOCUS}
        media={media}
        chatMessages={chat}
        aiConfig={aiConfig}
        settings={settings}
        activeReminder={reminder}
        onUpdateGoal={(hours, minutes, category) =>
          setStats((s) => ({
            ...s,
            goal: {
              id: 'g-new',
              hours,
              minutes,
              category: category as 'work',
              achievedSeconds: s.goal?.achievedSeconds ?? 0,
            },
          }))
        }
        onRewriteSummary={() => {
          setStats((s) => ({ ...s, summaryRewriting: true }));
          later(REWRITE_MS, () =>
            setStats((s) => ({ ...s, summaryRewriting: false, daySummary: REWRITTEN_SUMMARY })),
          );
        }}
        onStartFocus={(title, minutes) =>
          setFocusSession({
            id: 'f-live',
            taskTitle: title,
            targetMinutes: minutes,
            elapsedSeconds: 0,
            status: 'running',
            distractionsCount: 0,
            completedSessionsToday: 3,
            totalFocusedMinutesToday: 75,
          })
        }
        onPauseFocus={() => setFocusStatus('paused')}
        onResumeFocus={() => setFocusStatus('running')}
        onStopFocus={() => setFocusStatus('idle')}
        onConfirmEarlyStop={(minutes) => {
          showAlert(`Досрочно завершено. Засчитано ${minutes} мин.`);
          setFocusStatus('idle');
        }}
        onStartBreak={(minutes) =>
          setFocusSession({
            id: 'f-break',
            taskTitle: 'Перерыв',
            targetMinutes: minutes,
            elapsedSeconds: 0,
            status: 'break',
            distractionsCount: 0,
            completedSessionsToday: 4,
            totalFocusedMinutesToday: 100,
          })
        }
        onResetFocus={() => setFocusSession(SAMPLE_FOCUS_IDLE)}
        onPlayPause={() => setMedia((m) => ({ ...m, isPlaying: !m.isPlaying }))}
        onNext={() => showAlert('Следующий трек')}
        onSendMessage={sendMessage}
        onClearChat={() => setChat([])}
        onUpdateSettings={(changed) => setSettings((s) => ({ ...s, ...changed }))}
        onUpdateAIConfig={(changed) => setAiConfig((c) => ({ ...c, ...changed }))}
        onTestAIConnection={() => {
          setAiConfig((c) => ({ ...c, connectionStatus: 'loading' }));
          later(CONNECTION_TEST_MS, () =>
            setAiConfig((c) => ({ ...c, connectionStatus: 'success', lastPingSeconds: 0.6 })),
          );
        }}
        onExportCSV={() => showAlert('CSV файл выгружен в Загрузки')}
        onWipeData={() => showAlert('Все данные сброшены')}
        onDismissReminder={() => setReminder(null)}
        onSnoozeReminder={() => {
          setReminder(null);
          showAlert('Напоминание отложено на 15 минут.');
        }}
      />
    </>
  );

  let content;
  switch (galleryTab) {
    case 'tokens':
      content = <TokensTab />;
      break;
    case 'line':
      content = <LineTab lineColour={lineColour} onLineColour={setLineColour} />;
      break;
    case 'today':
      content = (
        <TodayTab
          state={todayState}
          onState={setTodayState}
          isPaused={isTrackingPaused}
          onTogglePause={togglePause}
        />
      );
      break;
    case 'focus':
      content = <FocusTab state={focusState} onState={setFocusState} />;
      break;
    case 'player':
      content = (
        <PlayerTabScreen
          state={playerState}
          onState={setPlayerState}
          onOpenPlayerTab={() => setPanelTab('player')}
          trackNoticeVisible={trackNoticeVisible}
          onCloseTrackNotice={closeTrackNotice}
        />
      );
      break;
    case 'chat':
      content = (
        <ChatTab
          state={chatState}
          onState={setChatState}
          onOpenSettings={() => setGalleryTab('settings')}
        />
      );
      break;
    case 'settings':
      content = <SettingsTab settings={settings} aiConfig={aiConfig} />;
      break;
    case 'onboarding':
      content = <OnboardingTab />;
      break;
    default:
      content = (
        <div data-testid="all-screens" className="gl-all-screens">
          <div className="gl-all-screens-caption">
            Интерактивная панель (340 px). Наведи мышь вправо или выбери вкладку:
          </div>
          {panel}
        </div>
      );
  }

  return (
    <div data-testid="design-gallery" data-tab={galleryTab} className="gl-gallery">
      <header className="gl-gallery-header">
        <span className="gl-gallery-title">Tessel UI Gallery (Dev Mode)</span>
        <span className="gl-gallery-badge">Спецификация Приложение А</span>
        <nav role="tablist" className="gl-gallery-tabs">
          {GALLERY_TABS.map(([id, label]) => (
            <button
              key={id}
              type="button"
              role="tab"
              aria-selected={id === galleryTab}
              onClick={() => setGalleryTab(id)}
              className="gl-gallery-tab"
            >
              {label}
            </button>
          ))}
        </nav>
      </header>
      <main className="gl-gallery-main">{content}</main>
    </div>
  );
}
