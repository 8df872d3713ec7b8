// The prototype's thin status line at the screen's right edge, with its hover zone and its
// right-click menu.
import type { JSX } from 'preact';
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
const MENU_WIDTH_PX = 180;

/** The line's border colour for a stretch of continuous work. */
export function lineColour(continuousWorkMinutes: number): string {
  if (continuousWorkMinutes >= 90) return 'var(--status-red)';
  if (continuousWorkMinutes >= 60) return 'var(--status-amber)';
  return 'var(--status-green)';
}

/**
 * The line while tracking is paused: drawn for 6 px, clear for 6 px, repeating downwards. It is
 * a mask, so that the coloured border is dashed as well and the gaps show what lies behind.
 */
export const PAUSED_DASHES =
  'repeating-linear-gradient(to bottom, #000000 0px, #000000 6px, transparent 6px, transparent 12px)';

export function pausedLook(paused: boolean): JSX.CSSProperties {
  return paused ? { WebkitMaskImage: PAUSED_DASHES, maskImage: PAUSED_DASHES } : {};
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
      className="gl-menu-item"
      onClick={(e) => {
        e.stopPropagation();
        setMenuY(null);
        action?.();
      }}
      style={{
        display: 'block',
        width: '100%',
        textAlign: 'left',
        height: '32px',
        padding: '0 var(--space-12)',
        border: 'none',
        borderRadius: 'var(--radius-6)',
        background: 'transparent',
        color: dim ? 'var(--fg-40)' : 'var(--fg)',
        fontSize: 'var(--font-13)',
        cursor: 'pointer',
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
        style={{
          position: 'fixed',
          right: 0,
          top: 'calc(25% - 24px)',
          height: 'calc(50% + 48px)',
          width: '14px',
          cursor: 'pointer',
          zIndex: 9999,
          display: 'flex',
          justifyContent: 'flex-end',
        }}
      >
        <div
          data-testid="edge-line"
          data-hovered={hovered ? 'true' : 'false'}
          data-paused={state.isTrackingPaused ? 'true' : 'false'}
          style={{
            position: 'relative',
            width: '4px',
            height: '100%',
            borderRadius: '2px',
            background: '#000000',
            ...pausedLook(state.isTrackingPaused),
            borderWidth: '1px',
            borderStyle: 'solid',
            borderColor: lineColour(state.continuousWorkMinutes ?? 0),
            boxShadow: hovered ? '0 0 8px rgba(255,255,255,0.4)' : 'none',
            transition: 'box-shadow 180ms',
            overflow: 'hidden',
          }}
        >
          {focus > 0 ? (
            <div
              data-testid="edge-focus"
              style={{
                position: 'absolute',
                top: 0,
                left: 0,
                width: '2px',
                height: `${Math.min(100, focus)}%`,
                background: '#FFFFFF',
                animation: state.focusIsPaused
                  ? 'line-pause-blink 1.5s infinite'
                  : state.focusIsLastMinute
                    ? 'line-soft-pulse 1s infinite'
                    : undefined,
              }}
            />
          ) : track != null ? (
            <div style={{ position: 'absolute', bottom: 0, left: 0, width: '2px', height: '18%' }}>
              <div
                data-testid="edge-track"
                style={{
                  position: 'absolute',
                  bottom: 0,
                  left: 0,
                  width: '100%',
                  height: `${Math.max(0, Math.min(100, track))}%`,
                  background: '#FFFFFF',
                  opacity: state.trackIsPlaying ? 1 : 0.5,
                }}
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
          style={{
            position: 'fixed',
            top: `${menuY}px`,
            right: '16px',
            width: `${MENU_WIDTH_PX}px`,
            zIndex: 10000,
            padding: 'var(--space-4)',
            background: '#000000',
            border: '1px solid var(--fg-15)',
            borderRadius: 'var(--radius-10)',
            boxShadow: '0 8px 24px rgba(0,0,0,0.6)',
            animation: 'fadeIn 120ms var(--ease-out)',
          }}
        >
          {item('Показать панель', onExpand)}
          {item('Фокус 25 мин', () => onStartFocus?.(25))}
          {item(state.isTrackingPaused ? 'Продолжить учёт' : 'Пауза учёта', onTogglePauseTracking)}
          <div
            role="separator"
            style={{ height: '1px', margin: 'var(--space-4) 0', background: 'var(--fg-15)' }}
          />
          {item('Настройки', onOpenSettings)}
          {item('Выход', onQuit, true)}
        </div>
      )}
    </>
  );
}
