// The media side of the running program while its peers go away: a player that freezes and
// one that is killed, a sound server that stops answering, dies and comes back, and a new
// player after that. The program is never restarted, and no command may hang on a dead peer.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import path from 'node:path';
import { startProgram } from '../../e2e/rig/program.mjs';
import { waitFor } from '../../e2e/rig/wait.mjs';
import { startPlayer, toneFile } from '../../e2e/rig/player.mjs';
import { sinkInputs } from '../../e2e/rig/sound.mjs';
import { harnessPulse, invokeWithin, killAndWait, pulseUp, startPulseLike, treeCpuShare } from './peers_rig.mjs';

const DEFAULT_SNAPSHOT = {
  title: '',
  artist: '',
  sourceApp: '',
  status: 'closed',
  positionMs: 0,
  durationMs: 0,
  thumbnail: null,
  canNext: false,
  canPrev: false,
  canPlayPause: false,
  canSeek: false,
  canShuffle: false,
  canRepeat: false,
  shuffle: false,
  repeat: 'none',
};
// With no audio session to steer, reading and toggling answer these.
const NEUTRAL_VOLUME = { volume: 100, muted: false };
const NO_SOUND_SERVER = /^CoCreateInstance MMDeviceEnumerator: Error \{ code: /;

let program;
let player;
let pulseAgain;
const tmp = () => process.env.CORVEXA_TEST_TMP;

const mediaInfo = async () => {
  const r = await invokeWithin(program, 'get_media_info');
  assert.equal(r.ok, true, JSON.stringify(r));
  return r.value;
};
const streamOf = (proc) => sinkInputs().find((s) => s.props['application.process.id'] === String(proc.pid));

before(async () => {
  player = await startPlayer([toneFile(path.join(tmp(), 'first.ogg'), { title: 'Первая', artist: 'A', seconds: 120 })]);
  program = await startProgram();
  await program.collect('media://update');
});

after(async () => {
  await program?.stop();
  await player?.stop();
  await pulseAgain?.stop();
});

test('a player that stops answering holds no command up, and is shown again once it runs', async () => {
  await waitFor(async () => (await mediaInfo()).status === 'playing', { what: 'the first player shown', timeoutMs: 15000 });
  process.kill(player.proc.pid, 'SIGSTOP');
  try {
    // Each call to the frozen player gives up after its own short time-out, far below the
    // bound here (the bus library's default would wait 25 s per call).
    for (const [command, args] of [['get_media_info', {}], ['get_volume', {}], ['seek', { positionMs: 1000 }], ['get_media_info', {}]]) {
      const r = await invokeWithin(program, command, args, 8000);
      assert.equal(typeof r.ok, 'boolean', `${command}: ${JSON.stringify(r)}`);
    }
  } finally {
    process.kill(player.proc.pid, 'SIGCONT');
  }
  await waitFor(async () => (await mediaInfo()).status === 'playing', { what: 'the player shown again', timeoutMs: 15000 });
});

test('a player killed while it plays: the next refreshes and get_media_info report no player', async () => {
  await waitFor(async () => (await mediaInfo()).status === 'playing', { what: 'the first player shown', timeoutMs: 15000 });
  assert.equal((await mediaInfo()).title, 'Первая');
  const seen = (await program.events('media://update')).length;

  await killAndWait(player.proc.pid);
  await waitFor(async () => (await mediaInfo()).status === 'closed', { what: 'the snapshot without the player', timeoutMs: 15000 });
  assert.deepEqual(await mediaInfo(), DEFAULT_SNAPSHOT);
  // The listener follows on its own: its latest push is the empty snapshot.
  await waitFor(
    async () => {
      const pushed = (await program.events('media://update')).slice(seen);
      return pushed.length > 0 && JSON.stringify(pushed.at(-1)) === JSON.stringify(DEFAULT_SNAPSHOT);
    },
    { what: 'the empty snapshot pushed', timeoutMs: 15000 },
  );
  const volume = await invokeWithin(program, 'get_volume');
  assert.deepEqual(volume, { ok: true, value: NEUTRAL_VOLUME });
});

test('a sound server that hangs, dies and comes back: bounded failures meanwhile, real values after', async () => {
  const pulse = harnessPulse();
  assert.ok(pulse, 'the harness runs a sound server beside this test');

  // Stopped, the server holds every request: each command still answers, with a failure.
  process.kill(pulse.pid, 'SIGSTOP');
  try {
    for (const [command, args] of [['get_volume', {}], ['set_volume', { volume: 37 }], ['toggle_mute', {}]]) {
      const r = await invokeWithin(program, command, args, 15000);
      assert.equal(r.ok, false, `${command} on a server that does not answer: ${JSON.stringify(r)}`);
    }
    assert.equal((await mediaInfo()).status, 'closed');
  } finally {
    await killAndWait(pulse.pid);
  }

  // Gone: the search fails at its first step, and says so.
  assert.equal(pulseUp(), false);
  for (const [command, args] of [['get_volume', {}], ['set_volume', { volume: 0 }], ['toggle_mute', {}]]) {
    const r = await invokeWithin(program, command, args);
    assert.equal(r.ok, false, `${command} without a server: ${JSON.stringify(r)}`);
    assert.match(String(r.error), NO_SOUND_SERVER);
  }
  assert.deepEqual(await mediaInfo(), DEFAULT_SNAPSHOT);
  // Trying again each second costs next to nothing: no loop spins on the missing server.
  const share = await treeCpuShare(program.proc.pid, 3000);
  assert.ok(share < 0.5, `the program uses ${share.toFixed(2)} of a core without its sound server`);

  // Back on the same socket: the same program answers from it again.
  pulseAgain = await startPulseLike(pulse.argv);
  await waitFor(async () => (await invokeWithin(program, 'get_volume')).ok, { what: 'get_volume after the restart', timeoutMs: 15000 });
  assert.deepEqual(await invokeWithin(program, 'get_volume'), { ok: true, value: NEUTRAL_VOLUME });
});

test('a new player after all that is reported, and its own stream is read and set', async () => {
  assert.ok(pulseAgain, 'the sound server was started again');
  player = await startPlayer([toneFile(path.join(tmp(), 'second.ogg'), { title: 'Вторая', artist: 'B', seconds: 120 })]);
  await waitFor(async () => (await mediaInfo()).title === 'Вторая', { what: 'the new player shown', timeoutMs: 15000 });
  assert.equal((await mediaInfo()).status, 'playing');
  assert.equal((await mediaInfo()).sourceApp, 'mpv');

  const stream = await waitFor(() => streamOf(player.proc), { what: 'the new player\'s stream' });
  execFileSync('pactl', ['set-sink-input-volume', String(stream.index), '42%']);
  await waitFor(async () => (await invokeWithin(program, 'get_volume')).value?.volume === 42, {
    what: 'get_volume reading the new stream',
    timeoutMs: 15000,
  });
  const set = await invokeWithin(program, 'set_volume', { volume: 60 });
  assert.deepEqual(set, { ok: true, value: { volume: 60, muted: false } });
  await waitFor(() => streamOf(player.proc)?.volumePercent === 60, { what: 'the stream at 60 %' });
});
