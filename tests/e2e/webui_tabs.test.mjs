// The widget shell in the running program: every tab opens on a click and draws its view, the
// collapse to the pill and back moves and sizes the real window, the scale set in the settings
// resizes it, swipes step through the tabs, and the tab and the scale survive a restart.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { startWidget } from './rig/program.mjs';
import { has, shows } from './rig/page.mjs';
import { dataFolder, shellFolder } from './rig/places.mjs';
import { sleep, waitFor } from './rig/wait.mjs';
import { screenSize, widgetWindowId, windowGeometry } from './rig/x11.mjs';
import { cityHour, forecastAnswer, jsonAnswer } from './rig/web.mjs';

let program;
const routes = [[/^https:\/\/api\.open-meteo\.com\/v1\/forecast\?/, () => jsonAnswer(forecastAnswer())]];

/** Where the window of a shape must be: bottom-right of the work area (the whole screen here). */
function expectedPlace(width, height, rightMargin, bottomMargin) {
  const screen = screenSize();
  return { x: screen.width - width - rightMargin, y: screen.height - height - bottomMargin, width, height };
}
const square = (scale) => {
  const side = Math.round((scale / 100) * 274) + 12;
  return expectedPlace(side, side, 16, 10);
};
const PILL = () => expectedPlace(96, 18, 24, 0);

async function windowBecomes(expected, what) {
  let last;
  await waitFor(
    () => {
      const id = widgetWindowId();
      last = id && windowGeometry(id);
      return last && JSON.stringify(last) === JSON.stringify(expected);
    },
    { what: () => `${what} (${JSON.stringify(expected)}, last ${JSON.stringify(last)})`, timeoutMs: 8000 },
  );
}

async function pressKey(key, code, keyCode) {
  for (const type of ['keyDown', 'keyUp'])
    await program.client.Input.dispatchKeyEvent({ type, key, code, windowsVirtualKeyCode: keyCode });
}

/** A mouse drag over the page from one point to another, as a user's swipe. */
async function drag(from, to) {
  const input = program.client.Input;
  await input.dispatchMouseEvent({ type: 'mouseMoved', x: from.x, y: from.y });
  await input.dispatchMouseEvent({ type: 'mousePressed', x: from.x, y: from.y, button: 'left', buttons: 1, clickCount: 1 });
  for (let i = 1; i <= 4; i++) {
    const x = from.x + ((to.x - from.x) * i) / 4;
    await input.dispatchMouseEvent({ type: 'mouseMoved', x, y: from.y, button: 'left', buttons: 1 });
  }
  await input.dispatchMouseEvent({ type: 'mouseReleased', x: to.x, y: to.y, button: 'left', buttons: 0, clickCount: 1 });
}

/** The drawn square reaches `side` CSS pixels (its size changes with a short transition). */
const squareSide = (side) =>
  waitFor(
    async () => (await program.evaluate(`document.querySelector('[data-testid="widget-shell"]').getBoundingClientRect().width`)) === side,
    { what: `the square at ${side} px` },
  );

const activeTab = () => program.evaluate(`document.querySelector('[data-tab][aria-pressed="true"]')?.dataset.tab`);

before(async () => {
  program = await startWidget({ routes });
});
after(async () => program?.stop());

test('each tab opens on a click of its button and draws its view; a screenshot is written for each', async () => {
  // Tab, the button's tooltip, and what its view shows once drawn.
  const TABS = [
    ['home', 'Главная', has('[data-testid="ring-clock"]')],
    ['shelf', 'Загрузки', shows('Полка быстрого доступа')],
    ['player', 'Плеер', shows('Нет трека')],
    ['reminders', 'Таймер', shows('Сдать отчёт')],
    ['notifications', 'Уведомления', shows('Не беспокоить (ВЫКЛ)')],
    ['weather', 'Погода', `document.querySelectorAll('[data-testid="hour-column"]').length === 8 && ${shows('📍 Москва')}`],
    ['ai', 'Настройки', shows('Настройки виджета')],
  ];
  // Start from another tab so that the first click is a change too.
  await program.openTab('ai');
  for (const [id, title, drawn] of TABS) {
    assert.equal(await program.evaluate(`document.querySelector('[data-tab="${id}"]').title`), title);
    await program.openTab(id);
    await waitFor(() => program.evaluate(drawn), { what: `the ${id} view` });
    // Only the player tab has the blurred layer behind the square; the DND button is home's.
    assert.equal(await program.evaluate(has('[data-testid="player-background"]')), id === 'player', id);
    assert.equal(await program.evaluate(has('button[title="Включить «Не беспокоить»"]')), id === 'home', id);
    await program.screenshot(`webui-tab-${id}`);
  }
  // The weather tab draws the fixture's forecast, not the placeholder: the view is made anew
  // and asks again, so its columns show the answer only once it has come. The fixture's city
  // clock is UTC's, and its temperature at hour h is h - 20 (either side of an hour's turn).
  await program.openTab('weather');
  let first;
  await waitFor(
    async () => {
      const hours = [cityHour(0), (cityHour(0) + 23) % 24].map((h) => `Сейчас ${h - 20}°`);
      first = await program.evaluate(`document.querySelector('[data-testid="hour-column"]')?.innerText.replace(/\\s+/g, ' ').trim()`);
      return hours.includes(first);
    },
    { what: () => `the fixture's forecast in the first column (shown ${JSON.stringify(first)})` },
  );
});

test('the collapse button makes the window the pill at the bottom-right; a click on the pill brings the square back', async () => {
  await program.openTab('home');
  await windowBecomes(square(100), 'the square');
  await program.click('button[title="Свернуть"]');
  await waitFor(() => program.evaluate(has('[data-testid="widget-pill"]')), { what: 'the pill' });
  await windowBecomes(PILL(), 'the pill window');
  assert.equal(await program.evaluate(has('[data-testid="widget-shell"]')), false);
  assert.equal(await program.evaluate(`document.querySelector('[data-testid="widget-pill"]').title`), 'Развернуть Corvexa');
  await sleep(300);
  await program.screenshot('webui-pill');

  const pill = await program.centreOf('[data-testid="widget-pill"]');
  await program.clickAt(pill.x, pill.y);
  await windowBecomes(square(100), 'the square again');
  await waitFor(() => program.evaluate(`document.querySelector('[data-testid="widget-shell"]')?.dataset.collapse === 'expanded'`), {
    what: 'the expanded square',
  });
  // The views were made anew: the home view is back.
  assert.ok(await program.evaluate(has('[data-testid="ring-clock"]')));
});

test('a mouse swipe over the content steps to the next or previous tab; a drag from a button does not', async () => {
  await program.openTab('home');
  const content = await program.centreOf('[data-testid="widget-content"]');
  await drag({ x: content.x + 30, y: content.y }, { x: content.x - 30, y: content.y });
  await waitFor(async () => (await activeTab()) === 'shelf', { what: 'the shelf tab after a leftward swipe' });
  await sleep(400);
  await drag({ x: content.x - 30, y: content.y }, { x: content.x + 30, y: content.y });
  await waitFor(async () => (await activeTab()) === 'home', { what: 'the home tab after a rightward swipe' });
  await sleep(400);
  // A drag that starts on a button of the content area (the player's mute button) is no swipe.
  await program.openTab('player');
  const mute = await program.centreOf('[data-testid="widget-content"] button[title="Выключить звук приложения"]');
  await drag({ x: mute.x, y: mute.y }, { x: mute.x - 80, y: mute.y });
  await sleep(500);
  assert.equal(await activeTab(), 'player');
});

test('the do-not-disturb button of the home tab turns the mode on and hides the unread badge', async () => {
  await program.openTab('home');
  // Opening the panel marked everything read: a new day's entry brings an unread count.
  assert.ok((await program.invoke('tracker_debug_force_midnight')).ok);
  await waitFor(() => program.evaluate(has('[data-tab="notifications"] [data-testid="tab-count"]')), { what: 'the unread badge' });
  await program.click('button[title="Включить «Не беспокоить»"]');
  await waitFor(() => program.evaluate(has('button[title="Режим «Не беспокоить» активен"]')), { what: 'the DND button on' });
  assert.equal(await program.evaluate(has('[data-tab="notifications"] [data-testid="tab-count"]')), false);
  // The flag is kept with the list in its store file.
  await waitFor(() => JSON.parse(readFileSync(path.join(shellFolder(), 'notifications.json'), 'utf8')).dnd === true, {
    what: 'dnd in notifications.json',
  });
  await program.click('button[title="Режим «Не беспокоить» активен"]');
  await waitFor(() => program.evaluate(has('[data-tab="notifications"] [data-testid="tab-count"]')), { what: 'the badge back' });
});

test('the size slider in the settings resizes the native window and stores the scale', async () => {
  await program.openTab('ai');
  await program.evaluate(`document.querySelector('input[aria-label="Размер виджета"]').focus()`);
  await pressKey('ArrowRight', 'ArrowRight', 39);
  await pressKey('ArrowRight', 'ArrowRight', 39);
  await waitFor(async () => (await program.evaluate(`document.querySelector('[data-testid="scale-value"]').textContent`)) === '110%', {
    what: 'the slider at 110 %',
  });
  await windowBecomes(square(110), 'the window at 110 %');
  await squareSide(301);
  assert.equal(await program.evaluate(`localStorage.getItem('brindlecove_scale')`), '110');
  await waitFor(() => JSON.parse(readFileSync(path.join(dataFolder(), 'scale.json'), 'utf8')) === 110, {
    what: 'scale.json holding 110',
  });
  await program.screenshot('webui-scale-110');
});

test('the active tab and the scale are kept across a quit and a new start', async () => {
  await program.openTab('weather');
  // The tab is stored by an effect after the render that shows it.
  await waitFor(async () => (await program.evaluate(`localStorage.getItem('brindlecove_tab')`)) === 'weather', {
    what: 'the weather tab in local storage',
  });
  await program.invoke('app_quit').catch(() => {});
  const exit = await Promise.race([program.exited, sleep(8000).then(() => null)]);
  assert.ok(exit, 'the program ended after app_quit');
  program = await startWidget({ routes });
  // The native side sizes the window from the stored scale; the page keeps its tab and scale.
  await windowBecomes(square(110), 'the window at 110 % after the start');
  assert.equal(await activeTab(), 'weather');
  assert.ok(await program.evaluate(`document.querySelectorAll('[data-testid="hour-column"]').length === 8`));
  await squareSide(301);
});
