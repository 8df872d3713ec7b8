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

export const pageHidden = () => typeof document !== 'undefined' && document.visibilityState === 'hidden';

/**
 * While the page is hidden (the window hidden through the tray) nothing of it is seen: the
 * stores go on counting, but no component is told of a change. On show every component hears
 * once and draws the latest state.
 */
function whileShown<T>(api: StoreApi<T>) {
  return (changed: () => void) => {
    const stopStore = api.subscribe(() => {
      if (!pageHidden()) changed();
    });
    const onVisibility = () => {
      if (!pageHidden()) changed();
    };
    document.addEventListener('visibilitychange', onVisibility);
    return () => {
      stopStore();
      document.removeEventListener('visibilitychange', onVisibility);
    };
  };
}

export function bindStore<T>(api: StoreApi<T>): BoundStore<T> {
  const identity = (state: T) => state as unknown;
  const subscribe = whileShown(api);
  function useBound<U>(selector?: (state: T) => U): U {
    const pick = (selector ?? identity) as (state: T) => U;
    return useSyncExternalStore(subscribe, () => pick(api.getState()));
  }
  return Object.assign(useBound, api) as BoundStore<T>;
}
