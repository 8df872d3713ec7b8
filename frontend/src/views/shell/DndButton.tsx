import { Moon } from 'lucide-preact';
import type { JSX } from 'preact';
import { useNotificationStore } from '../../stores/useNotificationStore';

/** The home tab's do-not-disturb switch in the square's bottom-left corner. */
export function DndButton({ style }: { style: JSX.CSSProperties }) {
  const isDndActive = useNotificationStore((s) => s.dnd);
  return (
    <button
      type="button"
      data-shell-drag-region="false"
      title={isDndActive ? 'Режим «Не беспокоить» активен' : 'Включить «Не беспокоить»'}
      onClick={() => useNotificationStore.getState().toggleDnd()}
      className="shell-round-button shell-dnd"
      style={{
        background: isDndActive ? '#AF52DE' : 'rgba(255, 255, 255, 0.1)',
        color: isDndActive ? '#FFFFFF' : 'rgba(255, 255, 255, 0.65)',
        ...style,
      }}
    >
      <Moon size={13} fill={isDndActive ? '#FFFFFF' : 'none'} />
    </button>
  );
}
