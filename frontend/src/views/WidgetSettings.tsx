// The settings tab: widget size, the ring goals, today's active time and the day's reset.
import { RotateCcw } from 'lucide-preact';
import { useEffect, useRef, useState } from 'preact/hooks';
import { writeJson, writeText } from '../lib/localStore';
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
import { SCALE_EVENT, SCALE_KEY, callSafely, fire, readStoredScale } from './viewSupport';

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

const sliderStyle = (accent: string) => ({
  width: '100%',
  height: '3px',
  accentColor: accent,
  margin: '2px 0',
  cursor: 'pointer',
});

export function WidgetSettings({ stats, onResetTrackerStats }: WidgetSettingsProps) {
  const [scale, setScale] = useState(readStoredScale);
  const [limits, setLimits] = useState<StoredLimits>(readStoredLimits);
  const [confirming, setConfirming] = useState(false);
  const timers = useRef<number[]>([]);

  useEffect(() => () => timers.current.forEach((t) => window.clearTimeout(t)), []);

  const changeScale = (value: number) => {
    setScale(value);
    // The rest still goes to the native side when the storage refuses the value.
    if (writeText(SCALE_KEY, String(value))) window.dispatchEvent(new CustomEvent(SCALE_EVENT, { detail: value }));
    fire('storage_save', { key: 'scale', value });
    fire('update_widget_scale', { scalePercent: value });
  };

  const changeGoal = (key: LimitKey, value: number) => {
    const next: StoredLimits = { ...limits, [key]: value };
    setLimits(next);
    // A refused write is dropped: the slider still shows the choice.
    if (writeJson(LIMITS_KEY, next)) window.dispatchEvent(new CustomEvent(LIMITS_EVENT, { detail: next }));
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
    <div
      style={{
        height: '100%',
        overflowY: 'auto',
        padding: '0 4px 16px 4px',
        color: '#FFFFFF',
        userSelect: 'none',
        display: 'flex',
        flexDirection: 'column',
        gap: `${gap}px`,
      }}
    >
      <div
        style={{
          display: 'flex',
          justifyContent: 'space-between',
          alignItems: 'center',
          paddingBottom: '3px',
          borderBottom: '1px solid rgba(255,255,255,0.08)',
        }}
      >
        <span style={{ fontSize: '12px', fontWeight: 800, letterSpacing: '-0.2px' }}>Настройки виджета</span>
        <span style={{ fontSize: '9px', color: 'rgba(255,255,255,0.4)' }}>Titanium Black</span>
      </div>

      <div>
        <div style={{ display: 'flex', justifyContent: 'space-between', fontSize: '9.5px', fontWeight: 600 }}>
          <span style={{ color: 'rgba(255,255,255,0.8)' }}>Размер виджета:</span>
          <span data-testid="scale-value" style={{ color: '#A1FF00', fontWeight: 700 }}>{`${scale}%`}</span>
        </div>
        <input
          type="range"
          aria-label="Размер виджета"
          min={75}
          max={125}
          step={5}
          value={scale}
          onInput={(e) => changeScale(Number((e.currentTarget as HTMLInputElement).value))}
          style={sliderStyle('#A1FF00')}
        />
        <div style={{ display: 'flex', justifyContent: 'space-between', fontSize: '7.5px', color: 'rgba(255,255,255,0.35)' }}>
          <span>75% (Компактный)</span>
          <span>125% (Большой)</span>
        </div>
      </div>

      <div
        style={{
          fontSize: '8.5px',
          fontWeight: 700,
          textTransform: 'uppercase',
          letterSpacing: '0.4px',
          color: 'rgba(255,255,255,0.4)',
        }}
      >
        Лимиты колец (шаг 30 мин):
      </div>

      {GOAL_ROWS.map((row, i) => {
        const goal = goalOf(limits, row.key);
        return (
          <div
            key={row.key}
            style={{
              paddingBottom: '2px',
              marginBottom: '2px',
              borderBottom: i < GOAL_ROWS.length - 1 ? '1px solid rgba(255,255,255,0.04)' : 'none',
            }}
          >
            <div style={{ display: 'flex', justifyContent: 'space-between', alignItems: 'center', fontSize: '9.5px' }}>
              <span style={{ display: 'flex', alignItems: 'center', gap: '5px', fontWeight: 600, color: '#FFFFFF' }}>
                <span style={{ width: '7px', height: '7px', borderRadius: '50%', background: row.color, display: 'inline-block' }} />
                {row.label}
              </span>
              <span data-testid={`goal-${row.key}`} style={{ fontWeight: 700, fontSize: '9.5px', color: row.color }}>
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
              onInput={(e) => changeGoal(row.key, Number((e.currentTarget as HTMLInputElement).value))}
              style={sliderStyle(row.color)}
            />
          </div>
        );
      })}

      <div
        style={{
          marginTop: '3px',
          padding: '5px 7px',
          background: 'rgba(255, 255, 255, 0.05)',
          borderRadius: '9px',
          border: '1px solid rgba(255, 255, 255, 0.08)',
          display: 'flex',
          flexDirection: 'column',
          gap: '3px',
        }}
      >
        <div style={{ display: 'flex', justifyContent: 'space-between', alignItems: 'center' }}>
          <span style={{ fontSize: '8.5px', fontWeight: 700, color: 'rgba(255, 255, 255, 0.85)' }}>Накоплено сегодня:</span>
          <span data-testid="accumulated" style={{ fontSize: '9px', fontWeight: 800, color: '#64D2FF' }}>
            {secondsAsHoursText(active)}
          </span>
        </div>
        <button
          type="button"
          onClick={reset}
          title="Сбросить накопленное время активности и таймер с отправкой отчета в уведомления"
          style={{
            width: '100%',
            height: '24px',
            borderRadius: '6px',
            fontSize: '8.5px',
            fontWeight: 700,
            display: 'flex',
            alignItems: 'center',
            justifyContent: 'center',
            gap: '4px',
            cursor: 'pointer',
            transition: 'all 160ms ease',
            background: confirming ? 'rgba(48, 209, 88, 0.22)' : 'rgba(255, 69, 58, 0.16)',
            border: confirming ? '1px solid rgba(48, 209, 88, 0.45)' : '1px solid rgba(255, 69, 58, 0.35)',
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
