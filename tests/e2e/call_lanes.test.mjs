// A call that hangs holds up only the calls on its own thing: an export into a folder that
// does not answer, volume steps while the sound server is stopped, a save of 50 MB. Calls on
// other things sent after it are answered while it is still under way.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { closeSync, constants, lstatSync, mkdirSync, openSync, readFileSync, readSync, rmSync } from 'node:fs';
import path from 'node:path';
import { startProgram } from './rig/program.mjs';
import { dataFolder } from './rig/places.mjs';
import { waitFor } from './rig/wait.mjs';
import { startPlayer, toneFile } from './rig/player.mjs';
import { harnessPulse } from '../integration/faults/peers_rig.mjs';

const TMP = process.env.CORVEXA_TEST_TMP;
const profile = path.join(TMP, 'lanes-profile');
let program;
let player;

before(async () => {
  assert.ok(TMP, 'CORVEXA_TEST_TMP is not set: run this test through CTest');
  mkdirSync(path.join(profile, 'Downloads'), { recursive: true });
  player = await startPlayer([toneFile(path.join(TMP, 'lanes.ogg'), { title: 'Lanes', artist: 'A', seconds: 120 })]);
  program = await startProgram({ env: { USERPROFILE: profile } });
});

after(async () => {
  await program?.stop();
  await player?.stop();
});

const OTHERS_LIMIT_MS = 30000;

/**
 * Sends `slow` (a list of calls, none awaited), then after a moment `others`; resolves once the
 * others are answered, with how long they took and whether the slow ones were all answered by
 * then. The slow ones' answers are kept in the page as `window.__slow`.
 */
async function othersBehind(slow, others) {
  return program.evaluate(`(async () => {
    const call = ([c, a]) => window.__corvexa.invoke(c, a).then(v => ({ ok: true, value: v }), e => ({ ok: false, error: String(e) }));
    const slow = ${slow};
    window.__slowDone = false;
    window.__slow = Promise.all(slow.map(call)).then(r => (window.__slowDone = true, r));
    await new Promise(r => setTimeout(r, 300));
    const t0 = performance.now();
    // Bounded, so that calls held up for good fail the test instead of hanging it.
    const answers = await Promise.race([
      Promise.all(${JSON.stringify(others)}.map(call)),
      new Promise(r => setTimeout(() => r(null), ${OTHERS_LIMIT_MS})),
    ]);
    return { waitedMs: Math.round(performance.now() - t0), slowDone: window.__slowDone, answers };
  })()`);
}

// The slow calls' answers, each as { ok, error, value } with a value no longer than `cut`.
const slowAnswers = (cut = 1000) =>
  program.evaluate(
    `window.__slow.then(r => r.map(a => ({ ok: a.ok, error: a.error, value: JSON.stringify(a.value ?? null).slice(0, ${cut}), length: JSON.stringify(a.value ?? null).length })))`,
  );

// Calls on things other than the slow one, as the page makes them every few seconds.
const OTHERS = [
  ['tracker_get_state', {}],
  ['get_current_active_window', {}],
  ['storage_load', { key: 'scale' }],
  ['update_widget_scale', { scalePercent: 100 }],
];

function expectAnsweredMeanwhile(got, what) {
  console.log(`# ${what}: the other calls waited ${got.waitedMs} ms`);
  assert.ok(got.answers, `${what}: the other calls were not answered within ${OTHERS_LIMIT_MS} ms`);
  assert.ok(got.answers.every((a) => a.ok), JSON.stringify(got.answers.filter((a) => !a.ok)));
  assert.equal(got.slowDone, false, `${what}: the other calls were answered only after it (${got.waitedMs} ms)`);
}

test('an export into a folder that does not answer holds up no call on another thing', async (t) => {
  // A FIFO in the file's place: opening it for writing waits until someone reads, as a write
  // into a hung network folder waits.
  const fifo = path.join(profile, 'Downloads', 'hung.csv');
  rmSync(fifo, { force: true });
  execFileSync('mkfifo', [fifo]);
  let got;
  let fd;
  try {
    got = await othersBehind(`[['storage_export_csv', { content: 'a;b\\n1;2\\n', filename: 'hung.csv' }]]`, OTHERS);
  } finally {
    if (!lstatSync(fifo).isFIFO()) {
      // An export that writes a file of its own and moves it into place never opens the FIFO.
      t.skip('the export no longer writes through the file in its place: the FIFO stands in for no hung folder');
      return;
    }
    // The reader comes: the export goes through.
    fd = openSync(fifo, constants.O_RDONLY | constants.O_NONBLOCK);
  }
  expectAnsweredMeanwhile(got, 'an export into a FIFO');
  const buf = Buffer.alloc(4096);
  let read = '';
  const done = waitFor(
    () => {
      try {
        const n = readSync(fd, buf);
        read += buf.subarray(0, n).toString();
      } catch {}
      return program.evaluate('window.__slowDone');
    },
    { what: 'the export once its file is read', timeoutMs: 15000, intervalMs: 20 },
  );
  await done;
  closeSync(fd);
  const [exported] = await slowAnswers();
  assert.equal(exported.ok, true, JSON.stringify(exported));
});

test('volume steps while the sound server is stopped hold up no call on another thing', async () => {
  await waitFor(async () => (await program.invoke('get_media_info')).value?.title === 'Lanes', {
    what: 'the player shown',
    timeoutMs: 20000,
  });
  assert.equal((await program.invoke('set_volume', { volume: 50 })).ok, true);
  const pulse = harnessPulse();
  assert.ok(pulse, "the harness's sound server");
  process.kill(pulse.pid, 'SIGSTOP');
  let got;
  try {
    const steps = Array.from({ length: 41 }, (_, i) => ['set_volume', { volume: 50 + i }]);
    got = await othersBehind(JSON.stringify(steps), [...OTHERS, ['storage_save', { key: 'lanes_note', value: { n: 1 } }]]);
  } finally {
    process.kill(pulse.pid, 'SIGCONT');
  }
  expectAnsweredMeanwhile(got, '41 volume steps against a stopped sound server');
  const steps = await slowAnswers();
  assert.equal(steps.length, 41);
  // The server is back: the last step the user made is the one that stays.
  await waitFor(async () => (await program.invoke('set_volume', { volume: 77 })).ok, {
    what: 'the volume set once the server answers',
    timeoutMs: 15000,
  });
  assert.deepEqual((await program.invoke('get_volume')).value, { volume: 77, muted: false });
});

test('a save of 50 MB holds up no call on another thing, and a load of its key waits for it', async () => {
  const slow = `[['storage_save', { key: 'lanes_big', value: { fill: 'x'.repeat(50 * 1024 * 1024) } }], ['storage_load', { key: 'lanes_big' }]]`;
  const got = await othersBehind(slow, [...OTHERS, ['storage_save', { key: 'lanes_small', value: 1 }]]);
  expectAnsweredMeanwhile(got, 'a save of 50 MB');
  const [saved, loaded] = await slowAnswers();
  assert.equal(saved.ok, true, JSON.stringify(saved).slice(0, 300));
  assert.equal(loaded.ok, true, JSON.stringify(loaded).slice(0, 300));
  assert.equal(loaded.length, JSON.stringify({ fill: 'x'.repeat(50 * 1024 * 1024) }).length, 'the load of the key came after its save');
  assert.equal(JSON.parse(readFileSync(path.join(dataFolder(), 'lanes_small.json'), 'utf8')), 1);
});
