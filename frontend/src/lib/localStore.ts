// The page's one door to local storage: values are JSON text (the active tab alone is plain
// text); a read never throws and falls back, a write never throws.

/** The raw text of `key`, or null when it is missing or storage cannot be read. */
export function readText(key: string): string | null {
  try {
    return localStorage.getItem(key);
  } catch {
    return null;
  }
}

/** Writes `text`; false when the write failed (a full or refused storage). */
export function writeText(key: string, text: string): boolean {
  try {
    localStorage.setItem(key, text);
    return true;
  } catch {
    return false;
  }
}

/** The parsed value of `key`, or `fallback` when it is missing, unreadable or not JSON. */
export function readJson<T>(key: string, fallback: T): T {
  const text = readText(key);
  if (text === null) return fallback;
  try {
    return JSON.parse(text) as T;
  } catch {
    return fallback;
  }
}

/** Writes `value` as JSON text; false when it could not be written. */
export function writeJson(key: string, value: unknown): boolean {
  let text: string;
  try {
    text = JSON.stringify(value);
  } catch {
    return false;
  }
  return writeText(key, text);
}

export function isRecord(value: unknown): value is Record<string, unknown> {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

/**
 * The well-formed entries of a stored list. A value that is no list gives `fallback`; one bad
 * entry (a null, a record with a field of the wrong kind) is dropped and the others are kept.
 */
export function wellFormed<T>(
  value: unknown,
  isEntry: (entry: unknown) => entry is T,
  fallback: T[] = [],
): T[] {
  return Array.isArray(value) ? value.filter(isEntry) : fallback;
}

/** Whether `value` is a record whose named fields are all of the given kinds. */
export function hasFields(
  value: unknown,
  kinds: Record<string, 'string' | 'number' | 'boolean'>,
): boolean {
  if (!isRecord(value)) return false;
  for (const [field, kind] of Object.entries(kinds)) {
    const v = value[field];
    if (typeof v !== kind || (kind === 'number' && !Number.isFinite(v))) return false;
  }
  return true;
}
