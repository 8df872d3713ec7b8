// The prototype panel's activity history: hours per day over a week.
import { ChevronLeft } from 'lucide-preact';
import { useState } from 'preact/hooks';
import { SAMPLE_HISTORY } from './samples';
import { GalleryButton, GalleryCard, TwoWaySwitch } from './pieces';

export interface HistoryScreenProps {
  onBack?: () => void;
}

/** The chart's height, as the sheet's .gl-history-chart has it. */
const CHART_PX = 120;
const LEAST_SCALE_HOURS = 8;

export function HistoryScreen({ onBack }: HistoryScreenProps) {
  const days = SAMPLE_HISTORY;
  const [range, setRange] = useState<'week' | 'month'>('week');
  const [selected, setSelected] = useState(days.length - 1);
  const most = Math.max(LEAST_SCALE_HOURS, ...days.map((d) => d.totalHours));

  return (
    <div className="gl-history">
      <div className="gl-screen-header">
        <GalleryButton
          variant="icon"
          title="Назад"
          aria-label="Назад"
          icon={<ChevronLeft size={18} />}
          onClick={() => onBack?.()}
        />
        <span className="gl-title">История активности</span>
      </div>
      <div className="gl-screen-body gl-history-body">
        <TwoWaySwitch
          options={[
            ['week', 'Неделя'],
            ['month', 'Месяц'],
          ]}
          value={range}
          onChange={setRange}
        />
        <GalleryCard className="gl-stack-12">
          <div className="gl-text-13">{`Часов работы в день (макс. ${most} ч)`}</div>
          <div className="gl-history-chart">
            {days.map((d, i) => (
              <div
                key={d.date}
                data-testid="history-bar"
                data-selected={i === selected ? 'true' : 'false'}
                title={`${d.date}: ${d.totalHours} ч`}
                onClick={() => setSelected(i)}
                className="gl-history-bar"
                style={{ height: `${(d.totalHours / most) * CHART_PX}px` }}
              />
            ))}
          </div>
          <div className="gl-history-days">
            {days.map((d) => (
              <span key={d.date} className="gl-muted gl-history-day">
                {d.dayName}
              </span>
            ))}
          </div>
        </GalleryCard>
        <div className="gl-muted">Детали дней:</div>
        <div className="gl-history-rows">
          {days.map((d, i) => (
            <div
              key={d.date}
              data-testid="history-row"
              data-selected={i === selected ? 'true' : 'false'}
              role="button"
              onClick={() => setSelected(i)}
              className="gl-history-row"
            >
              <span className="gl-grow">{`${d.date} (${d.dayName})`}</span>
              <span className="tabular-nums">{`${d.totalHours} ч`}</span>
              <span className="gl-history-breaks">{`${d.breaks} перер.`}</span>
            </div>
          ))}
        </div>
      </div>
    </div>
  );
}
