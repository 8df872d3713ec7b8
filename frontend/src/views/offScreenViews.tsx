// The tabs other than home, fetched together as one chunk after the first paint. Each tab's
// entry picks what its view shows from the page's stores.
import { resetDayStats, useDayStore } from '../stores/useDayStore';
import { useFocusTimerStore } from '../stores/useFocusTimerStore';
import { addToShelfCopy, launchShelfItem, removeFromShelfCopy } from '../stores/useShelfStore';
import { selectCity } from '../stores/useSideStore';
import { NotesTimerView } from './NotesTimerView';
import { ShelfView } from './ShelfView';
import { WeatherView } from './WeatherView';
import { WidgetSettings } from './WidgetSettings';

export { PlayerTab } from './PlayerView';
export { NotificationsPanel } from './NotificationsPanel';

export function NotesTimerTab() {
  const activeTimerSeconds = useFocusTimerStore((s) => s.activeTimerSeconds);
  const isTimerRunning = useFocusTimerStore((s) => s.isTimerRunning);
  const { toggle, setSeconds } = useFocusTimerStore.getState();
  return (
    <NotesTimerView
      activeTimerSeconds={activeTimerSeconds}
      isTimerRunning={isTimerRunning}
      onToggleTimer={toggle}
      onSetTimerSeconds={setSeconds}
    />
  );
}

export function ShelfTab() {
  return (
    <ShelfView
      onAddItem={addToShelfCopy}
      onRemoveItem={removeFromShelfCopy}
      onLaunchItem={launchShelfItem}
    />
  );
}

export function WeatherTab() {
  return <WeatherView onSelectCity={selectCity} />;
}

export function SettingsTab() {
  return <WidgetSettings stats={useDayStore((s) => s.stats)} onResetTrackerStats={resetDayStats} />;
}
