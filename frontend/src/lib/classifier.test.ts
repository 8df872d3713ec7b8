import { describe, expect, it } from 'vitest';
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
  categorizeByRules,
  classifyActivity,
  matchesWord,
} from './classifier';

const countBy = <T,>(xs: readonly T[], key: (x: T) => string) =>
  xs.reduce<Record<string, number>>((acc, x) => ((acc[key(x)] = (acc[key(x)] ?? 0) + 1), acc), {});

describe('the rule table', () => {
  it('has its rows per category and per type', () => {
    expect(CATEGORY_RULES).toHaveLength(1153);
    expect(countBy(CATEGORY_RULES, (r) => r.category)).toEqual({
      leisure: 856,
      work: 245,
      communication: 32,
      study: 19,
      other: 1,
    });
    expect(countBy(CATEGORY_RULES, (r) => r.type)).toEqual({
      game: 844, media: 12, development: 111, creative: 78, office: 24, ide: 13, terminal: 5, design: 3,
      engine: 3, editor: 2, productivity: 2, devops: 1, devtool: 1, database: 1, '3d': 1, messenger: 29,
      email: 2, social: 1, browser: 19, runtime: 1,
    });
  });

  it('keeps its rows in place', () => {
    const at = (row: number) => CATEGORY_RULES[row - 1];
    expect(at(1)).toEqual({ id: 'game-cs2', match: 'cs2', category: 'leisure', type: 'game' });
    expect(at(73)).toEqual({ id: 'game-javaw', match: 'javaw', category: 'other', type: 'runtime' });
    expect(at(312).match).toBe('battle.net');
    expect(at(320).match).toBe('gamejolt');
    expect(at(345)).toMatchObject({ match: 'vim', category: 'work', type: 'development' });
    expect(at(397)).toEqual({ id: 'game-cheatengine', match: 'cheatengine', category: 'leisure', type: 'game' });
    expect(at(529)).toEqual({ id: 'web-mullvad', match: 'mullvadbrowser', category: 'study', type: 'browser' });
    expect(at(569)).toMatchObject({ id: 'game-alias-1', match: 'game_1' });
    expect(at(967)).toMatchObject({ id: 'game-alias-399', match: 'game_399' });
    expect(at(968).id).toBe('game-extra-crossfire');
    expect(at(1101).id).toBe('media-mpchc');
    expect(at(1118)).toEqual({ id: 'comm-vk', match: 'vkontakte', category: 'communication', type: 'social' });
    expect(at(1119).id).toBe('dev-vscode');
    expect(at(1153)).toEqual({ id: 'prod-powerpoint', match: 'powerpnt', category: 'work', type: 'office' });
  });

  it('repeats 39 matches, each with one category, and 13 ids', () => {
    const byMatch = new Map<string, Set<string>>();
    for (const r of CATEGORY_RULES) byMatch.set(r.match, (byMatch.get(r.match) ?? new Set()).add(r.category));
    const repeated = Object.entries(countBy(CATEGORY_RULES, (r) => r.match)).filter(([, n]) => n > 1);
    expect(repeated).toHaveLength(39);
    expect(repeated.every(([m, n]) => n === 2 && byMatch.get(m)!.size === 1)).toBe(true);
    expect(Object.values(countBy(CATEGORY_RULES, (r) => r.id)).filter((n) => n > 1)).toHaveLength(13);
  });

  it('guards 72 rows with 67 ambiguous matches, each the match of a row', () => {
    expect(AMBIGUOUS_APP_NAMES.size).toBe(67);
    const matches = new Set(CATEGORY_RULES.map((r) => r.match));
    expect([...AMBIGUOUS_APP_NAMES].every((m) => matches.has(m))).toBe(true);
    expect(CATEGORY_RULES.filter((r) => AMBIGUOUS_APP_NAMES.has(r.match))).toHaveLength(72);
  });

  it('has the list sizes the tracker shares', () => {
    expect(
      [PROCESS_COMMUNICATION_KEYS, PROCESS_LEISURE_KEYS, PROCESS_WORK_KEYS, TITLE_COMMUNICATION_KEYS, TITLE_LEISURE_KEYS, TITLE_WORK_KEYS].map(
        (l) => l.length,
      ),
    ).toEqual([25, 56, 56, 32, 43, 38]);
    expect(BROWSER_NAMES.size).toBe(20);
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
  ])('process %j, title %j: %s', (name, title, want) => {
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
