// The page's tab ids. They live apart from the tab record (views/shell/tabs.tsx), which brings
// each tab's button and view, so that the shared records and the stores can name a tab without
// importing the views.

/** The tabs with a button of their own, in the bar's order (the order swipes step through). */
export const MAIN_TAB_IDS = [
  'home',
  'shelf',
  'player',
  'reminders',
  'notifications',
  'weather',
  'ai',
] as const;

/** The other ids that stand for a tab, each with the tab whose button it lights. */
export const TAB_ALIASES = {
  today: 'home',
  automation: 'home',
  focus: 'reminders',
  chat: 'ai',
} as const satisfies Readonly<Record<string, MainTabId>>;

/** A tab with a button of its own. */
export type MainTabId = (typeof MAIN_TAB_IDS)[number];
/** An id that stands for a tab (today, focus, chat, automation). */
export type TabAlias = keyof typeof TAB_ALIASES;
/** A tab, or another id that stands for one. */
export type TabId = MainTabId | TabAlias;
