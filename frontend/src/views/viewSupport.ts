// Small helpers the views share: sizes that follow the widget scale, and handlers called safely.
import { useEffect, useState } from 'preact/hooks';
import { SCALE_EVENT, readStoredScale, scaleFromDetail } from '../lib/widgetScale';

/** Half-up rounding to a whole number (the sizes are never negative). */
export function roundHalfUp(x: number): number {
  return Math.floor(x + 0.5);
}

export function clamp(x: number, min: number, max: number): number {
  return Math.max(min, Math.min(max, x));
}

/** round(scale / 100 × base), clamped. */
export function scaled(scale: number, base: number, min: number, max: number): number {
  return clamp(roundHalfUp((scale / 100) * base), min, max);
}

/** The scale read once when the view is made, then followed through the window event. */
export function useWidgetScale(): number {
  const [scale, setScale] = useState(readStoredScale);
  useEffect(() => {
    const onScale = (e: Event) => setScale(scaleFromDetail((e as CustomEvent).detail));
    window.addEventListener(SCALE_EVENT, onScale);
    return () => window.removeEventListener(SCALE_EVENT, onScale);
  }, []);
  return scale;
}

/** Calls a handler of the root component; whatever it throws or rejects is dropped. */
export function callSafely<A extends unknown[]>(
  fn: ((...args: A) => unknown) | undefined,
  ...args: A
): void {
  if (typeof fn !== 'function') return;
  try {
    const result = fn(...args);
    if (result && typeof (result as Promise<unknown>).catch === 'function') {
      (result as Promise<unknown>).catch(() => {});
    }
  } catch {
    // dropped on purpose
  }
}

export function pad2(n: number): string {
  return String(n).padStart(2, '0');
}
