// The tabs' views, which the tab record (tabs.tsx) lists. The home view comes with the first
// script; the other tabs' code is fetched after the first paint (the record's preload), so a tab
// change finds it loaded.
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

/** The home tab comes with the first script: the day's rings. */
export function HomeTab() {
  return <HomeView stats={useDayStore((s) => s.stats)} />;
}
