import type { TabId } from '../types';

/** The tab buttons' order, and the order swipes step through. */
export const TAB_ORDER: TabId[] = [
  'home',
  'shelf',
  'player',
  'reminders',
  'notifications',
  'weather',
  'ai',
];

/** The button an alias lights up. */
export function highlightedTab(tab: TabId): TabId {
  switch (tab) {
    case 'today':
    case 'automation':
      return 'home';
    case 'chat':
      return 'ai';
    case 'focus':
      return 'reminders';
    default:
      return tab;
  }
}

/** The way a newly shown tab's content moves as it enters: "left" starts it to the right of its place. */
export type SlideDirection = 'left' | 'right';

/** Forward in the order, or between two aliases (both outside it), slides left; backward slides right. */
export function slideDirection(from: TabId, to: TabId): SlideDirection {
  return TAB_ORDER.indexOf(to) >= TAB_ORDER.indexOf(from) ? 'left' : 'right';
}

/**
 * The tab a swipe of `dx` pixels leads to: leftward (negative) the next one, rightward the one
 * before; null past either end. An alias is before the first tab, so a leftward swipe on it goes
 * home and a rightward one nowhere.
 */
export function swipedTab(tab: TabId, dx: number): TabId | null {
  const i = TAB_ORDER.indexOf(tab);
  if (dx < 0 && i < TAB_ORDER.length - 1) return TAB_ORDER[i + 1];
  if (dx > 0 && i > 0) return TAB_ORDER[i - 1];
  return null;
}
