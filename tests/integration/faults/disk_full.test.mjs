// A full disk under the data folder (a small tmpfs over it, in a private mount namespace, so
// that nothing stays mounted whatever becomes of this test): page storage saves fail with the
// system's reason and leave the saved entry as it was, the tracker's saves fail without
// harming its store, the program keeps answering, quits and starts again on the full disk,
// and both kinds of save succeed again once there is room.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  closeSync, existsSync, openSync, readFileSync, readdirSync, statSync, truncateSync, unlinkSync, writeSync,
} from 'node:fs';
import path from 'node:path';
import { waitFor } from '../../e2e/rig/wait.mjs';
import { dataFolder } from '../../e2e/rig/places.mjs';
import { startProgram } from '../../e2e/rig/program.mjs';
import { delay, killNow, readEntries, tmpfsHolder } from './storage_faults_rig.mjs';

const FULL = 'Write error: No space left on device (os error 28)';
const V1 = { version: 1, text: 'kept '.repeat(200) };
const V2 = { version: 2, text: 'room again '.repeat(300) };
// What a save on the full disk tries to write: a value that fits in what a page's last free
// bytes could hold, one larger than a page, and one for an entry that does not exist yet.
const FAILING = [
  { key: 'diskkey', value: { version: 3 } },
  { key: 'diskkey', value: { version: 4, text: 'x'.repeat(20000) } },
  { key: 'disknew', value: { version: 5 } },
];

// Writes to `file` until the file system has no byte left.
function fill(file) {
  const fd = openSync(file, 'w');
  try {
    for (const size of [65536, 4096, 1]) {
      const chunk = Buffer.alloc(size, 0x61);
      for (;;) {
        try {
          writeSync(fd, chunk);
        } catch (err) {
          if (err.code !== 'ENOSPC') throw err;
          break;
        }
      }
    }
  } finally {
    closeSync(fd);
  }
}

const rank = (s) => 2 * s.sessionCount + (s.isRunning ? 0 : 1);

test('a full data folder fails saves safely, and they succeed again once there is room', { timeout: 150000 }, async (t) => {
  const holder = await tmpfsHolder(dataFolder(), '256k');
  if (holder.skip) {
    t.skip(holder.skip);
    return;
  }
  const root = holder.root;
  const entry = (name) => path.join(root, name);
  const storeText = () => readFileSync(entry('tracker_store.json'), 'utf8');
  let program;
  try {
    program = await startProgram({ prefix: holder.prefix, offline: true, attachMs: 60000 });
    assert.deepEqual(await program.invoke('storage_save', { key: 'diskkey', value: V1 }), { ok: true, value: null });
    await waitFor(() => existsSync(entry('tracker_store.json')), { timeoutMs: 30000, what: "the tracker's store" });
    const v1Text = readFileSync(entry('diskkey.json'), 'utf8');

    fill(entry('filler'));
    for (const { key, value } of FAILING) {
      const r = await program.invoke('storage_save', { key, value });
      assert.deepEqual(r, { ok: false, error: FULL }, `saving ${JSON.stringify(value).slice(0, 40)} on a full disk`);
    }
    assert.deepEqual(await program.invoke('storage_load', { key: 'diskkey' }), { ok: true, value: V1 });
    assert.deepEqual(await program.invoke('storage_load', { key: 'disknew' }), { ok: true, value: null });
    assert.equal(readFileSync(entry('diskkey.json'), 'utf8'), v1Text);

    // The tracker absorbs its failed saves: its commands answer, its store stays as it was.
    const storeBefore = storeText();
    const stopped = await program.invoke('tracker_stop', {});
    assert.equal(stopped.ok, true, JSON.stringify(stopped));
    assert.equal(stopped.value.isRunning, false);
    for (const command of ['tracker_get_state', 'tracker_get_history', 'get_current_active_window']) {
      const r = await program.invoke(command, {});
      assert.equal(r.ok, true, `${command}: ${JSON.stringify(r)}`);
    }
    assert.equal(storeText(), storeBefore);

    // Quitting saves the store once more, which fails: the program still ends, and the next
    // start on the full disk reads what was saved.
    await program.close();
    program.proc.kill('SIGTERM');
    const limit = delay(60000);
    const quit = await Promise.race([program.exited, limit.then(() => 'still running after 60 s')]);
    limit.cancel();
    assert.deepEqual(quit, { code: 0, signal: null }, 'the quit on a full disk');
    assert.equal(storeText(), storeBefore);
    program = await startProgram({ prefix: holder.prefix, offline: true, attachMs: 60000 });
    assert.deepEqual(await program.invoke('storage_load', { key: 'diskkey' }), { ok: true, value: V1 });
    const history = await program.invoke('tracker_get_history', {});
    assert.deepEqual(history.value, JSON.parse(storeBefore).history);
    assert.equal(storeText(), storeBefore);
    assert.ok(!readdirSync(root).some((n) => n.includes('.corrupt-')), `${readdirSync(root)}`);

    // Nearly full: a value larger than the room left is cut short mid-write and fails the
    // same way, the entry as it was; one that fits goes through.
    const filler = entry('filler');
    truncateSync(filler, statSync(filler).size - 8192);
    const tooLarge = { version: 6, text: 'y'.repeat(40000) };
    assert.deepEqual(await program.invoke('storage_save', { key: 'diskkey', value: tooLarge }), { ok: false, error: FULL });
    assert.equal(readFileSync(entry('diskkey.json'), 'utf8'), v1Text);
    const fits = { version: 7 };
    assert.deepEqual(await program.invoke('storage_save', { key: 'diskkey', value: fits }), { ok: true, value: null });
    assert.deepEqual(await program.invoke('storage_load', { key: 'diskkey' }), { ok: true, value: fits });

    // Room again: both kinds of save go through.
    unlinkSync(entry('filler'));
    assert.deepEqual(await program.invoke('storage_save', { key: 'diskkey', value: V2 }), { ok: true, value: null });
    assert.deepEqual(await program.invoke('storage_save', { key: 'disknew', value: V1 }), { ok: true, value: null });
    assert.deepEqual(await program.invoke('storage_load', { key: 'diskkey' }), { ok: true, value: V2 });
    const running = (await program.invoke('tracker_get_state', {})).value;
    const command = running.isRunning ? 'tracker_stop' : 'tracker_start';
    const answer = (await program.invoke(command, {})).value;
    // The page restarts a stopped tracker, which saves once more: the store reaches at least
    // the answered state.
    await waitFor(() => rank(JSON.parse(storeText()).state) >= rank(answer), { timeoutMs: 30000, what: `the store saved after ${command}` });
    const { parsed } = readEntries(root);
    assert.deepEqual(parsed['diskkey.json'], V2);
    assert.deepEqual(parsed['disknew.json'], V1);
    assert.deepEqual(parsed['tracker_store.json'].history, JSON.parse(storeBefore).history);
  } finally {
    if (program) await killNow(program);
    await holder.close();
  }
  assert.ok(!readFileSync('/proc/self/mountinfo', 'utf8').includes('corvexa-full'), 'the tmpfs is visible outside its namespace');
});
