// The frame of the live widget: the black square with the drag strip, the tab bar and the
// shown view, its collapse to the pill and back, and the swipes between tabs.
import { ChevronDown, Moon } from 'lucide-preact';
import type { ComponentType, JSX } from 'preact';
import { useEffect, useRef, useState } from 'preact/hooks';
import { deferred } from '../lib/deferred';
import { useDayStore } from '../stores/useDayStore';
import { useFocusTimerStore } from '../stores/useFocusTimerStore';
import { useMediaStore } from '../stores/useMediaStore';
import { useNotificationStore } from '../stores/useNotificationStore';
import type { CollapseState, TabId, WidgetShellProps } from '../types';
import { HomeView } from './HomeView';
import { TabBar } from './TabBar';
import { TAB_ORDER } from './tabs';
import { SCALE_EVENT, fire, readStoredScale, roundHalfUp, scaleFromDetail } from './viewSupport';

export { TAB_ORDER };

export const COLLAPSE_MS = 240;
export const EXPAND_MS = 300;
const TOUCH_SWIPE_PX = 35;
const MOUSE_SWIPE_PX = 40;

// A press on these never starts a swipe: controls, the player's bars and the drag strip.
const NO_SWIPE = 'input, button, textarea, select, [role="slider"], [data-shell-drag-region]';

const SHELL_KEYFRAMES = [
  '@keyframes sL { from { opacity: 0; transform: translateX(24px) scale(0.98); } to { opacity: 1; transform: translateX(0) scale(1); } }',
  '@keyframes sR { from { opacity: 0; transform: translateX(-24px) scale(0.98); } to { opacity: 1; transform: translateX(0) scale(1); } }',
  '@keyframes fadeIn { from { opacity: 0; } to { opacity: 1; } }',
  '@keyframes watchExpand { from { opacity: 0; transform: scale(0.35); } to { opacity: 1; transform: scale(1); } }',
].join('\n');

const PILL_KEYFRAMES =
  '@keyframes pillPopIn { from { opacity: 0; transform: scale(0.65) translateY(4px); } to { opacity: 1; transform: scale(1) translateY(0); } }';

// The home view comes with the first script; the other tabs' code is fetched after the first
// paint, so a tab change finds it loaded.
const views = () => import('./offScreenViews');
const PlayerTab = deferred(() => views().then((m) => m.PlayerTab));
const NotesTimerTab = deferred(() => views().then((m) => m.NotesTimerTab));
const ShelfTab = deferred(() => views().then((m) => m.ShelfTab));
const WeatherTab = deferred(() => views().then((m) => m.WeatherTab));
const SettingsTab = deferred(() => views().then((m) => m.SettingsTab));
const NotificationsPanel = deferred(() => views().then((m) => m.NotificationsPanel));
const OFF_SCREEN_VIEWS = [PlayerTab, NotesTimerTab, ShelfTab, WeatherTab, SettingsTab, NotificationsPanel];

/** Loads every tab's code; resolves when all have arrived (or failed, to be tried on use). */
export function preloadViews(): Promise<void> {
  return Promise.all(OFF_SCREEN_VIEWS.map((view) => view.preload())).then(() => {});
}

function startsOnControl(target: EventTarget | null, selector: string): boolean {
  let node = target instanceof Node ? target : null;
  while (node && node.nodeType !== 1) node = node.parentNode;
  return node instanceof Element && node.closest(selector) !== null;
}

function Pill({ onExpand }: { onExpand: () => void }) {
  const [hover, setHover] = useState(false);
  // The entry animation holds the bar's transform while it fills; once it has played it is
  // dropped so that the hover stretch shows.
  const [popped, setPopped] = useState(false);
  return (
    <div
      data-testid="widget-pill"
      title="Развернуть Corvexa"
      onClick={onExpand}
      className="shell-pill-area"
    >
      <style>{PILL_KEYFRAMES}</style>
      <div
        onMouseEnter={() => setHover(true)}
        onMouseLeave={() => setHover(false)}
        onAnimationEnd={() => setPopped(true)}
        className="shell-pill"
        style={{
          background: hover ? '#1c1c1e' : '#000000',
          border: `1.5px solid ${hover ? 'rgba(255, 255, 255, 0.45)' : 'rgba(255, 255, 255, 0.28)'}`,
          animation: popped ? 'none' : 'pillPopIn 200ms cubic-bezier(0.16, 1, 0.3, 1) both',
          transform: hover ? 'scaleY(1.15)' : 'none',
        }}
      />
    </div>
  );
}

export function WidgetShell({ activeTab, onTabChange }: WidgetShellProps) {
  const cover = useMediaStore((s) => s.media.thumbnail);
  const isPlayingMusic = useMediaStore((s) => s.media.status === 'playing');
  const isTimerRunning = useFocusTimerStore((s) => s.isTimerRunning);
  const isDndActive = useNotificationStore((s) => s.dnd);
  const [collapse, setCollapse] = useState<CollapseState>('expanded');
  const [scale, setScale] = useState(readStoredScale);
  const scaleRef = useRef(scale);
  scaleRef.current = scale;
  const swipeStart = useRef<number | null>(null);
  const timers = useRef<number[]>([]);

  // Tab changes are noticed while rendering, so the new view is built fresh in the same pass.
  const tabs = useRef({ shown: activeTab, direction: 'left' as 'left' | 'right', key: 0 });
  if (activeTab !== tabs.current.shown) {
    const from = TAB_ORDER.indexOf(tabs.current.shown);
    const to = TAB_ORDER.indexOf(activeTab);
    tabs.current = { shown: activeTab, direction: to >= from ? 'left' : 'right', key: tabs.current.key + 1 };
  }

  useEffect(() => {
    // The one list of the shell's timers, cleared when the shell goes.
    const pending = timers.current;
    fire('set_widget_collapsed', { collapsed: false, scalePercent: scaleRef.current });
    // After the frame that shows the first view has been drawn.
    let frame = 0;
    if (typeof requestAnimationFrame === 'function') {
      frame = requestAnimationFrame(() => {
        frame = 0;
        later(0, () => void preloadViews());
      });
    } else later(0, () => void preloadViews());
    return () => {
      if (frame !== 0) cancelAnimationFrame(frame);
      pending.forEach((t) => window.clearTimeout(t));
    };
  }, []);

  useEffect(() => {
    const onScale = (e: Event) => {
      const next = scaleFromDetail((e as CustomEvent).detail);
      scaleRef.current = next;
      setScale(next);
      if (collapse === 'expanded') fire('update_widget_scale', { scalePercent: next });
    };
    window.addEventListener(SCALE_EVENT, onScale);
    return () => window.removeEventListener(SCALE_EVENT, onScale);
  }, [collapse]);

  const later = (ms: number, fn: () => void) => {
    timers.current.push(window.setTimeout(fn, ms));
  };

  const collapseWidget = () => {
    if (collapse !== 'expanded') return;
    setCollapse('collapsing');
    later(COLLAPSE_MS, () => {
      fire('set_widget_collapsed', { collapsed: true, scalePercent: scaleRef.current });
      setCollapse('collapsed');
    });
  };

  const expandWidget = () => {
    if (collapse !== 'collapsed') return;
    fire('set_widget_collapsed', { collapsed: false, scalePercent: scaleRef.current });
    setCollapse('expanding');
    later(EXPAND_MS, () => setCollapse('expanded'));
  };

  const step = (dx: number) => {
    const i = TAB_ORDER.indexOf(activeTab);
    if (dx < 0 && i < TAB_ORDER.length - 1) onTabChange(TAB_ORDER[i + 1]);
    else if (dx > 0 && i > 0) onTabChange(TAB_ORDER[i - 1]);
  };

  const onTouchStart = (e: JSX.TargetedTouchEvent<HTMLDivElement>) => {
    const touch = e.touches[0];
    swipeStart.current = startsOnControl(e.target, '[role="slider"]') || !touch ? null : touch.clientX;
  };
  const onTouchEnd = (e: JSX.TargetedTouchEvent<HTMLDivElement>) => {
    const touch = e.changedTouches[0];
    if (swipeStart.current === null || !touch) return;
    const dx = touch.clientX - swipeStart.current;
    swipeStart.current = null;
    if (Math.abs(dx) > TOUCH_SWIPE_PX) step(dx);
  };
  const onMouseDown = (e: JSX.TargetedMouseEvent<HTMLDivElement>) => {
    swipeStart.current = startsOnControl(e.target, NO_SWIPE) ? null : e.clientX;
  };
  const onMouseUp = (e: JSX.TargetedMouseEvent<HTMLDivElement>) => {
    if (swipeStart.current === null) return;
    const dx = e.clientX - swipeStart.current;
    swipeStart.current = null;
    if (Math.abs(dx) > MOUSE_SWIPE_PX) step(dx);
  };

  if (collapse === 'collapsed') return <Pill onExpand={expandWidget} />;

  const side = roundHalfUp((scale / 100) * 274);
  const radius = roundHalfUp((scale / 100) * 36);
  const collapsing = collapse === 'collapsing';
  const expanding = collapse === 'expanding';
  const fadeOut = collapsing ? { opacity: 0, transition: 'opacity 100ms' } : {};
  const fadeIn = expanding ? { opacity: 1, transition: 'opacity 220ms ease-out 120ms' } : { opacity: 1 };

  const squareStyle: JSX.CSSProperties = {
    width: `${side}px`,
    height: `${side}px`,
    borderRadius: `${radius}px`,
    transition: 'width 140ms ease, height 140ms ease, border-radius 140ms ease, background-color 240ms ease',
    ...(collapsing
      ? { transform: 'scale(0.12)', opacity: 0, transition: 'transform 240ms cubic-bezier(0.4, 0, 0.2, 1), opacity 200ms ease-in' }
      : {}),
    ...(expanding ? { animation: 'watchExpand 300ms cubic-bezier(0.16, 1, 0.3, 1) both' } : {}),
  };

  const contentStyle: JSX.CSSProperties = {
    animation: `${tabs.current.direction === 'left' ? 'sL' : 'sR'} 320ms cubic-bezier(0.25, 1, 0.4, 1) both`,
    ...(collapsing ? { opacity: 0, transform: 'scale(0.92)', transition: 'opacity 100ms, transform 200ms' } : {}),
    ...(expanding ? { opacity: 1, transition: 'opacity 220ms ease-out 120ms, transform 300ms cubic-bezier(0.16, 1, 0.3, 1)' } : {}),
  };

  const showsHome = activeTab === 'home' || activeTab === 'today';

  return (
    <div data-testid="widget-shell" data-collapse={collapse} className="shell-square" style={squareStyle}>
      <style>{SHELL_KEYFRAMES}</style>
      {activeTab === 'player' && <PlayerBackground cover={cover ?? undefined} radius={radius} />}

      <div
        data-shell-drag-region="true"
        data-testid="drag-strip"
        className="shell-drag-strip"
        style={fadeOut}
      >
        <button
          type="button"
          title="Свернуть"
          data-shell-drag-region="false"
          onClick={collapseWidget}
          className="shell-round-button shell-collapse"
        >
          <ChevronDown size={15} />
        </button>
      </div>

      <div data-shell-drag-region="false" className="shell-tabbar" style={{ ...fadeIn, ...fadeOut }}>
        <TabBar
          activeTab={activeTab}
          onTabChange={onTabChange}
          hasActiveTimer={isTimerRunning}
          isPlayingMusic={isPlayingMusic}
          scale={scale}
        />
      </div>

      <div
        key={tabs.current.key}
        data-testid="widget-content"
        onTouchStart={onTouchStart}
        onTouchEnd={onTouchEnd}
        onMouseDown={onMouseDown}
        onMouseUp={onMouseUp}
        className="shell-content"
        style={contentStyle}
      >
        {renderView(activeTab)}
      </div>

      {showsHome && (
        <button
          type="button"
          data-shell-drag-region="false"
          title={isDndActive ? 'Режим «Не беспокоить» активен' : 'Включить «Не беспокоить»'}
          onClick={() => useNotificationStore.getState().toggleDnd()}
          className="shell-round-button shell-dnd"
          style={{
            background: isDndActive ? '#AF52DE' : 'rgba(255, 255, 255, 0.1)',
            color: isDndActive ? '#FFFFFF' : 'rgba(255, 255, 255, 0.65)',
            ...fadeOut,
          }}
        >
          <Moon size={13} fill={isDndActive ? '#FFFFFF' : 'none'} />
        </button>
      )}
    </div>
  );
}

function PlayerBackground({ cover, radius }: { cover?: string; radius: number }) {
  const layer: JSX.CSSProperties = {
    borderRadius: `${radius}px`,
    overflow: 'hidden',
    pointerEvents: 'none',
    zIndex: 0,
    animation: 'fadeIn 280ms ease-out',
  };
  if (!cover) {
    return (
      <div
        data-testid="player-background"
        className="cover-layer"
        style={{ ...layer, background: 'linear-gradient(180deg, rgba(32,22,46,0.95) 0%, rgba(14,10,22,0.95) 100%)' }}
      />
    );
  }
  return (
    <div data-testid="player-background" className="cover-layer" style={layer}>
      <img
        src={cover}
        alt=""
        style={{
          position: 'absolute',
          top: 0,
          left: 0,
          width: '100%',
          height: '100%',
          objectFit: 'cover',
          transform: 'scale(1.35)',
          filter: 'blur(30px) saturate(1.6) brightness(0.42)',
          opacity: 0.95,
        }}
      />
      <div
        className="cover-layer"
        style={{
          background: 'linear-gradient(180deg, rgba(0,0,0,0.3) 0%, rgba(10,10,14,0.48) 50%, rgba(5,5,8,0.72) 100%)',
        }}
      />
    </div>
  );
}

/** The home tab comes with the first script: the day's rings. */
function HomeTab() {
  return <HomeView stats={useDayStore((s) => s.stats)} />;
}

// Aliases show their tab's view; automation lights home but shows nothing.
const TAB_VIEWS: Partial<Record<TabId, ComponentType>> = {
  home: HomeTab,
  today: HomeTab,
  player: PlayerTab,
  reminders: NotesTimerTab,
  focus: NotesTimerTab,
  shelf: ShelfTab,
  weather: WeatherTab,
  ai: SettingsTab,
  chat: SettingsTab,
  notifications: NotificationsPanel,
};

function renderView(tab: TabId): JSX.Element | null {
  const View = TAB_VIEWS[tab];
  return View ? <View /> : null;
}
