// The page's calls that are carried out within the dispatch call take effect in the order the
// page sent them, even when it does not wait for one answer before sending the next: the last
// value the user set is the one that stays.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { startProgram } from './rig/program.mjs';
import { dataFolder } from './rig/places.mjs';
import { waitFor } from './rig/wait.mjs';
import { startPlayer, toneFile } from './rig/player.mjs';
import { sinkInputs } from './rig/sound.mjs';

const TMP = process.env.CORVEXA_TEST_TMP;
let program;
let player;

before(async () => {
  assert.ok(TMP, 'CORVEXA_TEST_TMP is not set: run this test through CTest');
  player = await startPlayer([toneFile(path.join(TMP, 'order.ogg'), { title: 'Order', artist: 'A', seconds: 120 })]);
  program = await startProgram();
});

after(async () => {
  await program?.stop();
  await player?.stop();
});

// Sends every call of `calls` at once, without awaiting any, and waits for all the answers.
async function sendAtOnce(calls) {
  return program.evaluate(
    `Promise.all(${JSON.stringify(calls)}.map(([c, a]) => window.__corvexa.invoke(c, a)` +
      `.then(v => ({ ok: true, value: v }), e => ({ ok: false, error: String(e) }))))`,
  );
}

test('unawaited saves of one key leave the last value in the file, whatever their sizes', async () => {
  // Large and small values alternate, so an earlier large write takes longer than a later
  // small one; the last one sent is small.
  const values = Array.from({ length: 40 }, (_, i) =>
    i % 2 === 0 ? { round: i, fill: 'x'.repeat(2_000_000) } : { round: i },
  );
  const answers = await sendAtOnce(values.map((value) => ['storage_save', { key: 'order_probe', value }]));
  assert.ok(answers.every((a) => a.ok), JSON.stringify(answers.filter((a) => !a.ok)));
  const stored = JSON.parse(readFileSync(path.join(dataFolder(), 'order_probe.json'), 'utf8'));
  assert.deepEqual(stored, { round: 39 });
  assert.deepEqual(await program.invoke('storage_load', { key: 'order_probe' }), { ok: true, value: { round: 39 } });
});

test('a wipe sent between unawaited saves removes the entries saved before it and keeps those after it', async () => {
  const entry = (key) => path.join(dataFolder(), `${key}.json`);
  const answers = await sendAtOnce([
    // A large save, so that the wipe would come first if it could overtake it.
    ['storage_save', { key: 'wipe_before_large', value: { fill: 'x'.repeat(5_000_000) } }],
    ['storage_save', { key: 'wipe_before_small', value: 1 }],
    ['storage_wipe_all', {}],
    ['storage_save', { key: 'wipe_after', value: 2 }],
  ]);
  assert.ok(answers.every((a) => a.ok), JSON.stringify(answers.filter((a) => !a.ok)));
  assert.equal(existsSync(entry('wipe_before_large')), false, 'a save before the wipe survived it');
  assert.equal(existsSync(entry('wipe_before_small')), false, 'a save before the wipe survived it');
  assert.equal(readFileSync(entry('wipe_after'), 'utf8'), '2');
});

test('unawaited volume drags of 41 steps leave the stream at the last step', async () => {
  const stream = () => sinkInputs().find((s) => s.props['application.process.id'] === String(player.proc.pid));
  await waitFor(async () => (await program.invoke('get_media_info')).value?.title === 'Order', {
    what: 'the player shown',
    timeoutMs: 15000,
  });
  await waitFor(() => stream(), { what: "the player's stream", timeoutMs: 15000 });
  // Drags up and down, one call per percent, each sent without waiting for the answers.
  for (const [from, to] of [[50, 90], [90, 50], [40, 80], [80, 40], [45, 85]]) {
    const dir = Math.sign(to - from);
    const steps = Array.from({ length: Math.abs(to - from) + 1 }, (_, i) => ['set_volume', { volume: from + dir * i }]);
    const answers = await sendAtOnce(steps);
    assert.ok(answers.every((a) => a.ok), JSON.stringify(answers.filter((a) => !a.ok)));
    assert.equal(stream().volumePercent, to, `the drag from ${from} to ${to}`);
  }
  assert.deepEqual(await program.invoke('get_volume'), { ok: true, value: { volume: 85, muted: false } });
});
