// The today screen's two cards at its foot: the day summary and the breaks with the stretch of
// work since the last one.
import { GalleryButton, GalleryCard, Placeholder } from './pieces';

const LONG_STRETCH_MINUTES = 90;

export function stretchColour(minutes: number): string {
  if (minutes >= 90) return 'var(--status-red)';
  if (minutes >= 60) return 'var(--status-amber)';
  return 'var(--fg)';
}

export function SummaryCard({
  summary,
  rewriting,
  onRewrite,
}: {
  summary?: string;
  rewriting?: boolean;
  onRewrite: () => void;
}) {
  return (
    <GalleryCard className="gl-stack-8">
      <div className="gl-card-heading">Итог дня</div>
      {rewriting ? (
        <Placeholder height={40} />
      ) : (
        <div data-testid="day-summary" className="gl-summary">
          {summary || 'Отличная сессия работы без перегрузок.'}
        </div>
      )}
      <GalleryButton onClick={onRewrite}>Переписать живее</GalleryButton>
    </GalleryCard>
  );
}

/** The breaks so far and the stretch since the last, on a bar that fills at 90 minutes. */
export function StretchCard({ breaks, stretch }: { breaks: number; stretch: number }) {
  return (
    <GalleryCard className="gl-stack-8">
      <div className="gl-stretch-texts">
        <span>{`Перерывов: ${breaks}`}</span>
        <span className="gl-dim">{`Без перерыва: ${stretch} мин`}</span>
      </div>
      <div className="gl-stretch-track">
        <div
          data-testid="stretch-bar"
          className="gl-stretch-bar"
          style={{
            width: `${Math.min(100, (stretch / LONG_STRETCH_MINUTES) * 100)}%`,
            background: stretchColour(stretch),
          }}
        />
        <div className="gl-stretch-mark" />
      </div>
    </GalleryCard>
  );
}
