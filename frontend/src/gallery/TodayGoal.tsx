// The today screen's day goal: its card with the progress bar, the editor that opens in it, and
// the button that stands in for a missing goal.
import { Check, Pencil } from 'lucide-preact';
import { useState } from 'preact/hooks';
import { boundedNumber, durationText, num } from './format';
import { GalleryButton, GalleryCard, classes } from './pieces';
import type { GalleryStats } from './types';

type Goal = NonNullable<GalleryStats['goal']>;

/** Goal progress in whole percent, at most 100; 0 for a goal of no time. */
export function goalPercent(achievedSeconds: number, hours: number, minutes: number): number {
  const goalSeconds = hours * 3600 + minutes * 60;
  if (goalSeconds <= 0) return 0;
  return Math.min(100, Math.round((achievedSeconds / goalSeconds) * 100));
}

/** The goal as the editor holds it until it is saved; the screen keeps it across its states. */
export interface GoalDraft {
  editing: boolean;
  setEditing: (editing: boolean) => void;
  hours: number;
  setHours: (hours: number) => void;
  minutes: number;
  setMinutes: (minutes: number) => void;
  category: string;
  setCategory: (category: string) => void;
}

export function useGoalDraft(goal: GalleryStats['goal']): GoalDraft {
  const [editing, setEditing] = useState(false);
  const [hours, setHours] = useState(() => goal?.hours ?? 3);
  const [minutes, setMinutes] = useState(() => goal?.minutes ?? 0);
  const [category, setCategory] = useState<string>(() => goal?.category ?? 'work');
  return { editing, setEditing, hours, setHours, minutes, setMinutes, category, setCategory };
}

function GoalEditor({ draft, onSave }: { draft: GoalDraft; onSave: () => void }) {
  return (
    <div data-testid="goal-editor" className="gl-goal-editor">
      <input
        type="number"
        aria-label="Часы"
        min={0}
        max={24}
        value={draft.hours}
        onInput={(e) => draft.setHours(boundedNumber(e.currentTarget.value, 0, 24))}
        className="gl-field gl-goal-field"
      />
      <span className="gl-muted">ч</span>
      <input
        type="number"
        aria-label="Минуты"
        min={0}
        max={59}
        step={5}
        value={draft.minutes}
        onInput={(e) => draft.setMinutes(boundedNumber(e.currentTarget.value, 0, 59))}
        className="gl-field gl-goal-field"
      />
      <span className="gl-muted">мин</span>
      <select
        aria-label="Категория цели"
        value={draft.category}
        onChange={(e) => draft.setCategory(e.currentTarget.value)}
        className="gl-field gl-goal-field gl-goal-category"
      >
        <option value="work">Работа</option>
        <option value="study">Учёба</option>
      </select>
      <GalleryButton variant="primary" className="gl-goal-save" onClick={onSave}>
        Сохранить цель
      </GalleryButton>
    </div>
  );
}

export function GoalCard({
  goal,
  draft,
  onSave,
}: {
  goal: Goal;
  draft: GoalDraft;
  onSave: () => void;
}) {
  const hours = num(goal.hours);
  const minutes = num(goal.minutes);
  const achieved = num(goal.achievedSeconds);
  const p = goalPercent(achieved, hours, minutes);
  const done = p >= 100;
  return (
    <GalleryCard data-testid="goal-card" className="gl-stack-8">
      <div className="gl-goal-head">
        <div className="gl-goal-texts">
          <div data-testid="goal-text">
            {'Цель: '}
            {hours}
            {' ч '}
            {minutes > 0 ? `${minutes} мин` : ''} {goal.category === 'work' ? 'работы' : 'учёбы'}
          </div>
          <div data-testid="goal-progress" className="tabular-nums gl-goal-progress">
            {`${durationText(achieved)} / ${p}%`}
          </div>
        </div>
        <GalleryButton
          variant="icon"
          title="Редактировать цель"
          aria-label="Редактировать цель"
          active={draft.editing}
          icon={<Pencil size={14} />}
          onClick={() => {
            if (!draft.editing) {
              draft.setHours(hours);
              draft.setMinutes(minutes);
              draft.setCategory(goal.category === 'study' ? 'study' : 'work');
            }
            draft.setEditing(!draft.editing);
          }}
        />
      </div>
      <div className="gl-goal-track">
        <div
          data-testid="goal-bar"
          className={classes('gl-goal-bar', done && 'gl-goal-bar-done')}
          style={{ width: `${p}%` }}
        />
      </div>
      {done && (
        <div className="gl-goal-done">
          <Check size={14} /> Цель дня выполнена
        </div>
      )}
      {draft.editing && <GoalEditor draft={draft} onSave={onSave} />}
    </GalleryCard>
  );
}

/** Without a goal the editor has no card to open in: the button only raises the flag. */
export function SetGoalButton({ draft }: { draft: GoalDraft }) {
  return (
    <GalleryButton className="gl-wide" onClick={() => draft.setEditing(true)}>
      Поставить цель на день
    </GalleryButton>
  );
}
