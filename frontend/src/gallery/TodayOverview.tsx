// The top of the today screen: the day's active time beside yesterday's, and the day split
// into its categories as one bar and a legend.
import { durationText, num } from './format';
import { classes } from './pieces';
import type { GalleryStats } from './types';

type Category = NonNullable<GalleryStats['categories']>[number];

/** A category's own shade of white, for its bar segment and its dots. */
export const shade = (c: Category) => ({ '--gl-shade': String(num(c.opacity)) });

export function ActiveTime({ seconds, diffMinutes }: { seconds: number; diffMinutes: number }) {
  const ahead = diffMinutes >= 0;
  return (
    <div>
      <div data-testid="active-time" className="tabular-nums gl-active-time">
        {durationText(seconds)}
      </div>
      <div className="gl-muted gl-active-line">
        <span>активное время сегодня</span>
        <span data-testid="diff-yesterday">
          <span className={classes('gl-diff', !ahead && 'gl-diff-behind')}>
            {ahead ? `+${diffMinutes}` : `${diffMinutes}`}
          </span>
          {' мин к вчера'}
        </span>
      </div>
    </div>
  );
}

export function CategoryBreakdown({
  categories,
  active,
}: {
  categories: Category[];
  active: number;
}) {
  return (
    <div>
      <div data-testid="category-bar" className="gl-category-bar">
        {categories
          .filter((c) => num(c?.timeSeconds) > 0)
          .map((c) => (
            <div
              key={c.id}
              title={`${c.label}: ${durationText(c.timeSeconds)}`}
              className="gl-category-segment"
              style={{
                width: `${active > 0 ? (num(c.timeSeconds) / active) * 100 : 0}%`,
                ...shade(c),
              }}
            />
          ))}
      </div>
      <div className="gl-category-legend">
        {categories.map((c) => (
          <div key={c.id} className="gl-category-key">
            <span className="gl-category-key-dot" style={shade(c)} />
            <span className="gl-category-key-label">{c.label}</span>
            <span className="tabular-nums">{durationText(c.timeSeconds)}</span>
          </div>
        ))}
      </div>
    </div>
  );
}
