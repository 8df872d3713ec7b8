// The program against a sound server of this test's own that accepts and does not answer
// while a volume drag runs, then continues, is killed and started again: the program stays
// up, every call of the drag gets an answer, and the volume can be set once the server is back.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawn, execFileSync } from 'node:child_process';
import { mkdirSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { startWidget } from './rig/program.mjs';
import { sleep, waitFor } from './rig/wait.mjs';

const dir = path.join(process.env.CORVEXA_TEST_TMP, 'own-pulse');
mkdirSync(dir, { recursive: true, mode: 0o700 });
writeFileSync(path.join(dir, 'client.conf'), 'autospawn = no\n');
const env = {
  ...process.env,
  PULSE_RUNTIME_PATH: dir,
  PULSE_STATE_PATH: dir,
  PULSE_CONFIG_PATH: dir,
  PULSE_CLIENTCONFIG: path.join(dir, 'client.conf'),
  PULSE_SERVER: `unix:${dir}/native`,
};
const pactl = (...args) => {
  try {
    return execFileSync('pactl', args, { env, encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'] });
  } catch {
    return null;
  }
};
const streamPercent = () => Number((/Volume:.*?(\d+)%/.exec(pactl('list', 'sink-inputs') ?? '') ?? [])[1]);

const children = [];
function start(cmd, args, extra = {}) {
  const proc = spawn(cmd, args, { env: { ...env, ...extra }, stdio: 'ignore' });
  children.push(proc);
  return proc;
}
async function startServer() {
  const proc = start('pulseaudio', [
    '--daemonize=no', '--exit-idle-time=-1', '--disallow-exit', '-n', '--use-pid-file=no', '--system=false',
    '--disable-shm=true', '--load=module-null-sink sink_name=corvexa_null',
    `--load=module-native-protocol-unix auth-anonymous=1 socket=${dir}/native`,
  ], { DBUS_SESSION_BUS_ADDRESS: '' }); // the harness's own server holds the bus name that a second one would want
  await waitFor(() => pactl('info') !== null, { what: 'the own sound server', timeoutMs: 20000 });
  pactl('set-default-sink', 'corvexa_null');
  start('pacat', ['--playback', '--raw', '/dev/zero']);
  await waitFor(() => !Number.isNaN(streamPercent()), { what: 'a stream on the own server' });
  return proc;
}

let program;
after(async () => {
  await program?.stop();
  for (const c of children) {
    if (c.exitCode === null && c.signalCode === null) {
      c.kill('SIGCONT');
      c.kill('SIGKILL');
    }
  }
});

// 41 calls without waiting for any, as a drag of the volume bar sends them; all answers.
const drag = (from) =>
  program.evaluate(
    `Promise.allSettled(Array.from({ length: 41 }, (_, i) => window.__corvexa.invoke('set_volume', { volume: ${from} + i })))` +
      `.then(r => r.length)`,
  );

test('a volume drag while the sound server hangs, continues and restarts leaves the program up', async () => {
  // Stopped before the program first reaches it: connections are accepted and never answered,
  // as with a server that is still starting.
  let server = await startServer();
  server.kill('SIGSTOP');
  program = await startWidget({ env: { PULSE_SERVER: env.PULSE_SERVER, PULSE_CLIENTCONFIG: env.PULSE_CLIENTCONFIG } });
  const exited = program.exited.then((how) => how);

  assert.equal(await drag(20), 41);
  server.kill('SIGCONT');
  await waitFor(async () => (await program.invoke('set_volume', { volume: 44 })).ok && streamPercent() === 44, {
    what: () => `the volume set once the server answers (${streamPercent()} %)`,
    timeoutMs: 15000,
  });

  const killed = drag(30);
  server.kill('SIGKILL');
  assert.equal(await killed, 41);
  server = await startServer();

  await waitFor(async () => (await program.invoke('set_volume', { volume: 33 })).ok && streamPercent() === 33, {
    what: () => `the volume set on the restarted server (${streamPercent()} %)`,
    timeoutMs: 15000,
  });
  assert.equal(await Promise.race([exited, sleep(100).then(() => 'running')]), 'running');
});
