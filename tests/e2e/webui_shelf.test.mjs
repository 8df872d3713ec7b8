// The shelf tab in the running program: files dropped on the window by another X client become
// tiles, a web address saved through the form gets its site icon (answered from a fixture), a
// click on a tile opens it through the desktop's opener, and the remove button takes it away.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { writeFileSync } from 'node:fs';
import path from 'node:path';
import { startWidget } from './rig/program.mjs';
import { sleep, waitFor } from './rig/wait.mjs';
import { widgetWindowId } from './rig/x11.mjs';
import { solidPng } from './rig/web.mjs';
import { recordingOpeners } from './rig/openers.mjs';
import { dropFiles } from './rig/xdnd.mjs';

const TMP = process.env.CORVEXA_TEST_TMP;
const ICON = [/^https:\/\/www\.google\.com\/s2\/favicons\?/, () => ({ headers: { 'Content-Type': 'image/png' }, body: solidPng(16, 16, [255, 80, 0]) })];

const MARKUP = '<img src=x onerror=__markup=1>';

let program;
let openers; // the desktop's openers, recording instead of opening

const tiles = () =>
  program.evaluate(`[...document.querySelectorAll('[data-testid="shelf-tile"]')].map((t) => ({
    name: t.querySelector('[title]:not(button)')?.title ?? null,
    img: t.querySelector('img')?.getAttribute('src') ?? null,
    loaded: t.querySelector('img')?.naturalWidth ?? 0,
  }))`);
const stored = async () => JSON.parse((await program.evaluate(`localStorage.getItem('corvexa_shelf_v5')`)) ?? '[]');
const opened = () => openers.opened();
const iconRequests = () => program.requests.filter((r) => r.url.startsWith('https://www.google.com/s2/favicons'));

async function dropOnWidget(paths) {
  const id = await waitFor(() => widgetWindowId(), { what: 'the widget window' });
  assert.equal(await dropFiles(id, paths), true, 'the window took the drop');
}

before(async () => {
  openers = recordingOpeners(TMP, path.join(TMP, 'opened.log'));
  program = await startWidget({ env: { PATH: openers.PATH }, routes: [ICON] });
});
after(async () => program?.stop());

test('files dropped on the shelf become tiles, the last one first, named as text and never looked up online', async () => {
  await program.openTab('shelf');
  await program.waitForText('Полка пуста');
  const report = path.join(TMP, 'report.final.txt');
  const marked = path.join(TMP, `${MARKUP}.lnk`);
  for (const f of [report, marked]) writeFileSync(f, 'x');
  await dropOnWidget([report, marked]);

  await waitFor(async () => (await tiles()).length === 2, { what: 'two tiles' });
  const shown = await tiles();
  assert.deepEqual(shown.map((t) => t.name), [MARKUP, 'report.final']);
  // Local files get no picture: they show their first letter instead.
  assert.deepEqual(shown.map((t) => t.img), [null, null]);
  assert.equal(await program.evaluate(`window.__markup`), undefined);
  const list = await stored();
  assert.deepEqual(list.map((i) => [i.name, i.type, i.path]), [
    [MARKUP, 'exe', marked],
    ['report.final', 'file', report],
  ]);
  assert.deepEqual(iconRequests(), []);
  await program.screenshot('webui-shelf-dropped');
});

test('a web address saved through the form gets its site icon from the icon service', async () => {
  await program.clickText('Добавить');
  await waitFor(() => program.evaluate(`!!document.querySelector('[data-testid="shelf-form"]')`), { what: 'the form' });
  await program.click('input[placeholder="https://youtube.com или сайт..."]');
  await program.typeText('  example.org/docs/page ');
  await program.clickText('Сохранить');
  await waitFor(async () => (await tiles()).length === 3, { what: 'the third tile' });
  const [site] = await tiles();
  assert.equal(site.name, 'example.org');
  assert.equal(site.img, 'https://www.google.com/s2/favicons?domain=example.org&sz=128');
  await waitFor(async () => (await tiles())[0].loaded === 16, { what: 'the fixture icon drawn' });
  const [item] = await stored();
  assert.equal(item.type, 'url');
  assert.equal(item.path, 'https://example.org/docs/page');
  // The one lookup was for the web address, and it was answered here.
  assert.deepEqual(iconRequests(), [{ url: site.img, answered: true }]);
  await program.screenshot('webui-shelf-site');
});

test('a click on a tile opens its address or file through the desktop\'s opener', async () => {
  const clickTile = (i) =>
    program.evaluate(`(() => {
      const r = document.querySelectorAll('[data-testid="shelf-tile"]')[${i}].getBoundingClientRect();
      return { x: r.left + r.width / 2, y: r.bottom - 6 };
    })()`);
  const site = await clickTile(0);
  await program.clickAt(site.x, site.y);
  await waitFor(() => opened().includes('https://example.org/docs/page'), { what: () => `the address opened (${opened()})` });
  const file = await clickTile(2);
  await program.clickAt(file.x, file.y);
  await waitFor(() => opened().includes(path.join(TMP, 'report.final.txt')), { what: () => `the file opened (${opened()})` });
});

test('the remove button takes the tile away without opening it', async () => {
  const before = opened().length;
  await program.click('[data-testid="shelf-tile"] button[title="Удалить"]');
  await waitFor(async () => (await tiles()).length === 2, { what: 'two tiles left' });
  assert.deepEqual((await stored()).map((i) => i.name), [MARKUP, 'report.final']);
  await sleep(500);
  assert.equal(opened().length, before);
});

test('files dropped while another tab is shown are not taken', async () => {
  await program.openTab('home');
  const late = path.join(TMP, 'late.txt');
  writeFileSync(late, 'x');
  await dropOnWidget([late]);
  await sleep(500);
  await program.openTab('shelf');
  assert.equal((await tiles()).length, 2);
});
