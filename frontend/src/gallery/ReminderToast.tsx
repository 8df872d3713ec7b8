// The reminder strip that drops in under the prototype panel's header.
import { Bell } from 'lucide-preact';
import type { ReminderNotice } from './types';

export interface ReminderToastProps {
  reminder?: ReminderNotice | null;
  onDismiss?: () => void;
  onSnooze15Min?: () => void;
}

export function ReminderToast({ reminder, onDismiss, onSnooze15Min }: ReminderToastProps) {
  if (!reminder) return null;
  return (
    <div data-testid="reminder-toast" role="status" className="gl-reminder">
      <Bell size={16} class="gl-reminder-bell" />
      <div className="gl-reminder-text">{reminder.message}</div>
      <button
        type="button"
        onClick={() => onDismiss?.()}
        className="gl-reminder-button gl-reminder-ok"
      >
        Ок
      </button>
      <button
        type="button"
        title="Отложить на 15 минут"
        onClick={() => onSnooze15Min?.()}
        className="gl-reminder-button gl-reminder-later"
      >
        15 мин
      </button>
    </div>
  );
}
