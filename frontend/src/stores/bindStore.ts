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

export const pageHidden = () =>
  typeof document !== 'undefined' && document.visibilityState === 'hidden';

// Changes heard from the native side (the tracker's event, the foreground poll) reach the
// components at the next beat of the page's one-second clock, together with that second's own
// counting: one render and one frame a second instead of one for each source.
let holding = 0;
const held = new Set<() => void>();

/** Runs `fn`; components hear of the store changes it makes at the next `beat`. */
export function holdForBeat(fn: () => void): void {
  holding += 1;
  try {
    fn();
  } finally {
    holding -= 1;
  }
}

// Work that a held change leaves for the page's second (hidden or not), done before any
// component hears of it.
const beatJobs = new Set<() => void>();

/** Whether the caller runs inside `holdForBeat`. */
export const heldForBeat = () => holding > 0;

/** Runs `job` once at the next `beat`, however often it was asked for meanwhile. */
export function atBeat(job: () => void): void {
  beatJobs.add(job);
}

/** The page's second: the jobs left for it run, then every component with a held change hears of it. */
export function beat(): void {
  const jobs = [...beatJobs];
  beatJobs.clear();
  for (const job of jobs) job();
  const waiting = [...held];
  held.clear();
  // A hidden page draws nothing; showing it tells every component anyway.
  if (pageHidden()) return;
  for (const changed of waiting) changed();
}

/**
 * While the page is hidden (the window hidden through the tray) nothing of it is seen: the
 * stores go on counting, but no component is told of a change. On show every component hears
 * once and draws the latest state.
 */
function whileShown<T>(api: StoreApi<T>) {
  return (changed: () => void) => {
    const stopStore = api.subscribe(() => {
      if (pageHidden()) return;
      if (holding > 0) held.add(changed);
      else {
        held.delete(changed);
        changed();
      }
    });
    const onVisibility = () => {
      if (!pageHidden()) changed();
    };
    document.addEventListener('visibilitychange', onVisibility);
    return () => {
      stopStore();
      held.delete(changed);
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
