import { useEffect } from 'preact/hooks';
import { writeJson } from '../lib/localStore';
import { useLiveState, type LiveSetter } from './useLiveState';

/**
 * State kept in local storage under `key`: read once, written at mount (so a first start
 * stores the defaults) and on every change.
 */
export function useKeptState<T>(
  key: string,
  read: () => T,
  write: (key: string, value: T) => unknown = writeJson,
): [T, LiveSetter<T>, { readonly current: T }] {
  const [value, set, ref] = useLiveState<T>(read);
  useEffect(() => {
    write(key, value);
  }, [value]);
  return [value, set, ref];
}
