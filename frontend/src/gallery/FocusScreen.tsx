// The prototype panel's focus tab: choosing a task and a length, the running ring, the break
// and the end of a session.
import { Check } from 'lucide-preact';
import { useEffect, useState } from 'preact/hooks';
import { boundedNumber, clockText, num } from './format';
import { ConfirmQuestion, GalleryButton, GalleryCard, GalleryChip } from './pieces';
import type { FocusSession, RecentFocusSession } from './types';

export interface FocusScreenProps {
  session: FocusSession;
  recentSessions?: RecentFocusSession[];
  onStart?: (title: string, minutes: number, remind: boolean) => void;
  onPause?: () => void;
  onResume?: () => void;
  onStop?: () => void;
  onConfirmEarlyStop?: (minutes: number) => void;
  onStartBreak?: (minutes: number) => void;
  onReset?: () => void;
}

const RING_RADIUS = 107;
export const RING_CIRCUMFERENCE = 2 * Math.PI * RING_RADIUS;
const PRESET_MINUTES = [25, 50, 90];
const EARLY_STOP_ASK_MINUTES = 5;
const DEFAULT_TITLE = 'Фокус-сессия';

/** Share of the target done, 0 to 1; 0 for a session without a target. */
export function focusProgress(elapsedSeconds: number, targetMinutes: number): number {
  const target = targetMinutes * 60;
  return target > 0 ? Math.min(1, elapsedSeconds / target) : 0;
}

export function FocusScreen({
  session,
  recentSessions = [],
  onStart,
  onPause,
  onResume,
  onStop,
  onConfirmEarlyStop,
  onStartBreak,
  onReset,
}: FocusScreenProps) {
  const [title, setTitle] = useState(session?.taskTitle ?? '');
  const [preset, setPreset] = useState<number | 'custom'>(25);
  const [customMinutes, setCustomMinutes] = useState(30);
  const [remind, setRemind] = useState(true);
  const [askingEarlyStop, setAskingEarlyStop] = useState(false);

  const status = session?.status ?? 'idle';
  useEffect(() => {
    if (status !== 'idle') setTitle(session?.taskTitle ?? '');
  }, [status, session?.taskTitle]);

  const target = num(session?.targetMinutes);
  const elapsed = num(session?.elapsedSeconds);
  const remaining = Math.max(0, target * 60 - elapsed);
  const progress = focusProgress(elapsed, target);
  const elapsedMinutes = Math.floor(elapsed / 60);

  if (status === 'idle') {
    const minutes = preset === 'custom' ? customMinutes : preset;
    return (
      <div className="gl-stack-12">
        <div className="gl-tab-heading">Фокус</div>
        <label className="gl-focus-task">
          Над чем работаем?
          <input
            type="text"
            maxLength={60}
            placeholder="Название задачи (необязательно)"
            value={title}
            onInput={(e) => setTitle(e.currentTarget.value)}
            className="gl-field gl-focus-title"
          />
        </label>
        <div className="gl-text-13">Длительность:</div>
        <div className="gl-state-chips">
          {PRESET_MINUTES.map((m) => (
            <GalleryChip key={m} active={preset === m} onClick={() => setPreset(m)}>
              {`${m} мин`}
            </GalleryChip>
          ))}
          <GalleryChip active={preset === 'custom'} onClick={() => setPreset('custom')}>
            Своё
          </GalleryChip>
        </div>
        {preset === 'custom' && (
          <div className="gl-row-8 gl-centred">
            <input
              type="number"
              aria-label="Своя длительность"
              min={1}
              max={240}
              value={customMinutes}
              onInput={(e) => {
                const n = boundedNumber(e.currentTarget.value, 1, 240);
                e.currentTarget.value = String(n);
                setCustomMinutes(n);
              }}
              className="gl-field gl-focus-minutes"
            />
            <span className="gl-muted">минут (1–240)</span>
          </div>
        )}
        <label className="gl-focus-remind">
          <input
            type="checkbox"
            checked={remind}
            onChange={(e) => setRemind(e.currentTarget.checked)}
          />
          Напоминать, если ушёл в отдых
        </label>
        <GalleryButton
          variant="primary"
          className="gl-wide gl-focus-start"
          onClick={() => onStart?.(title.trim() || DEFAULT_TITLE, minutes, remind)}
        >
          Начать фокус
        </GalleryButton>
        <GalleryCard className="gl-text-13">
          {`Сегодня: ${num(session?.completedSessionsToday)} сессий, ${num(session?.totalFocusedMinutesToday)} мин`}
        </GalleryCard>
        {recentSessions.length > 0 && (
          <div className="gl-stack-6">
            <div className="gl-muted">Последние сессии:</div>
            {recentSessions.map((r) => (
              <div key={r.id} data-testid="recent-session" className="gl-focus-recent">
                <span className="one-line">{r.taskTitle}</span>
                <span className="gl-focus-recent-time">{`${r.timeStarted} (${r.durationMinutes} мин)`}</span>
              </div>
            ))}
          </div>
        )}
      </div>
    );
  }

  if (status === 'completed') {
    return (
      <div className="gl-focus-done">
        <div className="gl-focus-done-mark">
          <Check size={28} color="#000000" />
        </div>
        <div className="gl-tab-heading">Фокус завершён</div>
        <div className="gl-muted">{`${target} мин, отвлечений: ${num(session?.distractionsCount)}`}</div>
        <div className="gl-focus-done-actions">
          <GalleryButton onClick={() => onStartBreak?.(5)}>Перерыв 5 мин</GalleryButton>
          <GalleryButton onClick={() => onStart?.(session?.taskTitle ?? '', target, remind)}>
            Ещё раз
          </GalleryButton>
          <GalleryButton variant="primary" onClick={() => onReset?.()}>
            Готово
          </GalleryButton>
        </div>
      </div>
    );
  }

  const onBreak = status === 'break';
  const dimmed = onBreak || status === 'paused';
  const stop = () => {
    if (elapsedMinutes >= EARLY_STOP_ASK_MINUTES) setAskingEarlyStop(true);
    else onStop?.();
  };

  return (
    <div className="gl-focus-running">
      <div className="gl-focus-ring">
        <svg width="220" height="220" viewBox="0 0 220 220" className="gl-focus-ring-arcs">
          <circle
            cx="110"
            cy="110"
            r={RING_RADIUS}
            fill="none"
            stroke="var(--fg-15)"
            stroke-width="6"
          />
          <circle
            data-testid="focus-arc"
            cx="110"
            cy="110"
            r={RING_RADIUS}
            fill="none"
            stroke="#FFFFFF"
            stroke-width="6"
            stroke-linecap="round"
            stroke-dasharray={String(RING_CIRCUMFERENCE)}
            stroke-dashoffset={String(RING_CIRCUMFERENCE * (1 - progress))}
            opacity={dimmed ? 0.5 : 1}
          />
        </svg>
        <div className="gl-focus-ring-texts">
          {onBreak && <div className="gl-focus-break-label">Перерыв</div>}
          <div data-testid="focus-remaining" className="tabular-nums gl-focus-remaining">
            {clockText(remaining)}
          </div>
          <div className="gl-muted one-line gl-focus-ring-task">
            {session?.taskTitle || (onBreak ? 'Отдых' : 'Фокус')}
          </div>
        </div>
      </div>

      {onBreak ? (
        <div className="gl-focus-break">
          <div className="gl-row-6">
            <GalleryChip active={target === 5} onClick={() => onStartBreak?.(5)}>
              5 мин
            </GalleryChip>
            <GalleryChip active={target === 10} onClick={() => onStartBreak?.(10)}>
              10 мин
            </GalleryChip>
          </div>
          <GalleryButton onClick={() => onReset?.()}>Закончить перерыв</GalleryButton>
        </div>
      ) : (
        <>
          <div className="gl-row-8">
            {status === 'paused' ? (
              <GalleryButton variant="primary" onClick={() => onResume?.()}>
                Продолжить
              </GalleryButton>
            ) : (
              <GalleryButton variant="primary" onClick={() => onPause?.()}>
                Пауза
              </GalleryButton>
            )}
            <GalleryButton onClick={stop}>Стоп</GalleryButton>
          </div>
          <div className="gl-muted gl-row-12">
            <span>{`Отвлечений: ${num(session?.distractionsCount)}`}</span>
            <span>{`Сегодня: ${num(session?.completedSessionsToday)} сессии`}</span>
          </div>
        </>
      )}

      {askingEarlyStop && (
        <ConfirmQuestion
          question="Завершить досрочно?"
          note={`Прошло больше 5 минут. Засчитаем ${elapsedMinutes} мин в статистику дня?`}
          confirm="Завершить"
          cancel="Продолжить"
          onConfirm={() => {
            setAskingEarlyStop(false);
            onConfirmEarlyStop?.(elapsedMinutes);
          }}
          onCancel={() => setAskingEarlyStop(false)}
        />
      )}
    </div>
  );
}
