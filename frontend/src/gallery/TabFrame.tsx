// What every tab of the gallery is made of: its page with a heading, the row of state chips and
// the black box that holds one mock screen.
import type { ComponentChildren } from 'preact';
import { GalleryChip, classes } from './pieces';

/** A tab's page under its heading; `row` lays its screens side by side instead. */
export function TabPage({
  heading,
  row = false,
  children,
}: {
  heading?: string;
  row?: boolean;
  children: ComponentChildren;
}) {
  return (
    <div className={classes('gl-tab-page', row && 'gl-tab-page-row')}>
      {heading !== undefined && <div className="gl-tab-heading">{heading}</div>}
      {children}
    </div>
  );
}

/** A black box of the given size that holds one mock screen and its overlays. */
export function ScreenBox({
  width = 340,
  height,
  children,
  padded = true,
}: {
  width?: number;
  height?: number;
  children: ComponentChildren;
  padded?: boolean;
}) {
  return (
    <div
      className={classes('gl-screen-box', !!height && 'gl-screen-box-fixed')}
      style={{ width: `${width}px`, height: height ? `${height}px` : undefined }}
    >
      <div className={classes('gl-screen-box-body', padded && 'gl-screen-box-padded')}>
        {children}
      </div>
    </div>
  );
}

/** One chip per state, the shown one pressed; `label` writes a state's name. */
export function StateChips<T extends string>({
  states,
  value,
  onChange,
  label = (s) => s.toUpperCase(),
}: {
  states: T[];
  value: T;
  onChange: (state: T) => void;
  label?: (state: T) => string;
}) {
  return (
    <div className="gl-state-chips">
      {states.map((s) => (
        <GalleryChip key={s} active={s === value} onClick={() => onChange(s)}>
          {label(s)}
        </GalleryChip>
      ))}
    </div>
  );
}

/** A small capital caption over a screen. */
export function Caption({
  spaced = false,
  children,
}: {
  spaced?: boolean;
  children: ComponentChildren;
}) {
  return <div className={classes('gl-caption', spaced && 'gl-caption-spaced')}>{children}</div>;
}
