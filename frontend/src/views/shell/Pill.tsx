import { useState } from 'preact/hooks';

/** The collapsed widget: the whole page is the pill's click area, the bar sits at its bottom centre. */
export function Pill({ onExpand }: { onExpand: () => void }) {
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
        onAnimationEnd={() => setPopped(true)}
        className="shell-pill"
        style={{
          animation: popped ? 'none' : 'pillPopIn 200ms cubic-bezier(0.16, 1, 0.3, 1) both',
        }}
      />
    </div>
  );
}
