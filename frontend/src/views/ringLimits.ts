// The daily ring goals: written by the settings view, read by the home view.
import type { RingLimits } from '../types';
import { readStoredJson } from './viewSupport';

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
 * Takes a stored or announced goals record only when it is a record whose four goals are
 * numbers (or left out); anything else (null, a list, a text, a goal that is not a number)
 * would blank the rings, so it gives the defaults.
 */
export function sanitizeLimits(value: unknown): StoredLimits {
  if (value === null || typeof value !== 'object' || Array.isArray(value)) return { ...DEFAULT_LIMITS };
  const record = value as Record<string, unknown>;
  for (const key of ['w', 'g', 'b', 'c'] as const) {
    const v = record[key];
    if (v !== undefined && (typeof v !== 'number' || !Number.isFinite(v))) return { ...DEFAULT_LIMITS };
  }
  return record as StoredLimits;
}

export function readStoredLimits(): StoredLimits {
  const value = readStoredJson(LIMITS_KEY);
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
