// A bare frame for the widget until the real shell (src/views/WidgetShell) is built: the
// black square at the user's size showing the day's active time, so the root component's
// state, timers and calls can run and be seen.
import type { WidgetShellProps } from './types';
import { formatDuration } from './lib/dailyStats';

export function WidgetShell(props: WidgetShellProps) {
  return (
    <div
      data-testid="widget-shell"
      style={{
        position: 'relative',
        width: '274px',
        height: '274px',
        borderRadius: '36px',
        background: '#000000',
        color: '#FFFFFF',
        margin: '0 auto 2px auto',
        display: 'flex',
        flexDirection: 'column',
        alignItems: 'center',
        justifyContent: 'center',
        gap: '6px',
      }}
    >
      <div data-shell-drag-region="true" style={{ position: 'absolute', top: 0, height: '24px', width: '100%' }} />
      <div className="tabular-nums" style={{ fontSize: '22px', fontWeight: 700 }}>
        {formatDuration(props.stats.activeTimeSeconds ?? 0)}
      </div>
      <div style={{ fontSize: '10px', color: 'rgba(255,255,255,0.5)', maxWidth: '230px', overflow: 'hidden', textOverflow: 'ellipsis', whiteSpace: 'nowrap' }}>
        {props.activeWindowTitle}
      </div>
    </div>
  );
}
