import { useSyncExternalStore } from 'preact/compat';
import type { StoreApi } from 'zustand/vanilla';

/**
 * A page-wide store as a hook: `useX(selector)` inside components (re-rendering when the picked
 * value changes), `useX.getState()` and friends outside them. The vanilla store is bound through
 * preact/compat here rather than through zustand's own React entry, which imports the `react`
 * package by name.
 */
export type BoundStore<T> = {
  (): T;
  <U>(selector: (state: T) => U): U;
} & StoreApi<T>;

export function bindStore<T>(api: StoreApi<T>): BoundStore<T> {
  const identity = (state: T) => state as unknown;
  function useBound<U>(selector?: (state: T) => U): U {
    const pick = (selector ?? identity) as (state: T) => U;
    return useSyncExternalStore(api.subscribe, () => pick(api.getState()));
  }
  return Object.assign(useBound, api) as BoundStore<T>;
}
