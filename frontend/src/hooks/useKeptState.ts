import { useEffect, useState } from 'preact/hooks';
import { writeJson } from '../lib/localStore';

/**
 * State kept in local storage under `key`: read once, written at mount (so a first start
 * stores the defaults) and on every change.
 */
export function useKeptState<T>(
  key: string,
  read: () => T,
  write: (key: string, value: T) => unknown = writeJson,
): [T, (next: T) => void] {
  const [value, set] = useState<T>(read);
  useEffect(() => {
    write(key, value);
    // Written when the value changes: callers keep one key and hand a new `write` each render.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [value]);
  return [value, set];
}
