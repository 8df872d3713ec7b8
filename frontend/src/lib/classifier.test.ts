import { describe, expect, it } from 'vitest';
import {
  AMBIGUOUS_APP_NAMES,
  CATEGORY_RULES,
  categorizeByRules,
  classifyActivity,
  matchesWord,
} from './classifier';
import type { CategoryId } from '../types';

describe('the rule table', () => {
  it.each([
    // By the process name: the first row that the name is, or holds as a word, decides.
    ['', 'cs2', 'leisure'],
    ['', 'battle.net', 'leisure'],
    ['', 'gamejolt', 'leisure'],
    ['', 'vim', 'work'],
    ['', 'cheatengine', 'leisure'], // a game row among the development tools
    ['', 'mullvadbrowser', 'study'],
    ['', 'game_1', 'leisure'],
    ['', 'game_399', 'leisure'],
    ['', 'game_400', 'other'],
    ['', 'potplayer', 'leisure'],
    ['', 'ayugram', 'communication'],
    ['', 'vkontakte', 'communication'],
    ['', 'soffice', 'work'],
    ['', 'powerpnt', 'work'],
    ['', 'krita', 'work'],
    ['', 'cursor_ide', 'work'],
    ['', 'cursors', 'other'],
    ['', 'javaw', 'other'], // the runtime row says nothing
    // By the title, word by word, skipping the ambiguous matches.
    ['Balatro - run 12', '', 'leisure'],
    ['Manor Lords', '', 'leisure'],
    ['Inbox — Thunderbird', '', 'communication'],
    ['Untitled - Krita', '', 'work'],
    ['blender and steam', '', 'leisure'], // the games come first
    ['my code review', '', 'other'],
    ['Go to definition', '', 'other'],
    ['Control panel', '', 'other'],
    ['Some Game', '', 'leisure'], // the fallback words
    ['Build - Visual Studio', '', 'work'],
    ['Notes', '', 'other'],
    ['', '', 'other'],
  ])('title %j, process %j: %s', (title, process, want) => {
    expect(categorizeByRules(title, process)).toBe(want);
  });
});

describe('matchesWord', () => {
  it.each([
    ['cursor_ide', 'cursor', true],
    ['cursors', 'cursor', false],
    ['build clang++ now', 'clang++', true],
    ['build clang now', 'clang++', false],
    ['игра steam', 'steam', true],
    ['пароходsteam', 'steam', false],
    ['steamё', 'steam', false],
    ['STEAM - Store', 'steam', true],
    ['Dirt Rally 2.0 - menu', 'dirt rally 2.0', true],
    ['dirt rally 2x0', 'dirt rally 2.0', false],
    ['c&c remastered', 'c&c', true],
    ['', 'steam', false],
    ['steam', '', false],
  ])('%j has the word %j: %s', (text, word, want) => {
    expect(matchesWord(text, word)).toBe(want);
  });
});

describe('classifyActivity', () => {
  it.each([
    ['Telegram.exe', 'Telegram.exe — YouTube', 'communication'],
    ['idea64.exe', 'idea64.exe — project', 'leisure'],
    ['steam.exe', 'steam.exe — Store', 'leisure'],
    ['Code.exe', 'Code.exe — main.ts', 'work'],
    ['chrome.exe', 'chrome.exe — YouTube - Google Chrome', 'leisure'],
    ['chrome.exe', 'chrome.exe — GitHub', 'work'],
    ['chrome.exe', 'chrome.exe — Новая вкладка', 'study'],
    ['firefox', 'firefox — Telegram Web и YouTube', 'communication'],
    ['javaw.exe', 'javaw.exe — Minecraft 1.20.1', 'leisure'],
    ['javaw.exe', 'javaw.exe — Settings', 'other'],
    ['myapp.exe', 'myapp.exe — Visual Studio', 'work'],
    ['myapp.exe', 'myapp.exe — Editor', 'other'],
    ['myapp.exe', 'myapp.exe — Some Game', 'leisure'],
    ['vim.exe', 'vim.exe — notes', 'work'],
    ['', 'Steam', 'leisure'],
    ['', '', 'other'],
    ['MyTool.EXE', 'MyTool.EXE — Hades II', 'leisure'],
    ['xterm', 'xterm — ~/src', 'other'],
    // A name holding keys of two lists goes by the first list: communication, leisure, work.
    ['Teams.exe', '', 'communication'], // "teams", and "ea" of the leisure list
    ['steamcmd.exe', '', 'leisure'], // "steam", and "cmd" of the work list
    ['cmdline.exe', '', 'communication'], // "line", and "cmd" of the work list
  ])('process %j, title %j: %s', (name, title, want) => {
    expect(classifyActivity(name, name, title)).toBe(want);
  });

  it.each([
    // Browsers: the title decides, "study" by default.
    ['firefox-esr', 'YouTube — Mozilla Firefox', 'leisure'],
    ['firefox-esr', 'Pull requests · GitHub — Mozilla Firefox', 'work'],
    ['firefox-esr', '', 'study'],
    ['Firefox-ESR', 'Telegram Web', 'communication'],
    ['google-chrome-stable', 'New Tab', 'study'],
    ['firefox.real', 'Tor Browser', 'study'],
    ['qutebrowser', 'Twitch', 'leisure'],
    // A title holding keys of two lists goes by the first list, as a name does.
    ['firefox-esr', 'Discord — YouTube', 'communication'],
    ['firefox-esr', 'YouTube — GitHub', 'leisure'],
    ['firefox-esr', 'Slack — GitHub', 'communication'],
    // Media players and games: leisure, whatever the title.
    ['mpv', 'song.mp3 - mpv', 'leisure'],
    ['totem', 'GitHub', 'leisure'],
    ['lutris', 'Lutris', 'leisure'],
    ['wine64', '', 'leisure'],
    ['eldenring.exe', 'ELDEN RING', 'leisure'],
    // Messengers and mail, even where a list would say otherwise ("geary" holds "ea").
    ['geary', 'Inbox', 'communication'],
    ['evolution', 'YouTube newsletter', 'communication'],
    ['hexchat', '', 'communication'],
    // Equality only: other names keep the lists and the rules.
    ['mpv.exe', '', 'other'],
    ['geary-helper', '', 'leisure'],
    ['xterm', '', 'other'],
  ])('Linux process %j, title %j: %s', (name, title, want) => {
    expect(classifyActivity(name, name, title)).toBe(want);
  });

  it('takes the application name when the process name is empty', () => {
    expect(classifyActivity('Discord.exe', '', '')).toBe('communication');
    expect(classifyActivity(undefined, undefined, 'Telegram')).toBe('communication');
  });

  it('never trusts an ambiguous match inside a title, but does for a process', () => {
    expect(categorizeByRules('my code review', '')).toBe('other');
    expect(categorizeByRules('', 'code')).toBe('work');
  });
});

// The rule as one pattern per word, the way the word rule was first written: the reference that
// the page's own search must agree with everywhere.
const patterns = new Map<string, RegExp>();
function patternHasWord(text: string, word: string): boolean {
  if (!text || !word) return false;
  let pattern = patterns.get(word);
  if (!pattern) {
    const literal = word.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
    pattern = new RegExp(`(?:^|[^a-zA-Z0-9а-яА-ЯёЁ])${literal}(?:$|[^a-zA-Z0-9а-яА-ЯёЁ])`, 'i');
    patterns.set(word, pattern);
  }
  return pattern.test(text);
}

function patternCategory(title: string, processName: string): CategoryId {
  const p = processName
    .toLowerCase()
    .trim()
    .replace(/\.exe$/i, '');
  if (p) {
    for (const rule of CATEGORY_RULES) {
      if (rule.category === 'other') continue;
      if (rule.match === p || patternHasWord(p, rule.match)) return rule.category;
    }
  }
  if (!title) return 'other';
  const t = title.toLowerCase().trim();
  for (const rule of CATEGORY_RULES) {
    if (AMBIGUOUS_APP_NAMES.has(rule.match)) continue;
    if (patternHasWord(t, rule.match)) return rule.category;
  }
  if (patternHasWord(t, 'game') || patternHasWord(t, 'launcher') || t.includes('win64-shipping'))
    return 'leisure';
  if (['ide', 'compiler', 'studio', 'debug'].some((w) => patternHasWord(t, w))) return 'work';
  return 'other';
}

describe('the word search agrees with one pattern per word', () => {
  const unit = (code: number) => String.fromCharCode(code);

  it('on every UTF-16 unit beside a word and against letters of each case', () => {
    const differ: string[] = [];
    for (let code = 0; code <= 0xffff; code++) {
      const c = unit(code);
      for (const [text, word] of [
        [`${c}steam`, 'steam'],
        [`steam${c}`, 'steam'],
        [c, 'в'],
        [c, 'k'],
        [c, 's'],
        [c, 'i'],
        [c, 'ё'],
      ])
        if (matchesWord(text, word) !== patternHasWord(text, word))
          differ.push(`${JSON.stringify(text)} / ${JSON.stringify(word)}`);
    }
    expect(differ).toEqual([]);
  });

  it('on units that change under case as the word itself', () => {
    const differ: string[] = [];
    const codes = [
      ...Array.from({ length: 0x530 }, (_, i) => i), // Latin, Greek, Cyrillic
      ...Array.from({ length: 0x20 }, (_, i) => 0x1c80 + i), // Cyrillic capitals' other forms
      ...Array.from({ length: 0x300 }, (_, i) => 0x1e00 + i), // Latin and Greek extended
      ...Array.from({ length: 0x40 }, (_, i) => 0x2100 + i), // letter-like symbols
      0xfb00,
      0xfb01,
      0xff21,
      0xff41,
    ];
    for (const code of codes) {
      const c = unit(code);
      for (const text of [c, c.toUpperCase(), c.toLowerCase(), `a${c}b`, `-${c}-`])
        if (matchesWord(text, c) !== patternHasWord(text, c))
          differ.push(`${JSON.stringify(text)} / ${JSON.stringify(c)}`);
    }
    expect(differ).toEqual([]);
  });

  // Every match of the table in and around texts that test its edges: other words and rows
  // beside it, letters of both alphabets, both cases, punctuation the matches hold.
  const matches = [...new Set(CATEGORY_RULES.map((rule) => rule.match))];
  const around = (m: string, i: number): string[] => {
    const other = matches[(i * 7 + 3) % matches.length];
    return [
      m,
      m.toUpperCase(),
      `  ${m}  `,
      `x${m}`,
      `${m}x`,
      `ж${m}`,
      `${m}Ё`,
      `ᲀ${m}`,
      `${m}_1`,
      `${m}.exe`,
      `${m}-${other}`,
      `${other} ${m}`,
      `${m.slice(0, -1)} ${m.slice(-1)}`,
      `${m.slice(1)}`,
      `Игра «${m}» — ${other.toUpperCase()}`,
    ];
  };
  const tricky = [
    'c&c',
    'C&C3',
    'clang++ build',
    'notepad++.exe',
    'notepad+',
    'battle.net',
    'battle net',
    'battleXnet',
    'dirt rally 2.0',
    'dirt rally 2.01',
    'f1_24',
    'beamng.drive',
    'fortniteclient-win64-shipping',
    'ИГРА STEAM',
    'стим steam',
    'steamё',
    'ёsteam',
    'Ёsteam',
    'steam\u0301',
    'ſteam',
    'ſ',
    'K',
    'İdea',
    'ıdea',
    'a\ud83d\ude00steam',
    'the witcher 3',
    'code review',
    'VS Code',
    'My Game Launcher',
    'IDE',
    'ide',
    'Studio One',
    'debugger',
    'x debug',
    'javaw',
    'Minecraft 1.20',
    'ark survival ascended',
    '',
    ' ',
    '-',
    '.',
  ];

  it('on every match of the table and tricky texts, word by word', () => {
    const differ: string[] = [];
    for (const [i, m] of matches.entries())
      for (const text of [...around(m, i), ...tricky])
        if (matchesWord(text, m) !== patternHasWord(text, m)) differ.push(`${text} / ${m}`);
    expect(differ).toEqual([]);
  });

  it('on every match of the table and tricky texts, as a title and as a process name', () => {
    const differ: string[] = [];
    // Each match alone, and a quarter of them among other letters (the word by word check
    // above covers every one: this one is about the table's order).
    const texts = [
      ...matches.flatMap((m, i) =>
        i % 4 ? [m] : [m, `ж${m}`, `${m}_1`, around(m, i)[(i / 4) % 15]],
      ),
      ...tricky,
    ];
    for (const text of texts) {
      if (categorizeByRules(text, '') !== patternCategory(text, ''))
        differ.push(`title ${JSON.stringify(text)}`);
      if (categorizeByRules('', text) !== patternCategory('', text))
        differ.push(`process ${JSON.stringify(text)}`);
    }
    expect(differ).toEqual([]);
  });
});
