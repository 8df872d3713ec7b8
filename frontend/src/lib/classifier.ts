// What the user is doing, from the foreground application and its window title. The page
// decides on its own, apart from the tracker's categorizer: keyword lists first, then the
// rule table (by process name, then word by word in the title), then a few fallback words.

import type { CategoryId } from '../types';
import {
  AMBIGUOUS_APP_NAMES,
  BROWSER_NAMES,
  CATEGORY_RULES,
  PROCESS_COMMUNICATION_KEYS,
  PROCESS_LEISURE_KEYS,
  PROCESS_WORK_KEYS,
  TITLE_COMMUNICATION_KEYS,
  TITLE_LEISURE_KEYS,
  TITLE_WORK_KEYS,
} from './classifierRules';
import linuxAppKinds from '../../../src/tracker/linux_app_kinds.json';

export * from './classifierRules';

const REGEX_SPECIAL = /[.*+?^${}()|[\]\\]/g;
// Latin letters, digits and Russian letters make up words; everything else is a boundary.
const WORD_CHAR = 'a-zA-Z0-9а-яА-ЯёЁ';

// One compiled pattern per word: the classifier runs every counted second over ~1,100 rows.
const wordPatterns = new Map<string, RegExp>();

function wordPattern(word: string): RegExp {
  let pattern = wordPatterns.get(word);
  if (!pattern) {
    const literal = word.replace(REGEX_SPECIAL, '\\$&');
    pattern = new RegExp(`(?:^|[^${WORD_CHAR}])${literal}(?:$|[^${WORD_CHAR}])`, 'i');
    wordPatterns.set(word, pattern);
  }
  return pattern;
}

/** Whether `word` stands in `text` as a whole word, ignoring case. */
export function matchesWord(text: string | null | undefined, word: string | null | undefined): boolean {
  if (!text || !word) return false;
  return wordPattern(word).test(text);
}

/** Whether any entry is a substring of `text` (case-sensitive: callers lower-case first). */
export function includesAny(text: string, list: readonly string[]): boolean {
  return list.some((entry) => text.includes(entry));
}

type LinuxAppKind = 'browser' | 'media_player' | 'game' | 'messenger';

/**
 * Executable names that Linux gives the kinds of programs the keyword lists were written
 * for (one table with the tracker's categorizer), compared whole after lower-casing.
 */
export const LINUX_APP_KINDS: ReadonlyMap<string, LinuxAppKind> = new Map(
  (['browser', 'media_player', 'game', 'messenger'] as const).flatMap((kind) =>
    linuxAppKinds[kind].map((name): [string, LinuxAppKind] => [name, kind]),
  ),
);

function withoutExe(name: string): string {
  return name.replace(/\.exe$/i, '');
}

/** The rule table's answer for a title and a process name. */
export function categorizeByRules(title: string | null | undefined, processName: string | null | undefined): CategoryId {
  const p = withoutExe((processName ?? '').toLowerCase().trim());
  if (p) {
    for (const rule of CATEGORY_RULES) {
      if (rule.category === 'other') continue;
      if (rule.match === p || matchesWord(p, rule.match)) return rule.category;
    }
  }
  if (!title) return 'other';
  const t = title.toLowerCase().trim();
  for (const rule of CATEGORY_RULES) {
    if (AMBIGUOUS_APP_NAMES.has(rule.match)) continue;
    if (matchesWord(t, rule.match)) return rule.category;
  }
  if (matchesWord(t, 'game') || matchesWord(t, 'launcher') || t.includes('win64-shipping')) return 'leisure';
  if (['ide', 'compiler', 'studio', 'debug'].some((w) => matchesWord(t, w))) return 'work';
  return 'other';
}

/** The category of one counted second. */
export function classifyActivity(
  appName: string | null | undefined,
  processName: string | null | undefined,
  title: string | null | undefined,
): CategoryId {
  const lowered = (processName ? processName : (appName ?? '')).toLowerCase().trim();
  const n = withoutExe(lowered);
  const t = (title ?? '').toLowerCase();

  // The keyword lists were written for Windows file names and catch Linux names only by
  // accident ("geary", a mail client, holds "ea"): a known Linux name goes by its kind first.
  const kind = LINUX_APP_KINDS.get(lowered);
  if (kind === 'messenger') return 'communication';
  if (kind === 'media_player' || kind === 'game') return 'leisure';

  if (n && kind !== 'browser' && !BROWSER_NAMES.has(n)) {
    if (includesAny(n, PROCESS_COMMUNICATION_KEYS)) return 'communication';
    if (includesAny(n, PROCESS_LEISURE_KEYS)) return 'leisure';
    if (includesAny(n, PROCESS_WORK_KEYS)) return 'work';
    // A Java runtime says nothing by its name; its window title does.
    if (n !== 'javaw') {
      const byProcess = categorizeByRules('', n);
      if (byProcess !== 'other') return byProcess;
    }
    return categorizeByRules(t, n);
  }

  if (includesAny(t, TITLE_COMMUNICATION_KEYS)) return 'communication';
  if (includesAny(t, TITLE_LEISURE_KEYS)) return 'leisure';
  if (includesAny(t, TITLE_WORK_KEYS)) return 'work';
  if (n) return 'study';
  return categorizeByRules(`${n} ${t}`, n);
}
