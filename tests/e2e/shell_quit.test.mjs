// Quitting ends the process at once, yet the page's last edits survive: a local-storage
// change and a store-file write made just before app_quit are there after a restart.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { startProgram } from './rig/program.mjs';
import { sleep } from './rig/wait.mjs';

let program;
after(async () => program?.stop());

async function quitAtOnce(prepare) {
  // Both in one evaluation: the quit call leaves the page right behind the edits.
  await program
    .evaluate(`(() => { ${prepare}; window.__corvexa.invoke('app_quit').catch(() => {}); return true; })()`)
    .catch(() => {});
  const exit = await Promise.race([program.exited, sleep(20000).then(() => null)]);
  assert.ok(exit, 'the program ended after app_quit');
  assert.deepEqual(exit, { code: 0, signal: null });
}

test('the last local-storage and store edits before app_quit survive a restart', async () => {
  program = await startProgram();
  const load = await program.invoke('shell:store.load', { path: 'e2e-quit.json', autoSave: true });
  assert.equal(load.ok, true, JSON.stringify(load));
  const note = JSON.stringify([{ id: 'note-1', title: 'Купить хлеб', desc: '', time: '18:00', done: false }]);
  await quitAtOnce(`
    localStorage.setItem('e2e_note', ${JSON.stringify(note)});
    localStorage.setItem('e2e_big', 'x'.repeat(200000));
    window.__corvexa.invoke('shell:store.set', { rid: ${load.value}, key: 'dnd', value: true });
  `);
  const file = path.join(process.env.APPDATA, 'com.brindlecove.app', 'e2e-quit.json');
  assert.deepEqual(JSON.parse(readFileSync(file, 'utf8')), { dnd: true });

  program = await startProgram();
  assert.equal(await program.evaluate(`localStorage.getItem('e2e_note')`), note);
  assert.equal(await program.evaluate(`(localStorage.getItem('e2e_big') || '').length`), 200000);

  // Again, from a second run: each run's own last edit is kept.
  await quitAtOnce(`localStorage.setItem('e2e_big', 'y')`);
  program = await startProgram();
  assert.equal(await program.evaluate(`localStorage.getItem('e2e_big')`), 'y');
});
