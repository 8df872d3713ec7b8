// The prototype's thin status line at the screen's right edge, with its hover zone and its
// right-click menu.
import { classes } from './pieces';
import { useEffect, useRef, useState } from 'preact/hooks';

export interface EdgeLineState {
  isTrackingPaused: boolean;
  continuousWorkMinutes: number;
  focusProgressPercent: number;
  focusIsPaused: boolean;
  focusIsLastMinute: boolean;
  trackProgressPercent?: number | null;
  trackIsPlaying: boolean;
}

export interface EdgeLineProps {
  state: EdgeLineState;
  onExpand?: () => void;
  onStartFocus?: (minutes: number) => void;
  onTogglePauseTracking?: () => void;
  onOpenSettings?: () => void;
  onQuit?: () => void;
}

export const EXPAND_DELAY_MS = 80;

/** The line's border colour for a stretch of continuous work. */
export function lineColour(continuousWorkMinutes: number): string {
  if (continuousWorkMinutes >= 90) return 'var(--status-red)';
  if (continuousWorkMinutes >= 60) return 'var(--status-amber)';
  return 'var(--status-green)';
}

export function EdgeLine({
  state,
  onExpand,
  onStartFocus,
  onTogglePauseTracking,
  onOpenSettings,
  onQuit,
}: EdgeLineProps) {
  const [hovered, setHovered] = useState(false);
  const [menuY, setMenuY] = useState<number | null>(null);
  const expandTimer = useRef<number | undefined>(undefined);

  useEffect(() => () => window.clearTimeout(expandTimer.current), []);

  useEffect(() => {
    if (menuY === null) return;
    const close = () => setMenuY(null);
    window.addEventListener('click', close);
    return () => window.removeEventListener('click', close);
  }, [menuY]);

  const focus = state.focusProgressPercent ?? 0;
  const track = state.trackProgressPercent;

  const item = (label: string, action: (() => void) | undefined, dim = false) => (
    <button
      type="button"
      role="menuitem"
      className={classes('gl-edge-menu-item', dim && 'gl-edge-menu-item-dim')}
      onClick={(e) => {
        e.stopPropagation();
        setMenuY(null);
        action?.();
      }}
    >
      {label}
    </button>
  );

  return (
    <>
      <div
        data-testid="edge-zone"
        title="Tessel (Наведите для открытия панели)"
        onMouseEnter={() => {
          setHovered(true);
          window.clearTimeout(expandTimer.current);
          expandTimer.current = window.setTimeout(() => onExpand?.(), EXPAND_DELAY_MS);
        }}
        onMouseLeave={() => {
          setHovered(false);
          window.clearTimeout(expandTimer.current);
        }}
        onContextMenu={(e) => {
          e.preventDefault();
          setMenuY(e.clientY);
        }}
        className="gl-edge-zone"
      >
        <div
          data-testid="edge-line"
          data-hovered={hovered ? 'true' : 'false'}
          data-paused={state.isTrackingPaused ? 'true' : 'false'}
          className={classes('gl-edge-line', state.isTrackingPaused && 'gl-dashed')}
          style={{ borderColor: lineColour(state.continuousWorkMinutes ?? 0) }}
        >
          {focus > 0 ? (
            <div
              data-testid="edge-focus"
              className={classes(
                'gl-edge-focus',
                state.focusIsPaused
                  ? 'gl-edge-focus-paused'
                  : state.focusIsLastMinute && 'gl-edge-focus-ending',
              )}
              style={{ height: `${Math.min(100, focus)}%` }}
            />
          ) : track != null ? (
            <div className="gl-edge-track">
              <div
                data-testid="edge-track"
                className={classes(
                  'gl-edge-played',
                  !state.trackIsPlaying && 'gl-edge-played-paused',
                )}
                style={{ height: `${Math.max(0, Math.min(100, track))}%` }}
              />
            </div>
          ) : null}
        </div>
      </div>
      {menuY !== null && (
        <div
          role="menu"
          data-testid="edge-menu"
          onClick={(e) => e.stopPropagation()}
          className="gl-edge-menu"
          style={{ top: `${menuY}px` }}
        >
          {item('Показать панель', onExpand)}
          {item('Фокус 25 мин', () => onStartFocus?.(25))}
          {item(state.isTrackingPaused ? 'Продолжить учёт' : 'Пауза учёта', onTogglePauseTracking)}
          <div role="separator" className="gl-edge-menu-rule" />
          {item('Настройки', onOpenSettings)}
          {item('Выход', onQuit, true)}
        </div>
      )}
    </>
  );
}
