// Four concentric progress rings with the clock and the day's active time in the middle.
import { memo } from 'preact/compat';
import { clamp } from './viewSupport';

export interface ActivityRingsProps {
  ring1Percent: number;
  ring2Percent: number;
  ring3Percent: number;
  ring4Percent: number;
  size: number;
  centerClockTime: string;
  centerActiveTime: string;
}

interface RingLook {
  radius: number;
  dash: number;
  gradientId: string;
  from: string;
  to: string;
  track: string;
  label: string;
  labelColor: string;
  labelSize: number;
  arc: string;
}

const RINGS: RingLook[] = [
  {
    radius: 86.5,
    dash: 543.5,
    gradientId: 'grad-work',
    from: '#00F0FF',
    to: '#0072FF',
    track: 'rgba(0, 229, 255, 0.15)',
    label: 'РАБОТА',
    labelColor: '#00F0FF',
    labelSize: 7.4,
    arc: 'M 7.5 94 A 86.5 86.5 0 0 1 180.5 94',
  },
  {
    radius: 73,
    dash: 458.7,
    gradientId: 'grad-games',
    from: '#FF8A00',
    to: '#FF3B30',
    track: 'rgba(255, 110, 0, 0.15)',
    label: 'ИГРЫ',
    labelColor: '#FF9F0A',
    labelSize: 7.4,
    arc: 'M 21 94 A 73 73 0 0 1 167 94',
  },
  {
    radius: 59.5,
    dash: 373.8,
    gradientId: 'grad-web',
    from: '#FFD60A',
    to: '#FF9F0A',
    track: 'rgba(255, 214, 10, 0.15)',
    label: 'СЕРФИНГ',
    labelColor: '#FFD60A',
    labelSize: 7.1,
    arc: 'M 34.5 94 A 59.5 59.5 0 0 1 153.5 94',
  },
  {
    radius: 46,
    dash: 289,
    gradientId: 'grad-chat',
    from: '#30D158',
    to: '#00E676',
    track: 'rgba(48, 209, 88, 0.15)',
    label: 'СВЯЗЬ',
    labelColor: '#30D158',
    labelSize: 6.8,
    arc: 'M 48 94 A 46 46 0 0 1 140 94',
  },
];

const CENTER = 94;
const STROKE = 11.5;

// Drawn again only when one of its figures changes: the home tab renders on every counted
// second, while the rings and texts move far less often.
export const ActivityRings = memo(function ActivityRings(props: ActivityRingsProps) {
  const { size, centerClockTime, centerActiveTime } = props;
  const percents = [
    props.ring1Percent,
    props.ring2Percent,
    props.ring3Percent,
    props.ring4Percent,
  ].map((p) => clamp(Number.isFinite(p) ? p : 0, 0, 100));
  const clockSize = clamp(Math.round((size / 188) * 22), 15, 32);
  const activeSize = clamp(Math.round((size / 188) * 11), 9, 16);

  return (
    <div style={{ position: 'relative', width: `${size}px`, height: `${size}px`, flexShrink: 0 }}>
      <svg width={size} height={size} viewBox="0 0 188 188" className="rings-svg">
        <defs>
          {RINGS.map((r) => (
            <linearGradient key={r.gradientId} id={r.gradientId} x1="0" y1="0" x2="1" y2="1">
              <stop offset="0%" stop-color={r.from} />
              <stop offset="100%" stop-color={r.to} />
            </linearGradient>
          ))}
          {RINGS.map((r, i) => (
            <path key={`arc-${i}`} id={`ring-label-arc-${i + 1}`} d={r.arc} fill="none" />
          ))}
        </defs>
        {RINGS.map((r, i) => {
          const p = percents[i];
          return (
            <g key={`ring-${i}`} data-ring={i + 1}>
              <circle
                cx={CENTER}
                cy={CENTER}
                r={r.radius}
                fill="none"
                stroke={r.track}
                stroke-width={STROKE}
              />
              <g transform={`rotate(-90 ${CENTER} ${CENTER})`}>
                <circle
                  data-ring-fill={i + 1}
                  cx={CENTER}
                  cy={CENTER}
                  r={r.radius}
                  fill="none"
                  stroke={`url(#${r.gradientId})`}
                  stroke-width={STROKE}
                  stroke-dasharray={r.dash}
                  stroke-dashoffset={r.dash - (p / 100) * r.dash}
                  stroke-linecap="round"
                  stroke-opacity={p > 0 ? 1 : 0}
                />
              </g>
            </g>
          );
        })}
        {RINGS.map((r, i) => (
          <text
            key={`label-${i}`}
            font-family="-apple-system,system-ui,sans-serif"
            font-weight={800}
            font-size={r.labelSize}
            letter-spacing="0.8px"
            fill={r.labelColor}
            stroke="rgba(0,0,0,0.8)"
            stroke-width={0.6}
            paint-order="stroke"
            dominant-baseline="central"
          >
            <textPath href={`#ring-label-arc-${i + 1}`} startOffset="50%" text-anchor="middle">
              {r.label}
            </textPath>
          </text>
        ))}
      </svg>
      <div className="tabular-nums cover-layer rings-centre">
        <div
          data-testid="ring-clock"
          style={{
            fontSize: `${clockSize}px`,
            fontWeight: 800,
            color: '#FFFFFF',
            letterSpacing: '-0.5px',
            lineHeight: 1,
          }}
        >
          {centerClockTime}
        </div>
        <div
          data-testid="ring-active"
          style={{
            fontSize: `${activeSize}px`,
            fontWeight: 700,
            color: '#30D158',
            marginTop: '2px',
            lineHeight: 1,
          }}
        >
          {centerActiveTime}
        </div>
      </div>
    </div>
  );
});
