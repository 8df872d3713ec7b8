// What the content area shows for each tab. The home view comes with the first script; the
// other tabs' code is fetched after the first paint, so a tab change finds it loaded.
import type { ComponentType, JSX } from 'preact';
import { deferred } from '../../lib/deferred';
import { useDayStore } from '../../stores/useDayStore';
import type { TabId } from '../../types';
import { HomeView } from '../HomeView';

const views = () => import('../offScreenViews');
const PlayerTab = deferred(() => views().then((m) => m.PlayerTab));
const NotesTimerTab = deferred(() => views().then((m) => m.NotesTimerTab));
const ShelfTab = deferred(() => views().then((m) => m.ShelfTab));
const WeatherTab = deferred(() => views().then((m) => m.WeatherTab));
const SettingsTab = deferred(() => views().then((m) => m.SettingsTab));
const NotificationsPanel = deferred(() => views().then((m) => m.NotificationsPanel));
const OFF_SCREEN_VIEWS = [
  PlayerTab,
  NotesTimerTab,
  ShelfTab,
  WeatherTab,
  SettingsTab,
  NotificationsPanel,
];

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

export function renderView(tab: TabId): JSX.Element | null {
  const View = TAB_VIEWS[tab];
  return View ? <View /> : null;
}
