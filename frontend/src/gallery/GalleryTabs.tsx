// The gallery's tabs beside the interactive panel: the design tokens, the line's states and
// each mock screen in all of its states.
import type { ComponentChildren, JSX } from 'preact';
import { SAMPLE_AI_CONFIG, SAMPLE_CHAT } from '../lib/sideSamples';
import { SAMPLE_STATS } from '../lib/dailyStats';
import { PlayerTab } from '../views/PlayerView';
import { ChatScreen } from './ChatScreen';
import { pausedLook } from './EdgeLine';
import { FocusScreen } from './FocusScreen';
import { showAlert } from './format';
import { HistoryScreen } from './HistoryScreen';
import { MiniPlayer } from './MiniPlayer';
import { OnboardingScreen } from './OnboardingScreen';
import { SettingsScreen } from './SettingsScreen';
import { TodayScreen } from './TodayScreen';
import { TrackToast } from './TrackToast';
import { GalleryButton, GalleryCard, GalleryChip } from './pieces';
import {
  SAMPLE_EMPTY_STATS,
  SAMPLE_FOCUS_BREAK,
  SAMPLE_FOCUS_DONE,
  SAMPLE_FOCUS_IDLE,
  SAMPLE_FOCUS_PAUSED,
  SAMPLE_FOCUS_RUNNING,
  SAMPLE_MEDIA_EMPTY,
  SAMPLE_MEDIA_PLAYING,
  SAMPLE_RECENT_FOCUS,
} from './samples';
import type { FocusSession, FocusStatus, GalleryAssistantConfig, GalleryChatMessage, GalleryStats, PanelSettings } from './types';

export type LineColour = 'green' | 'amber' | 'red';
export type TodayState = 'normal' | 'completed-goal' | 'empty' | 'loading' | 'error';
export type PlayerState = 'playing' | 'paused' | 'live' | 'ad' | 'empty' | 'error';
export type ChatState = 'connected' | 'empty' | 'error' | 'disconnected';

const TAB_PAGE: JSX.CSSProperties = { padding: '32px', display: 'flex', flexDirection: 'column', gap: 'var(--space-20)' };
const HEADING: JSX.CSSProperties = { fontSize: 'var(--font-22)', fontWeight: 600 };
const CAPTION: JSX.CSSProperties = { fontSize: 'var(--font-11)', letterSpacing: '1px', color: 'var(--fg-60)' };

/** A black box of the given size that holds one mock screen and its overlays. */
function ScreenBox({ width = 340, height, children, padded = true }: { width?: number; height?: number; children: ComponentChildren; padded?: boolean }) {
  return (
    <div
      style={{
        position: 'relative',
        width: `${width}px`,
        height: height ? `${height}px` : undefined,
        flexShrink: 0,
        background: '#000000',
        border: '1px solid var(--fg-15)',
        borderRadius: 'var(--radius-14)',
        overflow: height ? 'hidden' : 'visible',
        display: 'flex',
        flexDirection: 'column',
      }}
    >
      <div style={{ flex: 1, minHeight: 0, overflowY: height ? 'auto' : 'visible', padding: padded ? 'var(--space-16)' : 0 }}>{children}</div>
    </div>
  );
}

function StateChips<T extends string>({ states, value, onChange }: { states: T[]; value: T; onChange: (state: T) => void }) {
  return (
    <div style={{ display: 'flex', flexWrap: 'wrap', gap: 'var(--space-6)' }}>
      {states.map((s) => (
        <GalleryChip key={s} active={s === value} onClick={() => onChange(s)}>
          {s.toUpperCase()}
        </GalleryChip>
      ))}
    </div>
  );
}

// ---- А0: tokens ----

const SWATCHES: [string, string, string][] = [
  ['--fg', '#FFFFFF', '100% белый'],
  ['--fg-80', 'rgba(255,255,255,0.8)', '80% прозрачности'],
  ['--fg-60', 'rgba(255,255,255,0.6)', '60% прозрачности'],
  ['--fg-40', 'rgba(255,255,255,0.4)', '40% прозрачности'],
  ['--fg-25', 'rgba(255,255,255,0.25)', '25% прозрачности'],
  ['--fg-15', 'rgba(255,255,255,0.15)', '15% прозрачности'],
  ['--fg-08', 'rgba(255,255,255,0.08)', '8% прозрачности'],
  ['--bg', '#000000', '100% чёрный фон'],
];

const STATUS_SWATCHES: [string, string][] = [
  ['var(--status-green)', '#22C55E (< 60 мин)'],
  ['var(--status-amber)', '#F59E0B (60–90 мин)'],
  ['var(--status-red)', '#EF4444 (> 90 мин)'],
];

const TYPE_SCALE: [string, string][] = [
  ['var(--font-48)', '48 px — 5 ч 20 мин (крупные цифры, tabular-nums)'],
  ['var(--font-22)', '22 px — Заголовок трека / экрана'],
  ['var(--font-15)', '15 px — Основной текст, названия приложений, вкладки'],
  ['var(--font-13)', '13 px — Вторичный текст, таймстампы, подписи времени'],
  ['var(--font-12)', '12 px — Мелкий текст, источник трека, статус'],
  ['var(--font-11)', '11 px — Подписи вкладок, артист в мини-плеере'],
];

export function TokensTab() {
  return (
    <div style={TAB_PAGE}>
      <div style={HEADING}>А0. Дизайн-токены (Monochrome Pure B&W)</div>
      <GalleryCard style={{ display: 'flex', flexDirection: 'column', gap: 'var(--space-16)' }}>
        <div style={{ fontSize: 'var(--font-15)', fontWeight: 600 }}>Палитра полутонов:</div>
        <div style={{ display: 'grid', gridTemplateColumns: 'repeat(auto-fill, minmax(120px, 1fr))', gap: 'var(--space-12)' }}>
          {SWATCHES.map(([name, value, note]) => (
            <div key={name} data-testid="swatch" style={{ display: 'flex', flexDirection: 'column', gap: 'var(--space-4)' }}>
              <div style={{ height: '44px', borderRadius: 'var(--radius-8)', background: `var(${name})`, border: '1px solid var(--fg-15)' }} />
              <div style={{ fontSize: 'var(--font-12)', fontWeight: 600 }}>{name}</div>
              <div style={{ fontSize: 'var(--font-11)', color: 'var(--fg-60)' }}>{value}</div>
              <div style={{ fontSize: 'var(--font-11)', color: 'var(--fg-40)' }}>{note}</div>
            </div>
          ))}
        </div>
        <hr style={{ border: 'none', borderTop: '1px solid var(--fg-15)' }} />
        <div style={{ fontSize: 'var(--font-13)' }}>Исключение: статусные цвета линии (А1):</div>
        <div style={{ display: 'flex', flexWrap: 'wrap', gap: 'var(--space-16)' }}>
          {STATUS_SWATCHES.map(([colour, label]) => (
            <div key={label} style={{ display: 'flex', alignItems: 'center', gap: 'var(--space-6)', fontSize: 'var(--font-12)' }}>
              <span style={{ width: '10px', height: '10px', borderRadius: '50%', background: colour }} />
              {label}
            </div>
          ))}
        </div>
      </GalleryCard>
      <GalleryCard style={{ display: 'flex', flexDirection: 'column', gap: 'var(--space-12)' }}>
        <div style={{ fontSize: 'var(--font-15)', fontWeight: 600 }}>Типографика (Segoe UI Variable):</div>
        {TYPE_SCALE.map(([size, text]) => (
          <div key={text} className="tabular-nums" style={{ fontSize: size, lineHeight: 1.2 }}>
            {text}
          </div>
        ))}
      </GalleryCard>
      <GalleryCard style={{ display: 'flex', flexDirection: 'column', gap: 'var(--space-12)' }}>
        <div style={{ fontSize: 'var(--font-15)', fontWeight: 600 }}>Кнопки и чипы:</div>
        <div style={{ display: 'flex', flexWrap: 'wrap', alignItems: 'center', gap: 'var(--space-12)' }}>
          <GalleryButton variant="primary">Основная кнопка (40px)</GalleryButton>
          <GalleryButton>Вторичная кнопка</GalleryButton>
          <GalleryChip>Чип 25 мин</GalleryChip>
          <GalleryChip active>Активный чип</GalleryChip>
          <div data-placeholder="true" style={{ width: '120px', height: '32px', borderRadius: 'var(--radius-8)', background: 'var(--fg-08)', animation: 'skeleton-shimmer 1.6s ease-in-out infinite' }} />
        </div>
      </GalleryCard>
    </div>
  );
}

// ---- А1: line ----

const LINE_BUTTONS: [LineColour, string][] = [
  ['green', 'Зеленый (< 60 мин)'],
  ['amber', 'Янтарный (60-90 мин)'],
  ['red', 'Красный (> 90 мин)'],
];

function LineSample({ caption, border, children, dashed = false }: { caption: string; border: string; children?: ComponentChildren; dashed?: boolean }) {
  return (
    <div style={{ display: 'flex', flexDirection: 'column', gap: 'var(--space-8)', width: '220px' }}>
      <div style={{ fontSize: 'var(--font-12)', color: 'var(--fg-60)' }}>{caption}</div>
      <div style={{ height: '160px', background: '#000000', border: '1px solid var(--fg-15)', borderRadius: 'var(--radius-10)', display: 'flex', alignItems: 'center', justifyContent: 'center' }}>
        <div
          style={{
            position: 'relative',
            width: '4px',
            height: '120px',
            borderRadius: '2px',
            overflow: 'hidden',
            border: `1px solid ${border}`,
            background: '#000000',
            ...pausedLook(dashed),
          }}
        >
          {children}
        </div>
      </div>
    </div>
  );
}

export function LineTab({ lineColour, onLineColour }: { lineColour: LineColour; onLineColour: (c: LineColour) => void }) {
  return (
    <div style={TAB_PAGE}>
      <div style={HEADING}>А1. Состояния линии (окно 6x(50% экрана))</div>
      <div style={{ display: 'flex', flexWrap: 'wrap', gap: 'var(--space-8)' }}>
        {LINE_BUTTONS.map(([colour, label]) => (
          <GalleryButton key={colour} variant={colour === lineColour ? 'primary' : 'secondary'} onClick={() => onLineColour(colour)}>
            {label}
          </GalleryButton>
        ))}
      </div>
      <div style={{ display: 'flex', flexWrap: 'wrap', gap: 'var(--space-24)' }}>
        <LineSample caption="1. Индикатор фокуса (заполняется сверху вниз):" border="var(--status-green)">
          <div style={{ position: 'absolute', top: 0, left: 0, width: '2px', height: '65%', background: '#FFFFFF' }} />
        </LineSample>
        <LineSample caption="2. Индикатор трека (нижние 18%, снизу вверх):" border="var(--status-amber)">
          <div style={{ position: 'absolute', bottom: 0, left: 0, width: '2px', height: '18%', background: 'var(--fg-25)' }}>
            <div style={{ position: 'absolute', bottom: 0, left: 0, width: '100%', height: '60%', background: '#FFFFFF' }} />
          </div>
        </LineSample>
        <LineSample caption="3. Пауза учёта (пунктир с разрывами 6 px):" border="var(--status-red)" dashed />
      </div>
    </div>
  );
}

// ---- А3: today ----

const TODAY_STATES: TodayState[] = ['normal', 'completed-goal', 'empty', 'loading', 'error'];

export function todaySample(state: TodayState): GalleryStats {
  if (state === 'empty') return SAMPLE_EMPTY_STATS;
  if (state === 'completed-goal') return { ...SAMPLE_STATS, goal: { ...SAMPLE_STATS.goal, achievedSeconds: 10_800 } };
  return SAMPLE_STATS;
}

export function TodayTab(props: { state: TodayState; onState: (s: TodayState) => void; isPaused: boolean; onTogglePause: () => void }) {
  return (
    <div style={TAB_PAGE}>
      <div style={HEADING}>А3. Вкладка «Сегодня» — все состояния</div>
      <div style={{ display: 'flex', flexWrap: 'wrap', gap: 'var(--space-6)' }}>
        {TODAY_STATES.map((s) => (
          <GalleryChip key={s} active={s === props.state} onClick={() => props.onState(s)}>
            {s}
          </GalleryChip>
        ))}
      </div>
      <ScreenBox>
        <TodayScreen
          key={props.state}
          stats={todaySample(props.state)}
          isLoading={props.state === 'loading'}
          hasTrackingError={props.state === 'error'}
          isPaused={props.isPaused}
          onTogglePauseTracking={props.onTogglePause}
          onRestartTracking={() => props.onState('normal')}
        />
      </ScreenBox>
    </div>
  );
}

// ---- А4: focus ----

const FOCUS_STATES: FocusStatus[] = ['idle', 'running', 'paused', 'completed', 'break'];

export const FOCUS_SAMPLES: Record<FocusStatus, FocusSession> = {
  idle: SAMPLE_FOCUS_IDLE,
  running: SAMPLE_FOCUS_RUNNING,
  paused: SAMPLE_FOCUS_PAUSED,
  completed: SAMPLE_FOCUS_DONE,
  break: SAMPLE_FOCUS_BREAK,
};

export function FocusTab({ state, onState }: { state: FocusStatus; onState: (s: FocusStatus) => void }) {
  return (
    <div style={TAB_PAGE}>
      <div style={HEADING}>А4. Вкладка «Фокус» — 5 состояний</div>
      <StateChips states={FOCUS_STATES} value={state} onChange={onState} />
      <ScreenBox>
        <FocusScreen
          session={FOCUS_SAMPLES[state]}
          recentSessions={SAMPLE_RECENT_FOCUS}
          onStart={(title, minutes) => showAlert(`Старт ${title} на ${minutes} мин`)}
          onPause={() => onState('paused')}
          onResume={() => onState('running')}
          onStop={() => onState('idle')}
          onStartBreak={() => onState('break')}
          onReset={() => onState('idle')}
          onConfirmEarlyStop={(minutes) => showAlert(`Завершено досрочно: ${minutes} мин`)}
        />
      </ScreenBox>
    </div>
  );
}

// ---- А5: player ----

const PLAYER_STATES: PlayerState[] = ['playing', 'paused', 'live', 'ad', 'empty', 'error'];

export function PlayerTabScreen(props: {
  state: PlayerState;
  onState: (s: PlayerState) => void;
  onOpenPlayerTab: () => void;
  trackNoticeVisible: boolean;
  onCloseTrackNotice: () => void;
}) {
  return (
    <div style={TAB_PAGE}>
      <div style={HEADING}>А5. Плеер и мини-плеер — все состояния</div>
      <StateChips states={PLAYER_STATES} value={props.state} onChange={props.onState} />
      <div style={{ display: 'flex', flexWrap: 'wrap', gap: 'var(--space-24)', alignItems: 'flex-start' }}>
        <div style={{ display: 'flex', flexDirection: 'column', gap: 'var(--space-8)' }}>
          <div style={CAPTION}>ПОЛНЫЙ ЭКРАН ВКЛАДКИ:</div>
          <ScreenBox height={300}>
            <PlayerTab />
          </ScreenBox>
        </div>
        <div style={{ display: 'flex', flexDirection: 'column', gap: 'var(--space-8)' }}>
          <div style={CAPTION}>ПОДВАЛ МИНИ-ПЛЕЕР (64 px):</div>
          <ScreenBox padded={false}>
            <MiniPlayer
              media={props.state === 'empty' ? SAMPLE_MEDIA_EMPTY : SAMPLE_MEDIA_PLAYING}
              onPlayPause={() => showAlert('Play/Pause mini')}
              onNext={() => showAlert('Next mini')}
              onOpenPlayerTab={props.onOpenPlayerTab}
            />
          </ScreenBox>
          <div style={{ ...CAPTION, marginTop: 'var(--space-16)' }}>УВЕДОМЛЕНИЕ О СМЕНЕ ТРЕКА (300x64):</div>
          <TrackToast media={SAMPLE_MEDIA_PLAYING} isVisible={props.trackNoticeVisible} onClose={props.onCloseTrackNotice} />
        </div>
      </div>
    </div>
  );
}

// ---- А6: chat ----

const CHAT_STATES: ChatState[] = ['connected', 'empty', 'error', 'disconnected'];

export const FAILED_ANSWER: GalleryChatMessage = {
  id: 'err-1',
  role: 'assistant',
  content: '',
  timestamp: '19:05',
  error: true,
  errorMessage: 'Превышен лимит запросов API или неверный ключ',
};

export function chatSample(state: ChatState): GalleryChatMessage[] {
  if (state === 'empty') return [];
  if (state === 'error') return [...SAMPLE_CHAT, FAILED_ANSWER];
  return SAMPLE_CHAT;
}

export function ChatTab({ state, onState, onOpenSettings }: { state: ChatState; onState: (s: ChatState) => void; onOpenSettings: () => void }) {
  const disconnected = state === 'disconnected';
  return (
    <div style={TAB_PAGE}>
      <div style={HEADING}>А6. Вкладка «Чат» — все состояния</div>
      <StateChips states={CHAT_STATES} value={state} onChange={onState} />
      <ScreenBox height={600}>
        <ChatScreen
          messages={chatSample(state)}
          config={{ ...SAMPLE_AI_CONFIG, connectionStatus: disconnected ? 'idle' : 'success' }}
          isConnected={!disconnected}
          dailySummaryContext="Активное время сегодня: 5 ч 20 мин. Работа 3 ч 15 мин."
          onSendMessage={(text) => showAlert(`Отправка: ${text}`)}
          onRetryMessage={() => showAlert('Повтор запроса')}
          onOpenAISettings={onOpenSettings}
        />
      </ScreenBox>
    </div>
  );
}

// ---- А7: settings and history ----

export function SettingsTab({ settings, aiConfig }: { settings: PanelSettings; aiConfig: GalleryAssistantConfig }) {
  return (
    <div style={{ ...TAB_PAGE, flexDirection: 'row', flexWrap: 'wrap', alignItems: 'flex-start' }}>
      <ScreenBox height={640} padded={false}>
        <SettingsScreen
          isOpen
          settings={settings}
          aiConfig={aiConfig}
          onTestAIConnection={() => showAlert('Тест соединения')}
          onExportCSV={() => showAlert('Экспорт CSV')}
          onWipeData={() => showAlert('Данные очищены')}
        />
      </ScreenBox>
      <ScreenBox height={640} padded={false}>
        <HistoryScreen />
      </ScreenBox>
    </div>
  );
}

// ---- А9: first run ----

export function OnboardingTab() {
  return (
    <div style={TAB_PAGE}>
      <div style={HEADING}>А9. Первый запуск (3-slide Onboarding)</div>
      <ScreenBox height={480} padded={false}>
        <OnboardingScreen
          onComplete={() => showAlert('Онбординг завершен. Панель сворачивается в линию с подсказкой «Я здесь».')}
          onConnectAI={() => showAlert('Переход к настройкам ИИ')}
        />
      </ScreenBox>
    </div>
  );
}
