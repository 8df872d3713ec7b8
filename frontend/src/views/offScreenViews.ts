// The tabs other than home, fetched together as one chunk after the first paint.
export { PlayerTab } from './PlayerView';
export { NotesTimerView } from './NotesTimerView';
export { ShelfView } from './ShelfView';
export { WeatherView } from './WeatherView';
export { WidgetSettings } from './WidgetSettings';
export { NotificationsPanel } from './NotificationsPanel';
