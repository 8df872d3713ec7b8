// Files dragged onto the window from another X client (a drag source of our own that speaks
// XDND) reach the page as the shell's drag events with their local paths; a drop never
// navigates the view.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { writeFileSync } from 'node:fs';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { startProgram } from './rig/program.mjs';
import { waitFor, sleep } from './rig/wait.mjs';
import { widgetWindowId, windowGeometry } from './rig/x11.mjs';
import { xdndDrag } from './rig/xdnd.mjs';

const EVENTS = ['shell://drag-enter', 'shell://drag-over', 'shell://drag-drop', 'shell://drag-leave'];

let program;
let target; // { id, x, y }: the widget window and its place on the screen

before(async () => {
  program = await startProgram();
  const id = await waitFor(() => widgetWindowId(), { what: 'the widget window' });
  const { x, y } = windowGeometry(id);
  target = { id: Number(id), x, y };
  for (const e of EVENTS) await program.collect(e);
});

after(async () => program?.stop());

/**
 * The drag events that have reached the page, by kind, once the last one of a drag (`until`:
 * drop or leave) is there; they are cleared for the next drag only then, so that none that came
 * between two looks is lost.
 */
async function takeEvents(until) {
  const seen = async () => {
    const got = {};
    for (const e of EVENTS) got[e.slice('shell://drag-'.length)] = await program.events(e);
    return got;
  };
  let last;
  const got = await waitFor(async () => {
    last = await seen();
    return last[until].length > 0 && last;
  }, { what: () => `the ${until} event (seen ${JSON.stringify(last)})` });
  await program.evaluate(`(${JSON.stringify(EVENTS)}).forEach((e) => { window.__collected[e].length = 0; })`);
  return got;
}

test('a dropped file reaches the page with its path, and the view stays where it was', async () => {
  const file = path.join(process.env.CORVEXA_TEST_TMP ?? '/tmp', 'отчёт за май.txt');
  writeFileSync(file, 'dropped');
  // Only local files count: the web address travels along but is left out. The second
  // position shows the drag moving over the window.
  const result = await xdndDrag(target.id, [pathToFileURL(file).href, 'https://example.com/page'], {
    points: [{ x: target.x + 100, y: target.y + 120 }, { x: target.x + 103, y: target.y + 122 }],
  });
  assert.deepEqual(result, { accepted: true, dropped: true });
  const got = await takeEvents('drop');
  assert.deepEqual(got.enter, [{ paths: [file], position: { x: 100, y: 120 } }]);
  assert.ok(got.over.length >= 1);
  assert.deepEqual(got.over.at(-1), { position: { x: 103, y: 122 } });
  assert.deepEqual(got.drop, [{ paths: [file], position: { x: 103, y: 122 } }]);
  assert.deepEqual(got.leave, []);
  await sleep(500);
  assert.equal(await program.evaluate('location.href'), 'corvexa://app/index.html');
});

test('a drag that leaves again ends with the leave event and drops nothing', async () => {
  const file = path.join(process.env.CORVEXA_TEST_TMP ?? '/tmp', 'left.txt');
  writeFileSync(file, 'not dropped');
  const result = await xdndDrag(target.id, [pathToFileURL(file).href], {
    points: [{ x: target.x + 50, y: target.y + 50 }, { x: target.x + 53, y: target.y + 52 }],
    leave: true,
  });
  assert.equal(result.accepted, true);
  const got = await takeEvents('leave');
  assert.deepEqual(got.enter, [{ paths: [file], position: { x: 50, y: 50 } }]);
  assert.deepEqual(got.leave, [null]);
  assert.deepEqual(got.drop, []);
});
