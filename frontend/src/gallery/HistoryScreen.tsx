// The prototype panel's activity history: hours per day over a week.
import { ChevronLeft } from 'lucide-preact';
import { useState } from 'preact/hooks';
import { SAMPLE_HISTORY } from './samples';
import { GalleryButton, GalleryCard, TwoWaySwitch } from './pieces';

export interface HistoryScreenProps {
  onBack?: () => void;
}

const CHART_PX = 120;
const LEAST_SCALE_HOURS = 8;

export function HistoryScreen({ onBack }: HistoryScreenProps) {
  const days = SAMPLE_HISTORY;
  const [range, setRange] = useState<'week' | 'month'>('week');
  const [selected, setSelected] = useState(days.length - 1);
  const most = Math.max(LEAST_SCALE_HOURS, ...days.map((d) => d.totalHours));

  return (
    <div style={{ display: 'flex', flexDirection: 'column', height: '100%' }}>
      <div
        style={{
          height: '52px',
          flexShrink: 0,
          display: 'flex',
          alignItems: 'center',
          gap: 'var(--space-8)',
          padding: '0 var(--space-12)',
          borderBottom: '1px solid var(--fg-15)',
        }}
      >
        <GalleryButton
          variant="icon"
          title="Назад"
          aria-label="Назад"
          icon={<ChevronLeft size={18} />}
          onClick={() => onBack?.()}
        />
        <span style={{ fontSize: 'var(--font-15)', fontWeight: 600 }}>История активности</span>
      </div>
      <div
        style={{
          flex: 1,
          minHeight: 0,
          overflowY: 'auto',
          padding: 'var(--space-16)',
          display: 'grid',
          alignContent: 'start',
          gap: 'var(--space-16)',
        }}
      >
        <TwoWaySwitch
          options={[
            ['week', 'Неделя'],
            ['month', 'Месяц'],
          ]}
          value={range}
          onChange={setRange}
        />
        <GalleryCard style={{ display: 'flex', flexDirection: 'column', gap: 'var(--space-12)' }}>
          <div
            style={{ fontSize: 'var(--font-13)' }}
          >{`Часов работы в день (макс. ${most} ч)`}</div>
          <div
            style={{
              height: `${CHART_PX}px`,
              display: 'flex',
              alignItems: 'flex-end',
              justifyContent: 'space-between',
            }}
          >
            {days.map((d, i) => (
              <div
                key={d.date}
                data-testid="history-bar"
                data-selected={i === selected ? 'true' : 'false'}
                title={`${d.date}: ${d.totalHours} ч`}
                onClick={() => setSelected(i)}
                style={{
                  width: '22px',
                  height: `${(d.totalHours / most) * CHART_PX}px`,
                  borderRadius: 'var(--radius-4)',
                  background: i === selected ? 'var(--fg)' : 'var(--fg-25)',
                  cursor: 'pointer',
                }}
              />
            ))}
          </div>
          <div style={{ display: 'flex', justifyContent: 'space-between' }}>
            {days.map((d) => (
              <span
                key={d.date}
                className="gl-muted"
                style={{ width: '22px', textAlign: 'center', fontSize: 'var(--font-11)' }}
              >
                {d.dayName}
              </span>
            ))}
          </div>
        </GalleryCard>
        <div className="gl-muted">Детали дней:</div>
        <div style={{ display: 'flex', flexDirection: 'column', gap: 'var(--space-4)' }}>
          {days.map((d, i) => (
            <div
              key={d.date}
              data-testid="history-row"
              data-selected={i === selected ? 'true' : 'false'}
              role="button"
              onClick={() => setSelected(i)}
              style={{
                display: 'flex',
                alignItems: 'center',
                gap: 'var(--space-8)',
                padding: 'var(--space-8) var(--space-10)',
                borderRadius: 'var(--radius-8)',
                background: i === selected ? 'var(--fg-15)' : 'var(--fg-08)',
                cursor: 'pointer',
                fontSize: 'var(--font-12)',
              }}
            >
              <span style={{ flex: 1 }}>{`${d.date} (${d.dayName})`}</span>
              <span className="tabular-nums">{`${d.totalHours} ч`}</span>
              <span style={{ color: 'var(--fg-40)' }}>{`${d.breaks} перер.`}</span>
            </div>
          ))}
        </div>
      </div>
    </div>
  );
}
