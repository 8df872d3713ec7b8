// The prototype's 340-pixel side panel: header, reminder strip, four tabs, the mini-player and
// the settings, history and first-run overlays.
import { ChevronsRight, Pin, Settings } from 'lucide-preact';
import { useState } from 'preact/hooks';
import { PlayerTab } from '../views/PlayerView';
import { ChatScreen, type ChatScreenProps } from './ChatScreen';
import { FocusScreen, type FocusScreenProps } from './FocusScreen';
import { HistoryScreen } from './HistoryScreen';
import { MiniPlayer } from './MiniPlayer';
import { OnboardingScreen } from './OnboardingScreen';
import { ReminderToast } from './ReminderToast';
import { SettingsScreen, type SettingsScreenProps } from './SettingsScreen';
import { TodayScreen, type TodayScreenProps } from './TodayScreen';
import { GalleryButton } from './pieces';
import type {
  FocusSession,
  GalleryAssistantConfig,
  GalleryChatMessage,
  GalleryMedia,
  GalleryStats,
  PanelSettings,
  RecentFocusSession,
  ReminderNotice,
} from './types';

export type PanelTab = 'today' | 'focus' | 'player' | 'chat';

export const PANEL_TABS: [PanelTab, string][] = [
  ['today', 'Сегодня'],
  ['focus', 'Фокус'],
  ['player', 'Плеер'],
  ['chat', 'Чат'],
];

/** The screens' own callbacks, handed on to them under the same names. */
type HandedOn = Pick<
  TodayScreenProps,
  | 'onUpdateGoal'
  | 'onRewriteSummary'
  | 'onRestartTracking'
  | 'onSelectCategory'
  | 'onToggleExcludeApp'
> &
  Pick<FocusScreenProps, 'onConfirmEarlyStop' | 'onStartBreak'> &
  Pick<ChatScreenProps, 'onSendMessage' | 'onStopStreaming' | 'onClearChat' | 'onRetryMessage'> &
  Pick<
    SettingsScreenProps,
    'onUpdateSettings' | 'onUpdateAIConfig' | 'onTestAIConnection' | 'onExportCSV' | 'onWipeData'
  >;

export interface EdgePanelProps extends HandedOn {
  activeTab: PanelTab;
  onTabChange?: (tab: PanelTab) => void;
  isPinned: boolean;
  onTogglePin?: () => void;
  onCollapse?: () => void;
  isTrackingPaused: boolean;
  onTogglePauseTracking?: () => void;
  stats: GalleryStats;
  focusSession: FocusSession;
  recentFocusSessions?: RecentFocusSession[];
  media: GalleryMedia;
  chatMessages: GalleryChatMessage[];
  aiConfig: GalleryAssistantConfig;
  settings: PanelSettings;
  activeReminder?: ReminderNotice | null;
  showOnboarding?: boolean;
  onCompleteOnboarding?: () => void;
  // Handed on to the screens under names of the panel.
  onStartFocus?: (title: string, minutes: number, remind: boolean) => void;
  onPauseFocus?: () => void;
  onResumeFocus?: () => void;
  onStopFocus?: () => void;
  onResetFocus?: () => void;
  onPlayPause?: () => void;
  onNext?: () => void;
  onPrev?: () => void;
  onSeek?: (positionMs: number) => void;
  onToggleMute?: () => void;
  onVolumeChange?: (fraction: number) => void;
  onDismissReminder?: () => void;
  onSnoozeReminder?: () => void;
}

export function EdgePanel(props: EdgePanelProps) {
  const {
    activeTab,
    onTabChange,
    isPinned,
    onTogglePin,
    onCollapse,
    isTrackingPaused,
    onTogglePauseTracking,
    stats,
    focusSession,
    recentFocusSessions = [],
    media,
    chatMessages,
    aiConfig,
    settings,
    activeReminder,
    showOnboarding = false,
    onCompleteOnboarding,
  } = props;
  const [settingsOpen, setSettingsOpen] = useState(false);
  const [historyOpen, setHistoryOpen] = useState(false);

  const focusRunning = focusSession?.status === 'running';

  let screen;
  switch (activeTab) {
    case 'focus':
      screen = (
        <FocusScreen
          session={focusSession}
          recentSessions={recentFocusSessions}
          onStart={props.onStartFocus}
          onPause={props.onPauseFocus}
          onResume={props.onResumeFocus}
          onStop={props.onStopFocus}
          onConfirmEarlyStop={props.onConfirmEarlyStop}
          onStartBreak={props.onStartBreak}
          onReset={props.onResetFocus}
        />
      );
      break;
    case 'player':
      // The live player reads the real media itself; what it is handed here it ignores.
      screen = (
        <PlayerTab
          media={media}
          onTogglePlayPause={props.onPlayPause}
          onNext={props.onNext}
          onPrev={props.onPrev}
          onSeek={props.onSeek}
          onToggleMute={props.onToggleMute}
          onVolumeChange={props.onVolumeChange}
        />
      );
      break;
    case 'chat':
      screen = (
        <ChatScreen
          messages={chatMessages}
          config={aiConfig}
          isConnected={aiConfig?.connectionStatus === 'success'}
          dailySummaryContext={stats?.daySummary}
          onSendMessage={props.onSendMessage}
          onStopStreaming={props.onStopStreaming}
          onClearChat={props.onClearChat}
          onRetryMessage={props.onRetryMessage}
          onOpenAISettings={() => setSettingsOpen(true)}
          onToggleIncludeSummary={(include) =>
            props.onUpdateAIConfig?.({ includeDailySummary: include })
          }
        />
      );
      break;
    default:
      screen = (
        <TodayScreen
          stats={stats}
          isPaused={isTrackingPaused}
          onTogglePauseTracking={onTogglePauseTracking}
          onUpdateGoal={props.onUpdateGoal}
          onRewriteSummary={props.onRewriteSummary}
          onRestartTracking={props.onRestartTracking}
          onSelectCategory={props.onSelectCategory}
          onToggleExcludeApp={props.onToggleExcludeApp}
        />
      );
  }

  return (
    <aside data-testid="edge-panel" className="gl-panel">
      <div className="gl-panel-header">
        <span className="gl-title">Tessel</span>
        {isTrackingPaused && <span className="gl-note">учёт на паузе</span>}
        <span className="gl-grow" />
        <GalleryButton
          variant="icon"
          active={isPinned}
          title={isPinned ? 'Открепить панель' : 'Закрепить панель'}
          aria-label={isPinned ? 'Открепить панель' : 'Закрепить панель'}
          icon={<Pin size={15} fill={isPinned ? 'currentColor' : 'none'} />}
          onClick={() => onTogglePin?.()}
        />
        <GalleryButton
          variant="icon"
          title="Настройки"
          aria-label="Настройки"
          icon={<Settings size={15} />}
          onClick={() => setSettingsOpen(true)}
        />
        <GalleryButton
          variant="icon"
          title="Свернуть"
          aria-label="Свернуть"
          icon={<ChevronsRight size={15} />}
          onClick={() => onCollapse?.()}
        />
      </div>

      <ReminderToast
        reminder={activeReminder}
        onDismiss={props.onDismissReminder}
        onSnooze15Min={props.onSnoozeReminder}
      />

      <div role="tablist" className="gl-panel-tabs">
        {PANEL_TABS.map(([id, label]) => {
          const active = id === activeTab;
          const dot = (id === 'focus' && focusRunning) || (id === 'player' && !!media?.isPlaying);
          return (
            <button
              key={id}
              type="button"
              role="tab"
              aria-selected={active}
              onClick={() => onTabChange?.(id)}
              className="gl-panel-tab"
            >
              {label}
              {dot && <span data-testid={`tab-dot-${id}`} className="gl-panel-tab-dot" />}
              {active && <span className="gl-panel-tab-mark" />}
            </button>
          );
        })}
      </div>

      <div data-testid="panel-content" className="gl-panel-content">
        {screen}
      </div>

      {activeTab !== 'player' && (
        <MiniPlayer
          media={media}
          onOpenPlayerTab={() => onTabChange?.('player')}
          onPlayPause={props.onPlayPause}
          onNext={props.onNext}
        />
      )}

      <SettingsScreen
        isOpen={settingsOpen}
        settings={settings}
        aiConfig={aiConfig}
        onClose={() => setSettingsOpen(false)}
        onUpdateSettings={props.onUpdateSettings}
        onUpdateAIConfig={props.onUpdateAIConfig}
        onTestAIConnection={props.onTestAIConnection}
        onOpenHistory={() => {
          setSettingsOpen(false);
          setHistoryOpen(true);
        }}
        onExportCSV={props.onExportCSV}
        onWipeData={props.onWipeData}
      />
      {historyOpen && (
        <div data-testid="history-overlay" className="gl-panel-history">
          <HistoryScreen onBack={() => setHistoryOpen(false)} />
        </div>
      )}
      {showOnboarding && (
        <OnboardingScreen
          onComplete={onCompleteOnboarding}
          onConnectAI={() => setSettingsOpen(true)}
        />
      )}
    </aside>
  );
}
