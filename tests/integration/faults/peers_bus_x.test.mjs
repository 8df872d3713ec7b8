// The running program losing its buses or its X server. Each test gives the program services
// of its own (a private bus, a private X server), so that taking them away leaves the
// harness's for the rest of the file. Without its buses the program keeps running without
// players, notifications and the resume signal; without its display it ends, at once and
// without a crash, taking its web view processes with it. Neither case may spin.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { startProgram } from '../../e2e/rig/program.mjs';
import { waitFor } from '../../e2e/rig/wait.mjs';
import { dataFolder } from '../../e2e/rig/places.mjs';
import { startPlayer, toneFile } from '../../e2e/rig/player.mjs';
import { processTree } from '../../harness/processes.mjs';
import {
  bounded,
  invokeWithin,
  killAndWait,
  processState,
  startPrivateBus,
  startPrivateX,
  treeCpuShare,
} from './peers_rig.mjs';

// Far above an idle program, far below one core kept busy by a loop that never waits.
const SPIN_SHARE = 0.5;

const alive = (program) => program.proc.exitCode === null && program.proc.signalCode === null;
const stderrTail = (program) => program.stderr.join('').slice(-3000);

/** Waits until the program's start-up work is over, so that what follows is measured alone. */
async function settled(program) {
  let share;
  await waitFor(async () => (share = await treeCpuShare(program.proc.pid, 1500)) < SPIN_SHARE, {
    what: 'the program to settle after start-up',
    timeoutMs: 60000,
    intervalMs: 0,
  }).catch((err) => {
    throw new Error(`${err.message} (last ${share?.toFixed(2)} of a core)`);
  });
}

test('the session and system buses go away: the program keeps running without players, and idles', async () => {
  const session = await startPrivateBus();
  const system = await startPrivateBus();
  const env = { DBUS_SESSION_BUS_ADDRESS: session.address, DBUS_SYSTEM_BUS_ADDRESS: system.address };
  const tone = toneFile(path.join(process.env.CORVEXA_TEST_TMP, 'bus.ogg'), { title: 'На шине', artist: 'A', seconds: 120 });
  let player;
  let program;
  try {
    player = await startPlayer([tone], { env: { DBUS_SESSION_BUS_ADDRESS: session.address } });
    program = await startProgram({ env });
    await waitFor(async () => (await invokeWithin(program, 'get_media_info')).value?.title === 'На шине', {
      what: 'the player on the private bus',
      timeoutMs: 15000,
    });
    await settled(program);

    const ended = program.exited.then((e) => {
      throw new Error(`the program ended without its buses (${JSON.stringify(e)}):\n${stderrTail(program)}`);
    });
    ended.catch(() => {});
    await killAndWait(session.proc.pid);
    await killAndWait(system.proc.pid);

    // The player is out of reach: the snapshot is the empty one, every time, at once.
    await Promise.race([
      ended,
      waitFor(async () => (await invokeWithin(program, 'get_media_info')).value?.status === 'closed', {
        what: 'the snapshot without a bus',
        timeoutMs: 15000,
      }),
    ]);
    for (let i = 0; i < 3; i++) {
      const info = await invokeWithin(program, 'get_media_info');
      assert.equal(info.ok, true, JSON.stringify(info));
      assert.equal(info.value.status, 'closed');
      assert.equal(info.value.title, '');
    }
    const action = await invokeWithin(program, 'play_pause');
    assert.equal(action.ok, false, JSON.stringify(action));
    assert.match(String(action.error), /^SMTC await error: Error \{ code: /);
    // What needs no bus still works; what needs it fails quietly.
    assert.equal((await invokeWithin(program, 'get_volume')).ok, true);
    assert.deepEqual(await invokeWithin(program, 'show_system_notification', { title: 'Без шины', body: '...' }), {
      ok: true,
      value: true,
    });
    assert.equal((await invokeWithin(program, 'tracker_get_state')).ok, true);

    const share = await treeCpuShare(program.proc.pid, 3000);
    assert.ok(share < SPIN_SHARE, `the program uses ${share.toFixed(2)} of a core without its buses`);
    assert.ok(alive(program), `the program ended without its buses:\n${stderrTail(program)}`);
  } finally {
    await program?.stop();
    await player?.stop();
    await session.stop();
    await system.stop();
  }
});

test('the X server goes away: the program ends at once, without a crash, and leaves no process behind', async () => {
  const x = await startPrivateX();
  let program;
  try {
    program = await startProgram({ env: { DISPLAY: x.display } });
    assert.equal((await invokeWithin(program, 'get_volume')).ok, true);
    await settled(program);
    const tree = processTree(program.proc.pid);
    assert.ok(tree.length > 1, 'the web view runs processes of its own');

    await killAndWait(x.proc.pid);
    const exit = await bounded(program.exited, 20000, 'the program without its display').catch(async (err) => {
      const share = await treeCpuShare(program.proc.pid, 3000);
      throw new Error(`${err.message}; it uses ${share.toFixed(2)} of a core\n${stderrTail(program)}`);
    });
    assert.equal(exit.signal, null, `the program crashed (${exit.signal}):\n${stderrTail(program)}`);
    assert.notEqual(exit.code, 0, 'a lost display is no normal end');
    const left = () => tree.filter((pid) => !['Z', null].includes(processState(pid)));
    await waitFor(() => left().length === 0, {
      what: () => `the program's processes gone (left: ${left()})`,
      timeoutMs: 15000,
    });
  } finally {
    await program?.stop();
    await x.stop();
  }
});

test('the X server goes away while the tracker counts: the store holds what it counted', async () => {
  const x = await startPrivateX();
  let program;
  try {
    program = await startProgram({ env: { DISPLAY: x.display } });
    assert.equal((await invokeWithin(program, 'tracker_start')).ok, true);
    // Between two of the saves made every ten counted seconds, so that only a save at the end
    // holds the last seconds.
    let counted = 0;
    await waitFor(
      async () => {
        counted = (await invokeWithin(program, 'tracker_get_state')).value.accumulatedSeconds;
        return counted >= 3 && counted % 10 >= 3 && counted % 10 <= 6;
      },
      { what: 'a total between two periodic saves', timeoutMs: 60000, intervalMs: 200 },
    );
    await killAndWait(x.proc.pid);
    const exit = await bounded(program.exited, 20000, 'the program without its display');
    assert.equal(exit.signal, null, `the program crashed (${exit.signal}):\n${stderrTail(program)}`);
    assert.notEqual(exit.code, 0, 'a lost display is no normal end');

    const stored = JSON.parse(readFileSync(path.join(dataFolder(), 'tracker_store.json'), 'utf8')).state;
    assert.ok(
      stored.accumulatedSeconds >= counted,
      `the store holds ${stored.accumulatedSeconds} s of the ${counted} s counted before the display went away`,
    );
  } finally {
    await program?.stop();
    await x.stop();
  }
});
