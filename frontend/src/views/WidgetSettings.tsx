// The settings tab: widget size, the ring goals, today's active time and the day's reset.
import { RotateCcw } from 'lucide-preact';
import { useEffect, useRef, useState } from 'preact/hooks';
import { fire } from '../lib/fire';
import { writeJson, writeText } from '../lib/localStore';
import { SCALE_EVENT, SCALE_KEY, readStoredScale } from '../lib/widgetScale';
import type { DailyStats } from '../types';
import {
  LIMITS_EVENT,
  LIMITS_KEY,
  goalOf,
  hoursText,
  readStoredLimits,
  secondsAsHoursText,
  type LimitKey,
  type StoredLimits,
} from './ringLimits';
import { callSafely } from './viewSupport';

export interface WidgetSettingsProps {
  stats?: Partial<DailyStats> | null;
  onResetTrackerStats?: () => unknown;
}

const CONFIRM_MS = 2500;

interface GoalRow {
  key: LimitKey;
  label: string;
  color: string;
  min: number;
  max: number;
}

const GOAL_ROWS: GoalRow[] = [
  { key: 'w', label: 'Работа', color: '#00E5FF', min: 1, max: 10 },
  { key: 'g', label: 'Игры', color: '#FFA726', min: 0.5, max: 8 },
  { key: 'b', label: 'Серфинг', color: '#FFD54F', min: 0.5, max: 8 },
  { key: 'c', label: 'Связь', color: '#69F0AE', min: 0.5, max: 6 },
];

export function WidgetSettings({ stats, onResetTrackerStats }: WidgetSettingsProps) {
  const [scale, setScale] = useState(readStoredScale);
  const [limits, setLimits] = useState<StoredLimits>(readStoredLimits);
  const [confirming, setConfirming] = useState(false);
  const timers = useRef<number[]>([]);

  useEffect(() => () => timers.current.forEach((t) => window.clearTimeout(t)), []);

  const changeScale = (value: number) => {
    setScale(value);
    // The rest still goes to the native side when the storage refuses the value.
    if (writeText(SCALE_KEY, String(value)))
      window.dispatchEvent(new CustomEvent(SCALE_EVENT, { detail: value }));
    fire('storage_save', { key: 'scale', value });
    fire('update_widget_scale', { scalePercent: value });
  };

  const changeGoal = (key: LimitKey, value: number) => {
    const next: StoredLimits = { ...limits, [key]: value };
    setLimits(next);
    // A refused write is dropped: the slider still shows the choice.
    if (writeJson(LIMITS_KEY, next))
      window.dispatchEvent(new CustomEvent(LIMITS_EVENT, { detail: next }));
  };

  const reset = () => {
    callSafely(onResetTrackerStats);
    setConfirming(true);
    const t = window.setTimeout(() => {
      timers.current = timers.current.filter((x) => x !== t);
      setConfirming(false);
    }, CONFIRM_MS);
    timers.current.push(t);
  };

  const active = typeof stats?.activeTimeSeconds === 'number' ? stats.activeTimeSeconds : 0;
  const gap = scale < 90 ? 1 : 2;

  return (
    <div className="settings" style={{ gap: `${gap}px` }}>
      <div className="settings-head">
        <span className="settings-title">Настройки виджета</span>
        <span className="settings-theme">Titanium Black</span>
      </div>

      <div>
        <div className="settings-scale-row">
          <span className="settings-scale-label">Размер виджета:</span>
          <span data-testid="scale-value" className="settings-scale-value">{`${scale}%`}</span>
        </div>
        <input
          type="range"
          aria-label="Размер виджета"
          min={75}
          max={125}
          step={5}
          value={scale}
          onInput={(e) => changeScale(Number((e.currentTarget as HTMLInputElement).value))}
          className="settings-slider settings-scale-slider"
        />
        <div className="settings-scale-ends">
          <span>75% (Компактный)</span>
          <span>125% (Большой)</span>
        </div>
      </div>

      <div className="settings-caption">Лимиты колец (шаг 30 мин):</div>

      <div className="settings-goals">
        {GOAL_ROWS.map((row) => {
          const goal = goalOf(limits, row.key);
          return (
            <div key={row.key} className="settings-goal">
              <div className="settings-goal-row">
                <span className="settings-goal-label">
                  <span className="settings-goal-dot" style={{ background: row.color }} />
                  {row.label}
                </span>
                <span
                  data-testid={`goal-${row.key}`}
                  className="settings-goal-value"
                  style={{ color: row.color }}
                >
                  {hoursText(goal)}
                </span>
              </div>
              <input
                type="range"
                aria-label={row.label}
                min={row.min}
                max={row.max}
                step={0.5}
                value={goal}
                onInput={(e) =>
                  changeGoal(row.key, Number((e.currentTarget as HTMLInputElement).value))
                }
                className="settings-slider"
                style={{ accentColor: row.color }}
              />
            </div>
          );
        })}
      </div>

      <div className="settings-day">
        <div className="settings-day-row">
          <span className="settings-day-label">Накоплено сегодня:</span>
          <span data-testid="accumulated" className="settings-day-value">
            {secondsAsHoursText(active)}
          </span>
        </div>
        <button
          type="button"
          onClick={reset}
          title="Сбросить накопленное время активности и таймер с отправкой отчета в уведомления"
          className="settings-reset"
          style={{
            background: confirming ? 'rgba(48, 209, 88, 0.22)' : 'rgba(255, 69, 58, 0.16)',
            border: confirming
              ? '1px solid rgba(48, 209, 88, 0.45)'
              : '1px solid rgba(255, 69, 58, 0.35)',
            color: confirming ? '#30D158' : '#FF453A',
          }}
        >
          <RotateCcw size={10} />
          {confirming ? 'Сброшено • Сводка в уведомлениях' : 'Сбросить таймер и статистику'}
        </button>
      </div>
    </div>
  );
}
