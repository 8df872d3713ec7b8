// The notifications tab: the page's in-panel list with do-not-disturb, expand, delete and a
// clear that can be taken back for a few seconds.
import { Moon, RotateCcw, Trash2 } from 'lucide-preact';
import { useEffect, useRef, useState } from 'preact/hooks';
import { useNotificationStore } from '../stores/useNotificationStore';

const CLOCK_REFRESH_MS = 60_000;

function sameDate(a: Date, b: Date): boolean {
  return (
    a.getFullYear() === b.getFullYear() &&
    a.getMonth() === b.getMonth() &&
    a.getDate() === b.getDate()
  );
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
    <div className="notif-panel">
      <button
        type="button"
        onClick={() => store().toggleDnd()}
        className="notif-dnd"
        style={{ background: dnd ? 'rgba(175, 82, 222, 0.18)' : 'rgba(255, 255, 255, 0.06)' }}
      >
        <span
          className="notif-dnd-icon"
          style={{
            background: dnd ? '#AF52DE' : 'rgba(255, 255, 255, 0.1)',
            color: dnd ? '#FFFFFF' : 'rgba(255, 255, 255, 0.65)',
          }}
        >
          <Moon size={11} fill={dnd ? '#FFFFFF' : 'none'} />
        </span>
        <span className="notif-dnd-label one-line">
          {dnd ? 'Не беспокоить (ВКЛ)' : 'Не беспокоить (ВЫКЛ)'}
        </span>
        <span
          data-testid="dnd-switch"
          className="notif-dnd-switch"
          style={{ background: dnd ? '#AF52DE' : 'rgba(255, 255, 255, 0.2)' }}
        >
          <span className="notif-dnd-knob" style={{ left: dnd ? '12px' : '2px' }} />
        </span>
      </button>

      {notifications.length === 0 ? (
        <div className="notif-empty">
          <div className="notif-empty-text">Нет уведомлений</div>
          {undoSnapshot !== null && (
            <button type="button" onClick={() => store().undoClearAll()} className="notif-undo">
              <RotateCcw size={10} />
              Отменить (5 сек)
            </button>
          )}
        </div>
      ) : (
        <>
          <div className="notif-list">
            {notifications.map((n) => {
              const open = expanded === n.id;
              return (
                <div
                  key={n.id}
                  data-testid="notification"
                  onClick={() => setExpanded(open ? null : n.id)}
                  className="notif-card"
                >
                  <div className="notif-card-head">
                    <span className="notif-card-source">
                      {`${n.source} · ${formatTimeAgo(n.createdAt, now)}`}
                    </span>
                    <button
                      type="button"
                      title="Удалить"
                      onClick={(e) => {
                        e.stopPropagation();
                        store().dismiss(n.id);
                      }}
                      className="notif-card-dismiss"
                    >
                      ✕
                    </button>
                  </div>
                  <div className="notif-card-title">{n.title}</div>
                  <div
                    data-testid="notification-body"
                    className={open ? 'notif-card-body wrapped' : 'notif-card-body one-line'}
                  >
                    {n.body}
                  </div>
                </div>
              );
            })}
          </div>
          <div className="notif-footer">
            <button type="button" onClick={() => store().clearAll()} className="notif-clear">
              <Trash2 size={10} />
              Очистить
            </button>
          </div>
        </>
      )}
    </div>
  );
}
