// The widget scale as the page keeps it: the stored percent and the window event that carries each change.
import { readText } from './localStore';

export const SCALE_KEY = 'brindlecove_scale';
export const SCALE_EVENT = 'brindlecove_scale_update';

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
