import { useState } from 'preact/hooks';

/** The collapsed widget: the whole page is the pill's click area, the bar sits at its bottom centre. */
export function Pill({ onExpand }: { onExpand: () => void }) {
  const [hover, setHover] = useState(false);
  // The entry animation holds the bar's transform while it fills; once it has played it is
  // dropped so that the hover stretch shows.
  const [popped, setPopped] = useState(false);
  return (
    <div
      data-testid="widget-pill"
      title="Развернуть Corvexa"
      onClick={onExpand}
      className="shell-pill-area"
    >
      <div
        onMouseEnter={() => setHover(true)}
        onMouseLeave={() => setHover(false)}
        onAnimationEnd={() => setPopped(true)}
        className="shell-pill"
        style={{
          background: hover ? '#1c1c1e' : '#000000',
          border: `1.5px solid ${hover ? 'rgba(255, 255, 255, 0.45)' : 'rgba(255, 255, 255, 0.28)'}`,
          animation: popped ? 'none' : 'pillPopIn 200ms cubic-bezier(0.16, 1, 0.3, 1) both',
          transform: hover ? 'scaleY(1.15)' : 'none',
        }}
      />
    </div>
  );
}
