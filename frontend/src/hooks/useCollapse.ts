// The widget window's two shapes: the square and the pill it collapses to.
import { useEffect, useRef, useState } from 'preact/hooks';
import type { CollapseState } from '../types';
import { fire } from '../lib/fire';
import { SCALE_EVENT, readStoredScale, scaleFromDetail } from '../lib/widgetScale';

export const COLLAPSE_MS = 240;
export const EXPAND_MS = 300;

export interface Collapse {
  state: CollapseState;
  /** From the square: shrinks it away, then asks for the pill. Does nothing in any other state. */
  collapse: () => void;
  /** From the pill: asks for the square at once, then grows it. Does nothing in any other state. */
  expand: () => void;
}

/**
 * The collapse and what it asks of the native window. The window is asked for the square once
 * when the hook is made, for the pill 240 ms after `collapse` (once the square has shrunk away),
 * and for the square again at once on `expand`, which then grows for 300 ms. Each request carries
 * the scale as last heard; a scale event resizes the window only while the square is fully shown,
 * in any other state the next request carries it. A refused request changes nothing here: the
 * window's shape follows the page, not the answer.
 */
export function useCollapse(): Collapse {
  const [state, setState] = useState<CollapseState>('expanded');
  // Read once, when the hook is made.
  const scale = useRef<number | null>(null);
  if (scale.current === null) scale.current = readStoredScale();
  const timers = useRef<number[]>([]);

  useEffect(() => {
    fire('set_widget_collapsed', { collapsed: false, scalePercent: scale.current });
    return () => timers.current.forEach((t) => window.clearTimeout(t));
  }, []);

  // Installed again with each state, so that it always sees the current one.
  useEffect(() => {
    const onScale = (e: Event) => {
      scale.current = scaleFromDetail((e as CustomEvent).detail);
      if (state === 'expanded') fire('update_widget_scale', { scalePercent: scale.current });
    };
    window.addEventListener(SCALE_EVENT, onScale);
    return () => window.removeEventListener(SCALE_EVENT, onScale);
  }, [state]);

  // The timers run out even when pressed again meanwhile: the state tests make a press mid-way do nothing.
  const later = (ms: number, fn: () => void) => {
    timers.current.push(window.setTimeout(fn, ms));
  };

  const collapse = () => {
    if (state !== 'expanded') return;
    setState('collapsing');
    later(COLLAPSE_MS, () => {
      fire('set_widget_collapsed', { collapsed: true, scalePercent: scale.current });
      setState('collapsed');
    });
  };

  const expand = () => {
    if (state !== 'collapsed') return;
    fire('set_widget_collapsed', { collapsed: false, scalePercent: scale.current });
    setState('expanding');
    later(EXPAND_MS, () => setState('expanded'));
  };

  return { state, collapse, expand };
}
