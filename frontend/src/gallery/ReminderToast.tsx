// The reminder strip that drops in under the prototype panel's header.
import { Bell } from 'lucide-preact';
import type { ReminderNotice } from './types';

export interface ReminderToastProps {
  reminder?: ReminderNotice | null;
  onDismiss?: () => void;
  onSnooze15Min?: () => void;
}

const smallButton = {
  height: '28px',
  padding: '0 var(--space-10)',
  borderRadius: 'var(--radius-8)',
  cursor: 'pointer',
  fontSize: 'var(--font-12)',
  fontWeight: 600,
  flexShrink: 0,
};

export function ReminderToast({ reminder, onDismiss, onSnooze15Min }: ReminderToastProps) {
  if (!reminder) return null;
  return (
    <div
      data-testid="reminder-toast"
      role="status"
      style={{
        position: 'relative',
        zIndex: 40,
        height: '64px',
        flexShrink: 0,
        display: 'flex',
        alignItems: 'center',
        gap: 'var(--space-10)',
        padding: '0 var(--space-12)',
        background: '#000000',
        borderBottom: '1px solid var(--fg-15)',
        animation: 'slideDown 180ms var(--ease-out)',
      }}
    >
      <Bell size={16} style={{ flexShrink: 0 }} />
      <div
        style={{
          flex: 1,
          minWidth: 0,
          fontSize: 'var(--font-12)',
          lineHeight: 1.35,
          display: '-webkit-box',
          WebkitLineClamp: 2,
          WebkitBoxOrient: 'vertical',
          overflow: 'hidden',
        }}
      >
        {reminder.message}
      </div>
      <button
        type="button"
        onClick={() => onDismiss?.()}
        style={{ ...smallButton, border: 'none', background: 'var(--fg)', color: 'var(--bg)' }}
      >
        Ок
      </button>
      <button
        type="button"
        title="Отложить на 15 минут"
        onClick={() => onSnooze15Min?.()}
        style={{
          ...smallButton,
          border: '1px solid var(--fg-15)',
          background: 'transparent',
          color: 'var(--fg)',
        }}
      >
        15 мин
      </button>
    </div>
  );
}
