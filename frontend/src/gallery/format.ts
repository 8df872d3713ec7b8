// Texts the mock screens share.

/** A record's figure: the number when it is a finite one, else 0. */
export const num = (v: unknown) => (typeof v === 'number' && Number.isFinite(v) ? v : 0);

const wholeSeconds = (s: unknown) =>
  typeof s === 'number' && Number.isFinite(s) && s > 0 ? Math.floor(s) : 0;

/** "<m> мин" under an hour, else "<h> ч <m> мин". */
export function durationText(seconds: unknown): string {
  const s = wholeSeconds(seconds);
  const h = Math.floor(s / 3600);
  const m = Math.floor((s % 3600) / 60);
  return h > 0 ? `${h} ч ${m} мин` : `${m} мин`;
}

/** Whole minutes and seconds, each at least two digits: "10:25", "120:00". */
export function clockText(seconds: unknown): string {
  const s = wholeSeconds(seconds);
  return `${String(Math.floor(s / 60)).padStart(2, '0')}:${String(s % 60).padStart(2, '0')}`;
}

/** A number field's value: the whole number typed, kept within the bounds. */
export function boundedNumber(text: string, min: number, max: number): number {
  const n = Math.round(Number(text));
  if (!Number.isFinite(n)) return min;
  return Math.max(min, Math.min(max, n));
}

/** The web view's modal alert; a page without one (a test) only loses the message. */
export function showAlert(text: string): void {
  if (typeof window.alert === 'function') window.alert(text);
}
