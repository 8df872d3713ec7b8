// The timer sub-tab: the ring that starts and pauses the focus timer, the minute steps and the
// dialog that sets the time.
import { Fragment } from 'preact';
import { useState } from 'preact/hooks';
import { callSafely, pad2 } from '../viewSupport';
import { CancelConfirm } from './CancelConfirm';

const DASH = 263.89;
export const DEFAULT_RING_TOTAL = 1500;
const STEPS = [-5, -15, -30, -60, 5, 15, 30, 60];
const FIELD_NAMES = ['Часы', 'Минуты', 'Секунды'];

/** HH:MM:SS, each part in at least two digits. */
export function timerText(seconds: number): string {
  const s = Math.max(0, Math.floor(Number.isFinite(seconds) ? seconds : 0));
  return `${pad2(Math.floor(s / 3600))}:${pad2(Math.floor((s % 3600) / 60))}:${pad2(s % 60)}`;
}

function readWhole(text: string): number {
  const n = Number.parseInt(text, 10);
  return Number.isFinite(n) ? n : 0;
}

export interface TimerControls {
  seconds: number;
  running: boolean;
  onToggleTimer?: () => unknown;
  onSetTimerSeconds?: (seconds: number) => unknown;
}

/** The ring's total and the dialog, for as long as the tab is shown. */
export function useTimerPanel({ seconds, running, onSetTimerSeconds }: TimerControls) {
  const [ringTotal, setRingTotal] = useState(DEFAULT_RING_TOTAL);
  const [dialogOpen, setDialogOpen] = useState(false);
  const [fields, setFields] = useState<[string, string, string]>(['00', '25', '00']);

  const step = (minutes: number) => {
    const next = Math.max(0, seconds + minutes * 60);
    callSafely(onSetTimerSeconds, next);
    if (next > ringTotal || !running) setRingTotal(Math.max(next, 60));
  };

  const openDialog = () => {
    const s = Math.max(0, Math.floor(seconds));
    setFields([pad2(Math.floor(s / 3600)), pad2(Math.floor((s % 3600) / 60)), pad2(s % 60)]);
    setDialogOpen(true);
  };

  const applyDialog = () => {
    const total = Math.max(
      0,
      readWhole(fields[0]) * 3600 + readWhole(fields[1]) * 60 + readWhole(fields[2]),
    );
    setRingTotal(total || 60);
    callSafely(onSetTimerSeconds, total);
    setDialogOpen(false);
  };

  return {
    ringTotal,
    dialogOpen,
    fields,
    setFields,
    step,
    openDialog,
    applyDialog,
    closeDialog: () => setDialogOpen(false),
  };
}

function StepButton({ minutes, onStep }: { minutes: number; onStep: (minutes: number) => void }) {
  const label = minutes > 0 ? `+${minutes}` : `${minutes}`;
  return (
    <button
      type="button"
      className="timer-step"
      title={`${label} мин`}
      onClick={() => onStep(minutes)}
    >
      {label}
    </button>
  );
}

function TimeDialog({
  fields,
  onFields,
  onCancel,
  onApply,
}: {
  fields: [string, string, string];
  onFields: (fields: [string, string, string]) => void;
  onCancel: () => void;
  onApply: () => void;
}) {
  return (
    <div data-testid="timer-dialog" className="timer-dialog">
      <div className="timer-dialog-title">Установить время (ЧЧ:ММ:СС)</div>
      <div className="timer-dialog-fields">
        {([0, 1, 2] as const).map((i) => (
          <Fragment key={`field-${i}`}>
            {i > 0 && <span className="timer-dialog-colon">:</span>}
            <input
              type="number"
              className="timer-dialog-field"
              aria-label={FIELD_NAMES[i]}
              min={0}
              max={i === 0 ? 23 : 59}
              value={fields[i]}
              onInput={(e) => {
                const next = [...fields] as [string, string, string];
                next[i] = (e.currentTarget as HTMLInputElement).value;
                onFields(next);
              }}
            />
          </Fragment>
        ))}
      </div>
      <CancelConfirm
        rowClass="timer-dialog-buttons"
        confirmClass="timer-apply"
        confirmLabel="Применить"
        onCancel={onCancel}
        onConfirm={onApply}
      />
    </div>
  );
}

export function TimerPanel({
  controls,
  panel,
}: {
  controls: TimerControls;
  panel: ReturnType<typeof useTimerPanel>;
}) {
  const { seconds, running } = controls;
  const fill = panel.ringTotal <= 0 ? 0 : Math.min(100, (seconds / panel.ringTotal) * 100);
  const status = running ? 'Идёт отсчёт' : seconds === 0 ? 'Готово' : 'Пауза';
  return (
    <div className="timer-panel">
      <div
        data-testid="timer-ring"
        role="button"
        title="Клик — старт/пауза"
        className="timer-ring"
        onClick={() => callSafely(controls.onToggleTimer)}
      >
        <svg width={104} height={104} viewBox="0 0 104 104">
          <circle
            cx={52}
            cy={52}
            r={42}
            fill="none"
            stroke="rgba(255, 214, 10, 0.16)"
            stroke-width={6}
          />
          <circle
            data-testid="timer-fill"
            cx={52}
            cy={52}
            r={42}
            fill="none"
            stroke="#FFD60A"
            stroke-width={6}
            stroke-linecap="round"
            stroke-dasharray={DASH}
            stroke-dashoffset={DASH * (1 - fill / 100)}
            transform="rotate(-90 52 52)"
            className="timer-ring-fill"
          />
        </svg>
        <div className="timer-centre">
          <div data-testid="timer-time" className="tabular-nums timer-time">
            {timerText(seconds)}
          </div>
          <div
            data-testid="timer-status"
            className="timer-status"
            style={{ color: running ? '#A1FF00' : 'rgba(255,255,255,0.45)' }}
          >
            {status}
          </div>
        </div>
      </div>

      <div className="timer-steps">
        <div className="timer-step-group">
          {STEPS.slice(0, 4).map((d) => (
            <StepButton key={d} minutes={d} onStep={panel.step} />
          ))}
        </div>
        <button type="button" className="timer-edit" onClick={panel.openDialog}>
          Изменить
        </button>
        <div className="timer-step-group">
          {STEPS.slice(4).map((d) => (
            <StepButton key={d} minutes={d} onStep={panel.step} />
          ))}
        </div>
      </div>

      {panel.dialogOpen && (
        <TimeDialog
          fields={panel.fields}
          onFields={panel.setFields}
          onCancel={panel.closeDialog}
          onApply={panel.applyDialog}
        />
      )}
    </div>
  );
}
