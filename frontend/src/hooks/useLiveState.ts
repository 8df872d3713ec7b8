import { useCallback, useRef, useState } from 'preact/hooks';

export type LiveSetter<T> = (next: T | ((current: T) => T)) => void;

/**
 * State whose current value timers and handlers can read at any moment (`ref.current`),
 * also between a change and the render that shows it.
 */
export function useLiveState<T>(initial: T | (() => T)): [T, LiveSetter<T>, { readonly current: T }] {
  const [value, setValue] = useState<T>(initial);
  const ref = useRef<T>(value);
  const set = useCallback<LiveSetter<T>>((next) => {
    const v = typeof next === 'function' ? (next as (current: T) => T)(ref.current) : next;
    ref.current = v;
    setValue(() => v);
  }, []);
  return [value, set, ref];
}
