import type { TabId } from '../types';

/** The tab buttons' order, and the order swipes step through. */
export const TAB_ORDER: TabId[] = ['home', 'shelf', 'player', 'reminders', 'notifications', 'weather', 'ai'];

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
