// A call that hangs holds up only the calls on its own thing: volume steps while the sound
// server is stopped, a save of 50 MB. Calls on other things sent after it are answered while
// it is still under way. (An export onto a disk that hangs: call_lanes_export.test.mjs.)
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { startProgram } from './rig/program.mjs';
import { dataFolder } from './rig/places.mjs';
import { waitFor } from './rig/wait.mjs';
import { startPlayer, toneFile } from './rig/player.mjs';
import { OTHERS, expectAnsweredMeanwhile, othersBehind, slowAnswers } from './rig/lanes.mjs';
import { harnessPulse } from '../integration/faults/peers_rig.mjs';

const TMP = process.env.CORVEXA_TEST_TMP;
let program;
let player;

before(async () => {
  assert.ok(TMP, 'CORVEXA_TEST_TMP is not set: run this test through CTest');
  player = await startPlayer([toneFile(path.join(TMP, 'lanes.ogg'), { title: 'Lanes', artist: 'A', seconds: 120 })]);
  program = await startProgram();
});

after(async () => {
  await program?.stop();
  await player?.stop();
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
    got = await othersBehind(program, JSON.stringify(steps), [...OTHERS, ['storage_save', { key: 'lanes_note', value: { n: 1 } }]]);
  } finally {
    process.kill(pulse.pid, 'SIGCONT');
  }
  expectAnsweredMeanwhile(got, '41 volume steps against a stopped sound server');
  const steps = await slowAnswers(program);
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
  const got = await othersBehind(program, slow, [...OTHERS, ['storage_save', { key: 'lanes_small', value: 1 }]]);
  expectAnsweredMeanwhile(got, 'a save of 50 MB');
  const [saved, loaded] = await slowAnswers(program);
  assert.equal(saved.ok, true, JSON.stringify(saved).slice(0, 300));
  assert.equal(loaded.ok, true, JSON.stringify(loaded).slice(0, 300));
  assert.equal(loaded.length, JSON.stringify({ fill: 'x'.repeat(50 * 1024 * 1024) }).length, 'the load of the key came after its save');
  assert.equal(JSON.parse(readFileSync(path.join(dataFolder(), 'lanes_small.json'), 'utf8')), 1);
});
