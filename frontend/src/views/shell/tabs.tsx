// The page's tabs: one record that the tab bar, the swipes and the content area all read. Its
// order is the buttons' order and the order swipes step through; each tab brings its button's
// title and icon, the view its content area shows, and the other ids that stand for it.
import { Bell, CloudSun, FolderDown, Music, Settings, Timer } from 'lucide-preact';
import type { ComponentType, JSX } from 'preact';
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
  id: string;
  /** The button's tooltip. */
  title: string;
  Icon: ComponentType<TabIconProps>;
  View: ComponentType;
  /** Other ids that light this tab's button, each with what the content area shows for it (null: nothing). */
  aliases?: Readonly<Record<string, ComponentType | null>>;
}

export const TABS = [
  {
    id: 'home',
    title: 'Главная',
    Icon: FourCircles,
    View: HomeTab,
    aliases: { today: HomeTab, automation: null },
  },
  { id: 'shelf', title: 'Загрузки', Icon: FolderDown, View: ShelfTab },
  { id: 'player', title: 'Плеер', Icon: Music, View: PlayerTab },
  {
    id: 'reminders',
    title: 'Таймер',
    Icon: Timer,
    View: NotesTimerTab,
    aliases: { focus: NotesTimerTab },
  },
  { id: 'notifications', title: 'Уведомления', Icon: Bell, View: NotificationsPanel },
  { id: 'weather', title: 'Погода', Icon: CloudSun, View: WeatherTab },
  {
    id: 'ai',
    title: 'Настройки',
    Icon: Settings,
    View: SettingsTab,
    aliases: { chat: SettingsTab },
  },
] as const satisfies readonly TabEntry[];

type Tab = (typeof TABS)[number];
type AliasOf<T> = T extends { aliases: infer A } ? Extract<keyof A, string> : never;

/** A tab with a button of its own. */
export type MainTabId = Tab['id'];
/** A tab, or another id that stands for one (today, focus, chat, automation). */
export type TabId = MainTabId | AliasOf<Tab>;

const ORDER: readonly TabId[] = TABS.map((tab) => tab.id);

/** What an id lights in the bar and shows in the content area. */
const SHOWN = new Map<string, { lit: MainTabId; View: ComponentType | null }>();
for (const tab of TABS) {
  SHOWN.set(tab.id, { lit: tab.id, View: tab.View });
  const aliases: Readonly<Record<string, ComponentType | null>> =
    'aliases' in tab ? tab.aliases : {};
  for (const [alias, View] of Object.entries(aliases)) SHOWN.set(alias, { lit: tab.id, View });
}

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
