// The design gallery in the running program: the gallery address shows it instead of the
// widget, each of its screens can be drawn, a screen's own classes win over its pieces' look,
// and its return button brings the live widget back without loading the page again.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, statSync } from 'node:fs';
import { startProgram } from './rig/program.mjs';
import { shows } from './rig/page.mjs';
import { waitFor, sleep } from './rig/wait.mjs';

let program;
after(async () => program?.stop());

// Tab label, and a text that its screen draws once it is shown.
const TABS = [
  ['all-screens', '1. Живая панель (340px)', 'Интерактивная панель (340 px). Наведи мышь вправо или выбери вкладку:'],
  ['tokens', 'А0. Токены и UI', 'Палитра полутонов:'],
  ['line', 'А1. Линия', '3. Пауза учёта (пунктир с разрывами 6 px):'],
  ['today', 'А3. Сегодня', 'А3. Вкладка «Сегодня» — все состояния'],
  ['focus', 'А4. Фокус', 'А4. Вкладка «Фокус» — 5 состояний'],
  ['player', 'А5. Плеер', 'ПОЛНЫЙ ЭКРАН ВКЛАДКИ:'],
  ['chat', 'А6. Чат', 'А6. Вкладка «Чат» — все состояния'],
  ['settings', 'А7. Настройки', 'Часов работы в день (макс. 8 ч)'],
  ['onboarding', 'А9. Онбординг', 'А9. Первый запуск (3-slide Onboarding)'],
];

/** Presses a button by its text through the page (the side panel may lie over it). */
const press = (text) =>
  program.evaluate(`(() => {
    const b = [...document.querySelectorAll('button')].find((x) => x.textContent.trim() === ${JSON.stringify(text)});
    if (!b) return false;
    b.click();
    return true;
  })()`);

test('the gallery address shows the gallery instead of the widget', async () => {
  program = await startProgram();
  await waitFor(() => program.evaluate(`!!document.querySelector('[data-testid="widget-shell"]')`), { what: 'the live widget' });
  await program.evaluate(`location.href = '/gallery'`);
  await waitFor(
    () =>
      program.evaluate(
        `location.pathname === '/gallery' && document.readyState === 'complete' && !!document.querySelector('[data-testid="design-gallery"]')`,
      ),
    { what: 'the gallery page', timeoutMs: 15000 },
  );
  assert.equal(await program.evaluate(`location.href`), 'corvexa://app/gallery');
  assert.equal(await program.evaluate(`!!document.querySelector('[data-testid="widget-shell"]')`), false);
  assert.ok(await program.evaluate(shows('Tessel UI Gallery (Dev Mode)')));
});

test('each screen of the gallery is drawn and its screenshot written', async () => {
  // A desktop-sized viewport, so that the screens are seen whole rather than through the
  // widget-sized window.
  await program.client.Emulation.setDeviceMetricsOverride({ width: 1280, height: 860, deviceScaleFactor: 1, mobile: false });
  for (const [id, label, text] of TABS) {
    assert.ok(await press(label), `the tab button ${label}`);
    await waitFor(() => program.evaluate(shows(text)), { what: `the ${id} screen` });
    if (id === 'player') {
      // The live player, not a sample: its seek bar is there.
      assert.ok(await program.evaluate(`!!document.querySelector('[aria-label="Позиция"]')`), 'the live player view');
    }
    await sleep(300); // entry motions end
    const file = await program.screenshot(`gallery-${id}`);
    assert.ok(existsSync(file) && statSync(file).size > 1000, file);
  }
  await press(TABS[0][1]);
  await waitFor(() => program.evaluate(`!!document.querySelector('[data-testid="edge-panel"]')`), { what: 'the side panel' });
});

// A screen's class sets what it changes of a piece's look (a button's size, alignment or
// colour); the sheet gives it that only while it comes after the piece's rule. A screen's
// change of one state (the wipe's confirmation once its word is typed) leaves the piece's look
// in the others.
const OVERRIDES = [
  // tab, the buttons to press there first, the element (by selector, a button's text or the
  // box a text's element lies in), its look
  ['А7. Настройки', [], { selector: 'button[title="Показать ключ"]' }, { width: '28px', height: '28px' }],
  ['А7. Настройки', [], { button: 'Загрузить' }, { height: '30px', paddingLeft: '8px' }],
  ['А7. Настройки', [], { button: 'История активности' }, { justifyContent: 'space-between' }],
  ['А7. Настройки', ['Данные'], { button: 'Удалить все данные' }, { borderTopColor: 'rgb(239, 68, 68)', color: 'rgb(239, 68, 68)' }],
  ['А7. Настройки', ['Данные', 'Удалить все данные'], { button: 'Подтвердить' }, { backgroundColor: 'rgb(255, 255, 255)', color: 'rgb(0, 0, 0)', opacity: '0.4' }],
  ['А3. Сегодня', ['error'], { around: 'Учёт временно остановлен' }, { borderTopColor: 'rgb(245, 158, 11)' }],
  ['А4. Фокус', ['IDLE'], { button: 'Начать фокус' }, { height: '48px' }],
  ['А6. Чат', [], { selector: 'button[title="Копировать ответ"]' }, { width: '24px', height: '24px' }],
  ['А6. Чат', ['ERROR'], { button: 'Повторить' }, { height: '28px' }],
];

test('the screens\' own classes win over their pieces\' look', async () => {
  for (const [tab, presses, target, look] of OVERRIDES) {
    // Another tab first, so that each row starts from the screen's first state.
    assert.ok(await press(TABS[1][1]), TABS[1][1]);
    assert.ok(await press(tab), tab);
    for (const text of presses) assert.ok(await press(text), text);
    const read = await program.evaluate(`(() => {
      const t = ${JSON.stringify(target)};
      const el = t.selector
        ? document.querySelector(t.selector)
        : t.button
          ? [...document.querySelectorAll('button')].find((b) => b.textContent.trim() === t.button)
          : [...document.querySelectorAll('div')].find((d) => d.textContent === t.around)?.parentElement;
      if (!el) return null;
      const s = getComputedStyle(el);
      return Object.fromEntries(${JSON.stringify(Object.keys(look))}.map((p) => [p, s[p]]));
    })()`);
    assert.deepEqual(read, look, `${tab}: ${JSON.stringify(target)}`);
  }
  await press(TABS[0][1]);
});

test('the return button, above the side panel, brings back the live widget without a page load', async () => {
  await program.evaluate(`window.__sameDocument = true`);
  const box = await program.evaluate(`(() => {
    const b = [...document.querySelectorAll('button')].find((x) => x.textContent.includes('Вернуться в BrindleCove (Live)'));
    const r = b.getBoundingClientRect();
    return { x: r.left + r.width / 2, y: r.top + r.height / 2 };
  })()`);
  // A real pointer press: whatever lies above the button would take it instead.
  for (const type of ['mousePressed', 'mouseReleased']) {
    await program.client.Input.dispatchMouseEvent({ type, x: box.x, y: box.y, button: 'left', clickCount: 1 });
  }
  await waitFor(() => program.evaluate(`!!document.querySelector('[data-testid="widget-shell"]')`), { what: 'the live widget again' });
  assert.equal(await program.evaluate(`location.pathname`), '/');
  assert.equal(await program.evaluate(`window.__sameDocument === true`), true, 'no page load');
  assert.equal(await program.evaluate(`!!document.querySelector('[data-testid="design-gallery"]')`), false);
  await program.client.Emulation.clearDeviceMetricsOverride();
  await sleep(300);
  assert.ok(existsSync(await program.screenshot('gallery-returned-widget')));
});
