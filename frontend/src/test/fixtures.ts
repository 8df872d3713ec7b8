// What the page's unit tests share: the page as at a fresh start, and the tracker's state on a
// fixed day. Tests that mock '../lib/shell' with fakeShell get the same fake here.

import { INITIAL_TRACKER_STATE } from '../hooks/useTracker';
import { resetMediaStoreForTests } from '../stores/useMediaStore';
import { resetNotificationStoreForTests } from '../stores/useNotificationStore';
import type { TrackerState } from '../types';
import { fake } from './fakeShell';

/** Thursday 5 March 2026, 14:00 local time: the tests' "now". */
export const NOW = new Date(2026, 2, 5, 14, 0, 0);
/** The date key of NOW. */
export const TODAY = '2026-03-05';

/** The page as at a new start: no calls, answers or store files, empty local storage, fresh stores. */
export function freshPage(): void {
  fake.reset();
  localStorage.clear();
  resetNotificationStoreForTests();
  resetMediaStoreForTests();
}

/** The tracker's state as the native side reports it during a running session of TODAY. */
export function trackerState(over: Partial<TrackerState> = {}): TrackerState {
  return { ...INITIAL_TRACKER_STATE, date: TODAY, sessionCount: 1, isRunning: true, ...over };
}
