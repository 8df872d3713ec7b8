// The page's tabs: one record that the tab bar, the swipes and the content area all read. The
// ids and their order (tabIds.ts) are the buttons' order and the order swipes step through; each
// tab brings its button's title and icon and the view its content area shows, and each id that
// stands for a tab the view shown for it.
import { Bell, CloudSun, FolderDown, Music, Settings, Timer } from 'lucide-preact';
import type { ComponentType, JSX } from 'preact';
import type { DeferredComponent } from '../../lib/deferred';
import { MAIN_TAB_IDS, TAB_ALIASES, type MainTabId, type TabAlias, type TabId } from '../../tabIds';
import {
  HomeTab,
  NotesTimerTab,
  NotificationsPanel,
  PlayerTab,
  SettingsTab,
  ShelfTab,
  WeatherTab,
} from './tabViews';

export interface TabIconProps {
  size?: number | string;
  strokeWidth?: number | string;
  color?: string;
}

/** Four circles in a two-by-two grid, drawn like the other icons of the bar. */
function FourCircles({ size = 24, strokeWidth = 2, color = 'currentColor' }: TabIconProps) {
  return (
    <svg
      width={size}
      height={size}
      viewBox="0 0 24 24"
      fill="none"
      stroke={color}
      stroke-width={strokeWidth}
      stroke-linecap="round"
      stroke-linejoin="round"
      aria-hidden="true"
    >
      <circle cx="7" cy="7" r="3.5" />
      <circle cx="17" cy="7" r="3.5" />
      <circle cx="7" cy="17" r="3.5" />
      <circle cx="17" cy="17" r="3.5" />
    </svg>
  );
}

interface TabEntry {
  /** The button's tooltip. */
  title: string;
  Icon: ComponentType<TabIconProps>;
  View: ComponentType;
}

const ENTRIES: Readonly<Record<MainTabId, TabEntry>> = {
  home: { title: 'Главная', Icon: FourCircles, View: HomeTab },
  shelf: { title: 'Загрузки', Icon: FolderDown, View: ShelfTab },
  player: { title: 'Плеер', Icon: Music, View: PlayerTab },
  reminders: { title: 'Таймер', Icon: Timer, View: NotesTimerTab },
  notifications: { title: 'Уведомления', Icon: Bell, View: NotificationsPanel },
  weather: { title: 'Погода', Icon: CloudSun, View: WeatherTab },
  ai: { title: 'Настройки', Icon: Settings, View: SettingsTab },
};

/** What the content area shows for each other id that stands for a tab (null: nothing). */
const ALIAS_VIEWS: Readonly<Record<TabAlias, ComponentType | null>> = {
  today: HomeTab,
  automation: null,
  focus: NotesTimerTab,
  chat: SettingsTab,
};

export const TABS: readonly (TabEntry & { id: MainTabId })[] = MAIN_TAB_IDS.map((id) => ({
  id,
  ...ENTRIES[id],
}));

const ORDER: readonly TabId[] = MAIN_TAB_IDS;

/** What an id lights in the bar and shows in the content area. */
const SHOWN = new Map<string, { lit: MainTabId; View: ComponentType | null }>();
for (const tab of TABS) SHOWN.set(tab.id, { lit: tab.id, View: tab.View });
for (const alias of Object.keys(TAB_ALIASES) as TabAlias[])
  SHOWN.set(alias, { lit: TAB_ALIASES[alias], View: ALIAS_VIEWS[alias] });

/** The button an id lights up. */
export function highlightedTab(tab: TabId): TabId {
  return SHOWN.get(tab)?.lit ?? tab;
}

/** The view the content area shows for an id, or nothing. */
export function renderView(tab: TabId): JSX.Element | null {
  const View = SHOWN.get(tab)?.View;
  return View ? <View /> : null;
}

/** The way a newly shown tab's content moves as it enters: "left" starts it to the right of its place. */
export type SlideDirection = 'left' | 'right';

/** Forward in the order, or between two aliases (both outside it), slides left; backward slides right. */
export function slideDirection(from: TabId, to: TabId): SlideDirection {
  return ORDER.indexOf(to) >= ORDER.indexOf(from) ? 'left' : 'right';
}

/**
 * The tab a swipe of `dx` pixels leads to: leftward (negative) the next one, rightward the one
 * before; null past either end. An alias is before the first tab, so a leftward swipe on it goes
 * home and a rightward one nowhere.
 */
export function swipedTab(tab: TabId, dx: number): TabId | null {
  const i = ORDER.indexOf(tab);
  if (dx < 0 && i < ORDER.length - 1) return ORDER[i + 1];
  if (dx > 0 && i > 0) return ORDER[i - 1];
  return null;
}

/** The tabs' views that come as their own chunk, fetched after the first paint. */
const OFF_SCREEN_VIEWS = TABS.map((tab) => tab.View).filter(
  (View): View is DeferredComponent<object> => 'preload' in View,
);

/** Loads every tab's code; resolves when all have arrived (or failed, to be tried on use). */
export function preloadViews(): Promise<void> {
  return Promise.all(OFF_SCREEN_VIEWS.map((view) => view.preload())).then(() => {});
}

/** Starts the load once the frame that shows the first view has been drawn; the returned function calls it off. */
export function preloadAfterFirstPaint(): () => void {
  let frame = 0;
  let timer = 0;
  const load = () => {
    timer = window.setTimeout(() => void preloadViews(), 0);
  };
  if (typeof requestAnimationFrame === 'function') {
    frame = requestAnimationFrame(() => {
      frame = 0;
      load();
    });
  } else load();
  return () => {
    if (frame !== 0) cancelAnimationFrame(frame);
    window.clearTimeout(timer);
  };
}
