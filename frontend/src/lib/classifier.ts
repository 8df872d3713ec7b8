// What the user is doing, from the foreground application and its window title. The page
// decides on its own, apart from the tracker's categorizer: keyword lists first, then the
// rule table (by process name, then word by word in the title), then a few fallback words.

import type { CategoryId } from '../types';
import {
  type CategoryRule,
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

// Words are compared as a case-insensitive pattern compares them: each UTF-16 unit upper-cased
// on its own, a unit kept as it is when that gives more than one unit or turns a non-ASCII
// unit into ASCII. Latin letters, digits and Russian letters make up words (in that sense of
// case, so a unit whose capital is a Russian letter counts too); everything else is a
// boundary. No word becomes a pattern: the first counted second after the start runs two
// whole lists of ~1,100 words, and a pattern per word costs seconds to compile.
const caseOfUnit = new Map<number, number>();

function capitalUnit(unit: number): number {
  if (unit < 128) return unit >= 97 && unit <= 122 ? unit - 32 : unit;
  let capital = caseOfUnit.get(unit);
  if (capital === undefined) {
    const upper = String.fromCharCode(unit).toUpperCase();
    capital = upper.length === 1 && upper.charCodeAt(0) >= 128 ? upper.charCodeAt(0) : unit;
    caseOfUnit.set(unit, capital);
  }
  return capital;
}

/** Whether a unit, already through capitalUnit, is part of a word. */
function isWordCapital(capital: number): boolean {
  return (
    (capital >= 65 && capital <= 90) || // A–Z
    (capital >= 48 && capital <= 57) || // 0–9
    (capital >= 0x410 && capital <= 0x42f) || // А–Я
    capital === 0x401 // Ё
  );
}

const NON_ASCII = /[^\0-\x7f]/;

function capitalized(text: string): string {
  // Upper-casing ASCII text whole changes the same units the same way, at a fraction of the cost.
  if (!NON_ASCII.test(text)) return text.toUpperCase();
  let out = '';
  for (let i = 0; i < text.length; i++) out += String.fromCharCode(capitalUnit(text.charCodeAt(i)));
  return out;
}

/**
 * A list of words, and which of them stands in a text as a whole word: the one earliest in
 * the list. Built once; a text costs one pass, looking up only the words that begin with the
 * unit at each boundary.
 */
export class WordList {
  /** Each word (capitalized) and its earliest place in the list. */
  private readonly places = new Map<string, number>();
  /** The lengths of the words that begin with a unit (capitalized). */
  private readonly lengthsByFirst = new Map<number, number[]>();

  constructor(words: readonly string[]) {
    words.forEach((word, place) => {
      if (!word) return;
      const key = capitalized(word);
      if (this.places.has(key)) return;
      this.places.set(key, place);
      const first = key.charCodeAt(0);
      const lengths = this.lengthsByFirst.get(first);
      if (!lengths) this.lengthsByFirst.set(first, [key.length]);
      else if (!lengths.includes(key.length)) lengths.push(key.length);
    });
  }

  /** The place of the earliest word of the list that stands in `text` as a whole word, or -1. */
  firstIn(text: string | null | undefined): number {
    if (!text) return -1;
    const t = capitalized(text);
    let best = -1;
    let afterWordUnit = false;
    for (let i = 0; i < t.length; i++) {
      const unit = t.charCodeAt(i);
      const startsHere = !afterWordUnit;
      afterWordUnit = isWordCapital(unit);
      if (!startsHere) continue;
      const lengths = this.lengthsByFirst.get(unit);
      if (!lengths) continue;
      for (const length of lengths) {
        const end = i + length;
        if (end > t.length || (end < t.length && isWordCapital(t.charCodeAt(end)))) continue;
        const place = this.places.get(t.slice(i, end));
        if (place !== undefined && (best < 0 || place < best)) {
          best = place;
          if (best === 0) return 0;
        }
      }
    }
    return best;
  }

  /** Whether any word of the list stands in `text` as a whole word. */
  has(text: string | null | undefined): boolean {
    return this.firstIn(text) >= 0;
  }
}

/** Whether `word` stands in `text` as a whole word, ignoring case. */
export function matchesWord(
  text: string | null | undefined,
  word: string | null | undefined,
): boolean {
  if (!text || !word) return false;
  return new WordList([word]).has(text);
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

/** Rows of the rule table and one list of their matches, in the table's order. */
interface RuleList {
  rules: readonly CategoryRule[];
  words: WordList;
}

function ruleList(keep: (rule: CategoryRule) => boolean): RuleList {
  const rules = CATEGORY_RULES.filter(keep);
  return { rules, words: new WordList(rules.map((rule) => rule.match)) };
}

let lists: {
  byProcess: RuleList;
  byTitle: RuleList;
  leisureWords: WordList;
  workWords: WordList;
} | null = null;

function ruleLists(): NonNullable<typeof lists> {
  lists ??= {
    byProcess: ruleList((rule) => rule.category !== 'other'),
    byTitle: ruleList((rule) => !AMBIGUOUS_APP_NAMES.has(rule.match)),
    leisureWords: new WordList(['game', 'launcher']),
    workWords: new WordList(['ide', 'compiler', 'studio', 'debug']),
  };
  return lists;
}

/** The category of the first row of `list` whose match stands in `text` as a word, or null. */
function firstRule(list: RuleList, text: string): CategoryId | null {
  const place = list.words.firstIn(text);
  return place < 0 ? null : list.rules[place].category;
}

/** The rule table's answer for a title and a process name. */
export function categorizeByRules(
  title: string | null | undefined,
  processName: string | null | undefined,
): CategoryId {
  const { byProcess, byTitle, leisureWords, workWords } = ruleLists();
  const p = withoutExe((processName ?? '').toLowerCase().trim());
  // A row whose match is the whole name also stands in it as a word: one search finds both.
  const byName = p ? firstRule(byProcess, p) : null;
  if (byName) return byName;
  if (!title) return 'other';
  const t = title.toLowerCase().trim();
  const byWords = firstRule(byTitle, t);
  if (byWords) return byWords;
  if (leisureWords.has(t) || t.includes('win64-shipping')) return 'leisure';
  if (workWords.has(t)) return 'work';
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
