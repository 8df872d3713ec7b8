import { describe, expect, it } from 'vitest';
import { categorizeByRules, classifyActivity, matchesWord } from './classifier';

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
