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

export const PANEL_WIDTH_PX = 340;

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
    <aside
      data-testid="edge-panel"
      style={{
        position: 'fixed',
        top: 0,
        right: 0,
        width: `${PANEL_WIDTH_PX}px`,
        height: '100%',
        zIndex: 9000,
        background: '#000000',
        borderLeft: '1px solid var(--fg-15)',
        borderRadius: 'var(--radius-14) 0 0 var(--radius-14)',
        boxShadow: '-12px 0 40px rgba(0,0,0,0.6)',
        display: 'flex',
        flexDirection: 'column',
        overflow: 'hidden',
        color: 'var(--fg)',
      }}
    >
      <div
        style={{
          height: '52px',
          flexShrink: 0,
          display: 'flex',
          alignItems: 'center',
          gap: 'var(--space-8)',
          padding: '0 var(--space-12) 0 var(--space-16)',
          borderBottom: '1px solid var(--fg-08)',
        }}
      >
        <span style={{ fontSize: 'var(--font-15)', fontWeight: 600 }}>Tessel</span>
        {isTrackingPaused && (
          <span style={{ fontSize: 'var(--font-11)', color: 'var(--fg-40)' }}>учёт на паузе</span>
        )}
        <span style={{ flex: 1 }} />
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

      <div
        role="tablist"
        style={{
          height: '56px',
          flexShrink: 0,
          display: 'flex',
          borderBottom: '1px solid var(--fg-08)',
        }}
      >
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
              style={{
                position: 'relative',
                flex: 1,
                border: 'none',
                background: 'transparent',
                cursor: 'pointer',
                display: 'flex',
                alignItems: 'center',
                justifyContent: 'center',
                gap: 'var(--space-6)',
                fontSize: 'var(--font-13)',
                fontWeight: active ? 600 : 500,
                color: active ? 'var(--fg)' : 'var(--fg-60)',
              }}
            >
              {label}
              {dot && (
                <span
                  data-testid={`tab-dot-${id}`}
                  style={{
                    width: '6px',
                    height: '6px',
                    borderRadius: '50%',
                    background: 'var(--fg)',
                  }}
                />
              )}
              {active && (
                <span
                  style={{
                    position: 'absolute',
                    left: '12px',
                    right: '12px',
                    bottom: 0,
                    height: '2px',
                    background: 'var(--fg)',
                    borderRadius: 'var(--radius-full)',
                  }}
                />
              )}
            </button>
          );
        })}
      </div>

      <div
        data-testid="panel-content"
        style={{ flex: 1, minHeight: 0, overflowY: 'auto', padding: 'var(--space-16)' }}
      >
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
        <div
          data-testid="history-overlay"
          style={{
            position: 'absolute',
            inset: 0,
            zIndex: 55,
            background: '#000000',
            animation: 'slideInRight 200ms var(--ease-out)',
          }}
        >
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
