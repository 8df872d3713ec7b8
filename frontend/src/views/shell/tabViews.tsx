// The tabs' views, which the tab record (tabs.tsx) lists. The home view comes with the first
// script; the other tabs' code is fetched after the first paint, so a tab change finds it loaded.
import { deferred } from '../../lib/deferred';
import { useDayStore } from '../../stores/useDayStore';
import { HomeView } from '../HomeView';

const views = () => import('../offScreenViews');
export const PlayerTab = deferred(() => views().then((m) => m.PlayerTab));
export const NotesTimerTab = deferred(() => views().then((m) => m.NotesTimerTab));
export const ShelfTab = deferred(() => views().then((m) => m.ShelfTab));
export const WeatherTab = deferred(() => views().then((m) => m.WeatherTab));
export const SettingsTab = deferred(() => views().then((m) => m.SettingsTab));
export const NotificationsPanel = deferred(() => views().then((m) => m.NotificationsPanel));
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
export function HomeTab() {
  return <HomeView stats={useDayStore((s) => s.stats)} />;
}
