// The notifications tab: the page's in-panel list with do-not-disturb, expand, delete and a
// clear that can be taken back for a few seconds.
import { Moon, RotateCcw, Trash2 } from 'lucide-preact';
import { useEffect, useRef, useState } from 'preact/hooks';
import { useNotificationStore } from '../stores/useNotificationStore';

const CLOCK_REFRESH_MS = 60_000;

function sameDate(a: Date, b: Date): boolean {
  return a.getFullYear() === b.getFullYear() && a.getMonth() === b.getMonth() && a.getDate() === b.getDate();
}

/** "Сейчас", "5 мин", "3 ч", "Вчера", else the day and month ("05.03"). */
export function formatTimeAgo(created: number, now: number): string {
  const s = Math.max(0, Math.floor((now - created) / 1000));
  if (s < 60) return 'Сейчас';
  const m = Math.floor(s / 60);
  if (m < 60) return `${m} мин`;
  const h = Math.floor(m / 60);
  if (h < 24) return `${h} ч`;
  const yesterday = new Date(now);
  yesterday.setDate(yesterday.getDate() - 1);
  const when = new Date(created);
  if (sameDate(when, yesterday)) return 'Вчера';
  return when.toLocaleDateString('ru-RU', { day: '2-digit', month: '2-digit' });
}

const KEYFRAMES = '@keyframes notifFadeIn { from { opacity: 0; transform: translateY(-4px); } to { opacity: 1; transform: translateY(0); } }';

export function NotificationsPanel(_props: Record<string, unknown>) {
  const notifications = useNotificationStore((s) => s.notifications);
  const hydrated = useNotificationStore((s) => s.hydrated);
  const dnd = useNotificationStore((s) => s.dnd);
  const undoSnapshot = useNotificationStore((s) => s.undoSnapshot);
  const [expanded, setExpanded] = useState<string | null>(null);
  const [now, setNow] = useState(() => Date.now());
  const markedRead = useRef(false);

  useEffect(() => {
    if (hydrated && !markedRead.current) {
      markedRead.current = true;
      useNotificationStore.getState().markAllRead();
    }
  }, [hydrated]);

  useEffect(() => {
    const clock = window.setInterval(() => setNow(Date.now()), CLOCK_REFRESH_MS);
    return () => window.clearInterval(clock);
  }, []);

  const store = () => useNotificationStore.getState();

  return (
    <div style={{ height: '100%', display: 'flex', flexDirection: 'column', gap: '6px', padding: '2px 0' }}>
      <style>{KEYFRAMES}</style>
      <button
        type="button"
        onClick={() => store().toggleDnd()}
        style={{
          width: '100%',
          flexShrink: 0,
          border: 'none',
          borderRadius: '999px',
          padding: '4px 10px 4px 6px',
          display: 'flex',
          alignItems: 'center',
          gap: '6px',
          cursor: 'pointer',
          transition: 'background-color 160ms ease-out',
          background: dnd ? 'rgba(175, 82, 222, 0.18)' : 'rgba(255, 255, 255, 0.06)',
        }}
      >
        <span
          style={{
            width: '20px',
            height: '20px',
            borderRadius: '50%',
            display: 'flex',
            alignItems: 'center',
            justifyContent: 'center',
            background: dnd ? '#AF52DE' : 'rgba(255, 255, 255, 0.1)',
            color: dnd ? '#FFFFFF' : 'rgba(255, 255, 255, 0.65)',
          }}
        >
          <Moon size={11} fill={dnd ? '#FFFFFF' : 'none'} />
        </span>
        <span style={{ fontSize: '11px', fontWeight: 600, color: '#FFFFFF' }}>
          {dnd ? 'Не беспокоить (ВКЛ)' : 'Не беспокоить (ВЫКЛ)'}
        </span>
        <span
          data-testid="dnd-switch"
          style={{
            marginLeft: 'auto',
            position: 'relative',
            width: '24px',
            height: '14px',
            borderRadius: '999px',
            background: dnd ? '#AF52DE' : 'rgba(255, 255, 255, 0.2)',
            flexShrink: 0,
          }}
        >
          <span
            style={{
              position: 'absolute',
              top: '2px',
              left: dnd ? '12px' : '2px',
              width: '10px',
              height: '10px',
              borderRadius: '50%',
              background: '#FFFFFF',
              transition: 'left 160ms ease-out',
            }}
          />
        </span>
      </button>

      {notifications.length === 0 ? (
        <div style={{ flex: 1, display: 'flex', flexDirection: 'column', alignItems: 'center', justifyContent: 'center', gap: '8px' }}>
          <div style={{ fontSize: '11px', color: 'rgba(255, 255, 255, 0.42)' }}>Нет уведомлений</div>
          {undoSnapshot !== null && (
            <button
              type="button"
              onClick={() => store().undoClearAll()}
              style={{
                display: 'inline-flex',
                alignItems: 'center',
                gap: '4px',
                borderRadius: '999px',
                background: 'rgba(255, 159, 10, 0.18)',
                border: '1px solid rgba(255, 159, 10, 0.4)',
                color: '#FF9F0A',
                fontSize: '10px',
                fontWeight: 600,
                padding: '3px 10px',
                cursor: 'pointer',
              }}
            >
              <RotateCcw size={10} />
              Отменить (5 сек)
            </button>
          )}
        </div>
      ) : (
        <>
          <div style={{ flex: 1, minHeight: 0, overflowY: 'auto', display: 'flex', flexDirection: 'column', gap: '6px' }}>
            {notifications.map((n) => {
              const open = expanded === n.id;
              return (
                <div
                  key={n.id}
                  data-testid="notification"
                  onClick={() => setExpanded(open ? null : n.id)}
                  style={{
                    flexShrink: 0,
                    padding: '5px 7px',
                    borderRadius: '10px',
                    background: 'rgba(255, 255, 255, 0.05)',
                    border: '1px solid rgba(255, 255, 255, 0.07)',
                    display: 'flex',
                    flexDirection: 'column',
                    gap: '2px',
                    cursor: 'pointer',
                    animation: 'notifFadeIn 180ms ease-out',
                  }}
                >
                  <div style={{ display: 'flex', alignItems: 'center', justifyContent: 'space-between' }}>
                    <span style={{ fontSize: '9.5px', fontWeight: 600, color: '#FF9F0A' }}>
                      {`${n.source} · ${formatTimeAgo(n.createdAt, now)}`}
                    </span>
                    <button
                      type="button"
                      title="Удалить"
                      onClick={(e) => {
                        e.stopPropagation();
                        store().dismiss(n.id);
                      }}
                      style={{ border: 'none', background: 'transparent', color: 'rgba(255,255,255,0.4)', fontSize: '10px', padding: 0, cursor: 'pointer' }}
                    >
                      ✕
                    </button>
                  </div>
                  <div style={{ fontSize: '11px', fontWeight: 700, color: '#FFFFFF' }}>{n.title}</div>
                  <div
                    data-testid="notification-body"
                    style={{
                      fontSize: '10px',
                      color: 'rgba(255,255,255,0.65)',
                      lineHeight: 1.25,
                      ...(open
                        ? { whiteSpace: 'pre-wrap', wordBreak: 'break-word' }
                        : { whiteSpace: 'nowrap', overflow: 'hidden', textOverflow: 'ellipsis' }),
                    }}
                  >
                    {n.body}
                  </div>
                </div>
              );
            })}
          </div>
          <div style={{ display: 'flex', justifyContent: 'flex-end', flexShrink: 0 }}>
            <button
              type="button"
              onClick={() => store().clearAll()}
              style={{
                display: 'inline-flex',
                alignItems: 'center',
                gap: '3px',
                border: 'none',
                background: 'transparent',
                color: 'rgba(255,255,255,0.5)',
                fontSize: '10px',
                fontWeight: 600,
                cursor: 'pointer',
              }}
            >
              <Trash2 size={10} />
              Очистить
            </button>
          </div>
        </>
      )}
    </div>
  );
}
