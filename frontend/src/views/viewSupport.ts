// Small helpers the views share: the widget scale and commands sent without waiting.
import { useEffect, useState } from 'preact/hooks';
import { readText } from '../lib/localStore';
import { invoke } from '../lib/shell';

export const SCALE_KEY = 'brindlecove_scale';
export const SCALE_EVENT = 'brindlecove_scale_update';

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

/**
 * The stored widget scale. Only the settings view writes the key (a whole number from 75 to
 * 125); a text that does not make a usable size is taken as the default.
 */
export function readStoredScale(): number {
  const text = readText(SCALE_KEY);
  if (text === null) return 100;
  const n = Number(text);
  return Number.isFinite(n) && n > 0 ? n : 100;
}

/** The scale carried by a scale event; a missing or zero detail counts as 100. */
export function scaleFromDetail(detail: unknown): number {
  const n = Number(detail);
  return Number.isFinite(n) && n !== 0 ? n : 100;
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

/** Sends a command without waiting; a thrown or refused call is dropped. */
export function fire(command: string, args: Record<string, unknown> = {}): void {
  try {
    Promise.resolve(invoke(command, args)).catch(() => {});
  } catch {
    // dropped on purpose
  }
}

/** Calls a handler of the root component; whatever it throws or rejects is dropped. */
export function callSafely<A extends unknown[]>(fn: ((...args: A) => unknown) | undefined, ...args: A): void {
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
