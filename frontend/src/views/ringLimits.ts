// The daily ring goals: written by the settings view, read by the home view.
import type { RingLimits } from '../types';
import { isRecord, readJson } from '../lib/localStore';

export const LIMITS_KEY = 'brindlecove_limits';
export const LIMITS_EVENT = 'brindlecove_limits_update';

export type LimitKey = keyof RingLimits;

export const DEFAULT_LIMITS: RingLimits = { w: 5.5, g: 3.5, b: 4, c: 2.5 };

/**
 * Goals as they may be stored: a record whose ring keys are numbers or absent (an absent key
 * reads as its default) and whose other keys are kept as found.
 */
export type StoredLimits = Partial<RingLimits> & Record<string, unknown>;

/**
 * A stored or announced goals record: a goal that is not a number (or absent) is dropped and
 * reads as its default, the well-formed goals and the record's other keys are kept; anything
 * that is no record (null, a list, a text) gives the defaults.
 */
export function sanitizeLimits(value: unknown): StoredLimits {
  if (!isRecord(value)) return { ...DEFAULT_LIMITS };
  const kept: Record<string, unknown> = { ...value };
  for (const key of ['w', 'g', 'b', 'c'] as const) {
    const v = kept[key];
    if (v !== undefined && (typeof v !== 'number' || !Number.isFinite(v))) delete kept[key];
  }
  return kept as StoredLimits;
}

export function readStoredLimits(): StoredLimits {
  const value = readJson<unknown>(LIMITS_KEY, undefined);
  return value === undefined ? { ...DEFAULT_LIMITS } : sanitizeLimits(value);
}

/** A goal of 0 or a missing goal stands for its default. */
export function goalOf(limits: StoredLimits, key: LimitKey): number {
  const v = limits[key];
  return typeof v === 'number' && v !== 0 ? v : DEFAULT_LIMITS[key];
}

function hm(hours: number, minutes: number): string {
  let h = hours;
  let m = minutes;
  if (m >= 60) {
    h += 1;
    m = 0;
  }
  return m > 0 ? `${h} ч ${m} мин` : `${h} ч`;
}

/** 5.5 → "5 ч 30 мин", 4 → "4 ч". */
export function hoursText(x: number): string {
  const h = Math.floor(x);
  return hm(h, Math.round((x - h) * 60));
}

/** Seconds as hours text with minutes rounded to the nearest (3,580 s → "1 ч"). */
export function secondsAsHoursText(seconds: number): string {
  const s = Math.max(0, Math.floor(Number.isFinite(seconds) ? seconds : 0));
  const h = Math.floor(s / 3600);
  return hm(h, Math.round((s - h * 3600) / 60));
}
