// Every control of every tab within reach at the sizes the settings offer (75, 100 and 125 %),
// with long texts everywhere: the notes' free-text times, tile names, a track's tags, a city's
// name. Each tab and each of its states (forms open, a note expanded, the timer's dialog, the
// confirmations) is visited in the running program, and each control is checked to lie inside
// the square, to be cut by no ancestor (after scrolling the lists a user can scroll), and to be
// what the pointer hits at its own centre. Texts are checked to stay inside the square, button
// labels to keep to one line, and no text to be cut without an ellipsis.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import { startWidget } from './rig/program.mjs';
import { sleep, waitFor } from './rig/wait.mjs';
import { forecastAnswer, jsonAnswer } from './rig/web.mjs';
import { startPlayer, toneFile } from './rig/player.mjs';

const LONG_CITY = { name: 'Петропавловск-Камчатский', admin1: 'Камчатский край', country: 'Россия', latitude: 53.02, longitude: 158.65 };
const routes = [
  [/^https:\/\/api\.open-meteo\.com\/v1\/forecast\?/, () => jsonAnswer(forecastAnswer())],
  [/^https:\/\/geocoding-api\.open-meteo\.com\/v1\/search\?/, () => jsonAnswer({ results: [LONG_CITY, { ...LONG_CITY, name: 'Петропавловск', admin1: 'Северо-Казахстанская область', country: 'Казахстан' }] })],
];

const NOTES = [
  {
    id: 'note-long',
    title: 'Подготовить квартальный отчёт для всего отдела продаж',
    desc: 'Собрать цифры по всем регионам, сверить их с бухгалтерией, оформить слайды и разослать руководителям до конца недели',
    time: 'каждый вторник и четверг после обеда, но не позже 18:30',
    done: false,
  },
  // 28 characters of time.
  { id: 'note-28', title: 'Позвонить в сервисный центр', desc: '', time: 'завтра утром до десяти часов', done: false },
  { id: 'note-short', title: 'Купить воду', desc: 'Две бутылки', time: '18:00', done: true },
  { id: 'note-plain', title: 'Разминка', desc: '', time: 'Без времени', done: false },
];

const TILE_NAMES = [
  'Очень длинное название ярлыка программы',
  'Документ с длинным именем файла',
  'steam',
  'Моя папка',
  'Калькулятор',
  'Заметки',
  'Таблица расходов за год',
  'Почта',
  'Музыка',
  'Фото с отпуска на море',
];
const TILES = TILE_NAMES.map((name, i) => ({ id: `shelf-1-${i}`, name, type: 'file', path: `/home/user/${i}.txt`, icon: '', addedAt: 1 }));

const TRACK = {
  title: 'Очень длинное название композиции, которое никак не помещается в одну строку',
  artist: 'Симфонический оркестр и хор под управлением дирижёра с длинной фамилией',
};

// The checks, run in the page. A control is pressable when its box lies inside the square
// (the square's padding excluded, but for the do-not-disturb button that the square places in
// its corner), no ancestor cuts it once the lists a user can scroll are scrolled to it, and the
// pointer at its centre hits it (or, under an open form or dialog, the form: covered on purpose).
const CHECKS = String.raw`
(() => {
  const CONTROLS = 'button, input, textarea, select, a[href], [role="slider"], [role="button"], [data-testid="shelf-tile"], [data-testid="note-card"], [data-testid="notification"]';
  const OVERLAYS = '[data-testid="shelf-form"], [data-testid="timer-dialog"]';
  const E = 0.5;
  const square = () => document.querySelector('[data-testid="widget-shell"]');
  const box = (r) => ({ left: r.left, right: r.right, top: r.top, bottom: r.bottom });
  const clientBox = (a) => {
    const r = a.getBoundingClientRect();
    const left = r.left + a.clientLeft;
    const top = r.top + a.clientTop;
    return { left, top, right: left + a.clientWidth, bottom: top + a.clientHeight };
  };
  const scrolls = (v) => v === 'auto' || v === 'scroll';
  const clips = (v) => v !== 'visible';
  const round = (r) => [r.left, r.top, r.right, r.bottom].map((v) => Math.round(v * 10) / 10).join(',');
  const name = (el) => {
    const text = (el.innerText || el.value || el.placeholder || '').trim().replace(/\s+/g, ' ').slice(0, 40);
    const label = el.getAttribute('data-testid') || el.getAttribute('title') || el.getAttribute('aria-label') || '';
    return [el.tagName.toLowerCase(), label && '[' + label + ']', text && JSON.stringify(text)].filter(Boolean).join(' ');
  };
  const ancestors = (el) => {
    const list = [];
    for (let a = el.parentElement; a; a = a.parentElement) list.push(a);
    return list;
  };

  /** Scrolls the lists a user can scroll (never a clipped box) so that el shows, innermost first. */
  function bringIntoView(el) {
    for (const a of ancestors(el)) {
      const s = getComputedStyle(a);
      const r = el.getBoundingClientRect();
      const c = clientBox(a);
      if (scrolls(s.overflowY) && a.scrollHeight > a.clientHeight) {
        if (r.top < c.top) a.scrollTop -= Math.ceil(c.top - r.top);
        else if (r.bottom > c.bottom) a.scrollTop += Math.ceil(Math.min(r.bottom - c.bottom, r.top - c.top));
      }
      if (scrolls(s.overflowX) && a.scrollWidth > a.clientWidth) {
        if (r.left < c.left) a.scrollLeft -= Math.ceil(c.left - r.left);
        else if (r.right > c.right) a.scrollLeft += Math.ceil(Math.min(r.right - c.right, r.left - c.left));
      }
    }
  }

  /** What cuts el's box: an ancestor's clipped side, or the window's edge. */
  function cutBy(el, r = el.getBoundingClientRect()) {
    for (const a of ancestors(el)) {
      const s = getComputedStyle(a);
      const c = a === document.documentElement ? { left: 0, top: 0, right: innerWidth, bottom: innerHeight } : clientBox(a);
      if (clips(s.overflowX) && (r.left < c.left - E || r.right > c.right + E)) return name(a) + ' (sideways)';
      if (clips(s.overflowY) && (r.top < c.top - E || r.bottom > c.bottom + E)) return name(a) + ' (up or down)';
    }
    if (r.left < -E || r.top < -E || r.right > innerWidth + E || r.bottom > innerHeight + E) return 'the window';
    return null;
  }

  function bounds(el) {
    const sq = square();
    const r = sq.getBoundingClientRect();
    if (el.closest('button[title*="Не беспокоить"]')) return box(r);
    const s = getComputedStyle(sq);
    return {
      left: r.left + parseFloat(s.paddingLeft),
      right: r.right - parseFloat(s.paddingRight),
      top: r.top + parseFloat(s.paddingTop),
      bottom: r.bottom - parseFloat(s.paddingBottom),
    };
  }
  const inside = (r, b) => r.left >= b.left - E && r.right <= b.right + E && r.top >= b.top - E && r.bottom <= b.bottom + E;
  const rendered = (el) => el.getClientRects().length > 0 && !el.closest('svg');

  function controlProblems() {
    const problems = [];
    for (const el of square().querySelectorAll(CONTROLS)) {
      if (!rendered(el)) continue;
      // A card taller than the list it scrolls in is reached in parts: its top is scrolled in,
      // and what shows of it is checked.
      const list = ancestors(el).find((a) => scrolls(getComputedStyle(a).overflowY) && a.scrollHeight > a.clientHeight);
      const tall = list && el.getBoundingClientRect().height > list.clientHeight;
      if (tall) list.scrollTop += Math.floor(el.getBoundingClientRect().top - clientBox(list).top);
      else bringIntoView(el);
      let r = el.getBoundingClientRect();
      if (r.width < 1 || r.height < 1) {
        problems.push(name(el) + ' has no size');
        continue;
      }
      if (tall) {
        const c = clientBox(list);
        r = { left: r.left, right: r.right, top: Math.max(r.top, c.top), bottom: Math.min(r.bottom, c.bottom), width: r.width, height: Math.min(r.bottom, c.bottom) - Math.max(r.top, c.top) };
      }
      if (!inside(r, bounds(el))) problems.push(name(el) + ' lies outside the square (' + round(r) + ')');
      const cut = cutBy(el, r);
      if (cut) problems.push(name(el) + ' is cut by ' + cut);
      const hit = document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2);
      if (!hit || !el.contains(hit)) {
        const overlay = hit && hit.closest(OVERLAYS);
        if (!(overlay && !overlay.contains(el))) problems.push(name(el) + ' is covered at its centre by ' + (hit ? name(hit) : 'nothing'));
      }
    }
    return problems;
  }

  /** Texts: inside the square, cut by no one but themselves, one line on buttons, no cut without an ellipsis. */
  function textProblems() {
    const problems = [];
    for (const el of square().querySelectorAll('*')) {
      if (!rendered(el)) continue;
      const texts = [...el.childNodes].filter((n) => n.nodeType === 3 && n.textContent.trim() !== '');
      if (texts.length === 0) continue;
      if (el.closest('[data-testid="player-background"]')) continue;
      bringIntoView(el);
      const r = el.getBoundingClientRect();
      if (!inside(r, bounds(el))) problems.push('the text ' + name(el) + ' lies outside the square (' + round(r) + ')');
      const cut = cutBy(el);
      if (cut) problems.push('the text ' + name(el) + ' is cut by ' + cut);
      const s = getComputedStyle(el);
      if (clips(s.overflowX) && s.textOverflow !== 'ellipsis' && el.scrollWidth > el.clientWidth + E)
        problems.push('the text ' + name(el) + ' is cut without an ellipsis (' + el.scrollWidth + ' in ' + el.clientWidth + ')');
      if (el.closest('button')) {
        for (const t of texts) {
          const range = document.createRange();
          range.selectNodeContents(t);
          const tops = new Set([...range.getClientRects()].filter((q) => q.width > 0).map((q) => Math.round(q.top)));
          if (tops.size > 1) problems.push('the label ' + JSON.stringify(t.textContent.trim()) + ' wraps to ' + tops.size + ' lines');
        }
      }
    }
    // A note's title gives way to nothing: a long time is shortened instead.
    for (const title of square().querySelectorAll('[data-testid="note-title"]')) {
      const want = Math.min(title.scrollWidth, 100);
      if (title.clientWidth + E < want) problems.push('the note title ' + JSON.stringify(title.textContent) + ' is ' + title.clientWidth + ' px wide, not ' + want);
    }
    return problems;
  }

  /** The centre of el (after scrolling its lists to it), and whether the pointer there hits it. */
  function aim(el) {
    bringIntoView(el);
    const r = el.getBoundingClientRect();
    const x = r.left + r.width / 2;
    const y = r.top + r.height / 2;
    const hit = document.elementFromPoint(x, y);
    return { x, y, hits: !!hit && el.contains(hit) };
  }

  window.__layout = { problems: () => [...controlProblems(), ...textProblems()], aim };
  return true;
})()
`;

let program;
let player;

const side = (scale) => Math.floor((scale / 100) * 274 + 0.5);
const byText = (text, selector = 'button') =>
  `[...document.querySelectorAll(${JSON.stringify(selector)})].find((b) => b.textContent.trim() === ${JSON.stringify(text)})`;
const bySelector = (selector) => `document.querySelector(${JSON.stringify(selector)})`;

/**
 * Presses an element with the pointer at its centre. One that the pointer cannot reach is
 * clicked from the script instead, so that the walk goes on; the checks report it.
 */
async function press(element, what) {
  const at = await waitFor(() => program.evaluate(`(() => { const el = ${element}; return el ? window.__layout.aim(el) : null; })()`), {
    what,
  });
  if (at.hits) await program.clickAt(at.x, at.y);
  else await program.evaluate(`(${element}).click()`);
  await sleep(150);
}

async function pressKey(key, keyCode) {
  for (const type of ['keyDown', 'keyUp']) await program.client.Input.dispatchKeyEvent({ type, key, code: key, windowsVirtualKeyCode: keyCode });
}

/** Sets the widget's size through the settings' slider and waits for the square and the window. */
async function setScale(scale) {
  await program.openTab('ai');
  const slider = 'input[aria-label="Размер виджета"]';
  const now = Number(await program.evaluate(`${bySelector(slider)}.value`));
  await program.evaluate(`${bySelector(slider)}.focus()`);
  for (let i = 0; i < Math.abs(scale - now) / 5; i++) await (scale > now ? pressKey('ArrowRight', 39) : pressKey('ArrowLeft', 37));
  await waitFor(
    () =>
      program.evaluate(
        `document.querySelector('[data-testid="widget-shell"]').getBoundingClientRect().width === ${side(scale)} && Math.abs(innerWidth - ${side(scale) + 12}) <= 1 && Math.abs(innerHeight - ${side(scale) + 12}) <= 1`,
      ),
    { what: `the square and the window at ${scale} %` },
  );
  await sleep(300);
}

/** Walks every tab and state at one size; resolves with what the checks found. */
async function walk(scale) {
  const problems = [];
  const check = async (state) => {
    await program.client.Input.dispatchMouseEvent({ type: 'mouseMoved', x: 1, y: 1 });
    await sleep(450); // entries and transitions end
    await program.screenshot(`webui-layout-${scale}-${state}`);
    for (const p of await program.evaluate('window.__layout.problems()')) problems.push(`${scale} % ${state}: ${p}`);
  };

  await program.openTab('home');
  await check('home');

  await program.openTab('shelf');
  await check('shelf');
  await press(byText('Добавить'), 'the shelf\'s add button');
  await check('shelf-form-url');
  await press(byText('Ярлык'), 'the shortcut mode');
  await check('shelf-form-app');
  await press(byText('Файл'), 'the file mode');
  await check('shelf-form-file');
  await press(byText('Отмена'), 'the form\'s cancel');

  await program.openTab('player');
  await waitFor(async () => (await program.textOf('[data-testid="player-title"]')) === TRACK.title, { what: 'the track\'s title' });
  await check('player');

  await program.openTab('reminders');
  await check('notes');
  for (const note of NOTES) {
    const card = `[...document.querySelectorAll('[data-testid="note-card"]')].find((c) => c.querySelector('[data-testid="note-title"]')?.textContent === ${JSON.stringify(note.title)})`;
    const title = `${card}.querySelector('[data-testid="note-title"]')`;
    await press(title, `the note ${note.id}`);
    await waitFor(() => program.evaluate(`!!${card}.querySelector('button[title="Удалить"]')`), { what: `the note ${note.id} expanded` });
    await check(`${note.id}-expanded`);
    await press(title, `the note ${note.id} again`);
  }
  await press(byText('Добавить'), 'the notes\' add button');
  await check('notes-form');
  await press(byText('Отмена'), 'the note form\'s cancel');
  await press(byText('Таймер'), 'the timer switch');
  await check('timer');
  await press(byText('Изменить'), 'the timer\'s edit button');
  await check('timer-dialog');
  await press(byText('Отмена'), 'the dialog\'s cancel');

  await program.openTab('notifications');
  await waitFor(() => program.evaluate(`document.querySelectorAll('[data-testid="notification"]').length >= 2`), { what: 'the entries' });
  await check('notifications');
  await press(bySelector('[data-testid="notification"]'), 'the first entry');
  await check('notification-expanded');
  await press(byText('Не беспокоить (ВЫКЛ)'), 'the do-not-disturb row');
  await check('notifications-dnd');
  await press(byText('Не беспокоить (ВКЛ)'), 'the do-not-disturb row again');
  await press(byText('Очистить'), 'the clear button');
  await check('notifications-undo');
  await press(byText('Отменить (5 сек)'), 'the undo button');
  await waitFor(() => program.evaluate(`document.querySelectorAll('[data-testid="notification"]').length >= 2`), { what: 'the entries back' });

  await program.openTab('weather');
  await waitFor(() => program.evaluate(`document.querySelectorAll('[data-testid="day-rain"]')[6]?.textContent === '105,3 мм'`), { what: 'the forecast' });
  await check('weather');
  await press(bySelector('button[title="Выбрать город"]'), 'the city button');
  await check('weather-picker');
  await program.typeText('Петро');
  await waitFor(() => program.evaluate(`document.querySelectorAll('[data-testid="city-entry"]').length === 2`), { what: 'the search results' });
  await check('weather-search');
  await press(`[...document.querySelectorAll('[data-testid="city-entry"]')][0]`, 'the long city');
  await waitFor(() => program.evaluate(`document.body.innerText.includes('📍 ${LONG_CITY.name}')`), { what: 'the long city chosen' });
  await check('weather-long-city');

  await program.openTab('ai');
  await check('settings');
  await press(byText('Сбросить таймер и статистику'), 'the reset button');
  await check('settings-confirm');
  return problems;
}

before(async () => {
  const file = toneFile(path.join(process.env.CORVEXA_TEST_TMP, 'long-tags.ogg'), { ...TRACK, seconds: 600 });
  player = await startPlayer([file]);
  program = await startWidget({ routes });
  await program.evaluate(
    `localStorage.setItem('brindlecove_notes_v2', ${JSON.stringify(JSON.stringify(NOTES))}),` +
      ` localStorage.setItem('corvexa_shelf_v5', ${JSON.stringify(JSON.stringify(TILES))}), true`,
  );
  assert.equal(await program.evaluate(CHECKS), true);
  // Two entries in the notification list.
  for (let i = 0; i < 2; i++) assert.ok((await program.invoke('tracker_debug_force_midnight')).ok);
});

after(async () => {
  await program?.stop();
  await player?.stop();
});

for (const scale of [75, 100, 125]) {
  test(`at ${scale} % every control of every tab and state lies inside the square and is pressable`, async () => {
    await setScale(scale);
    assert.deepEqual(await walk(scale), []);
  });
}
