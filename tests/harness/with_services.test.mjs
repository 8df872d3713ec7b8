// The harness keeps each test to the services it starts itself. Run from inside a desktop
// session of this test's own (a display with a cookie, a session bus and a system bus, a sound
// server named by PULSE_SERVER, a real player playing on them, the variables a desktop sets),
// in each of its modes, a command that looks for every service and acts on what it finds must
// see none of the session's: no variable of it, no connection to its buses, display or sound
// server, no call to its player; its stream keeps its level and mute; and nothing the command
// started, detached or not, outlives the harness.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { randomBytes } from 'node:crypto';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { startCallerSession, processesWith } from './caller_session.mjs';
import { waitFor } from '../e2e/rig/wait.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const harness = path.join(here, 'with-services');

// What a test's programs might do with whatever they find: tell every player to skip, ask both
// buses, mute every stream, ask the display; and leave a detached process and a bus of their
// own behind.
const PROBE = `
echo "@env"; env
echo "@reach"
playerctl --all-players next >/dev/null 2>&1
for bus in session system; do
  if dbus-send --$bus --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus org.freedesktop.DBus.ListNames >/dev/null 2>&1
  then echo "$bus=answered"; else echo "$bus=none"; fi
done
if pactl info >/dev/null 2>&1; then
  echo "pulse=answered"
  pactl list short sink-inputs | cut -f1 | while read -r i; do pactl set-sink-input-mute "$i" 1; done
else echo "pulse=none"; fi
if xprop -root >/dev/null 2>&1; then echo "x=answered"; else echo "x=none"; fi
setsid -f sleep 300 </dev/null >/dev/null 2>&1
dbus-launch >/dev/null 2>&1 </dev/null
echo "@end"
`;

// The modes the suite uses, each option alone and the compositors as the suite starts them.
const MODES = [
  [],
  ['--no-wm'],
  ['--no-x'],
  ['--no-dbus'],
  ['--no-system-bus'],
  ['--no-pulse'],
  ['--no-x', '--no-dbus', '--no-system-bus', '--no-pulse'],
  ['--sway', '--no-system-bus'],
  ['--kwin', '--no-x', '--no-system-bus', '--no-pulse'],
  ['--gnome', '--no-x', '--no-pulse'],
];

let session;
before(async () => {
  session = await startCallerSession();
});
after(async () => {
  await session?.stop();
});

function runHarness(args, env) {
  return new Promise((resolve) => {
    const proc = spawn(harness, [...args, '--', 'sh', '-c', PROBE], { env, stdio: ['ignore', 'pipe', 'pipe'] });
    let out = '';
    let err = '';
    proc.stdout.on('data', (d) => (out += d.toString()));
    proc.stderr.on('data', (d) => (err += d.toString()));
    proc.on('exit', (code) => resolve({ code, out, err }));
  });
}

/** The probe's report: its environment and what answered it. */
function report(out) {
  const envText = out.slice(out.indexOf('@env\n') + 5, out.indexOf('@reach\n'));
  const env = {};
  for (const line of envText.split('\n')) {
    const eq = line.indexOf('=');
    if (eq > 0) env[line.slice(0, eq)] = line.slice(eq + 1);
  }
  const reach = {};
  for (const line of out.slice(out.indexOf('@reach\n'), out.indexOf('@end')).split('\n')) {
    const [k, v] = line.split('=');
    if (v) reach[k] = v;
  }
  return { env, reach };
}

for (const mode of MODES) {
  const name = mode.length ? mode.join(' ') : '(every service)';
  test(`with-services ${name} keeps the command to its own services`, { timeout: 240000 }, async () => {
    const mark = randomBytes(6).toString('hex');
    const endWatch = await session.startWatch();
    const { code, out, err } = await runHarness(mode, {
      ...session.env,
      CORVEXA_PROBE_MARK: mark,
      ...(process.env.CORVEXA_BUILD_DIR ? { CORVEXA_BUILD_DIR: process.env.CORVEXA_BUILD_DIR } : {}),
    });
    const seen = await endWatch();
    assert.equal(code, 0, `the harness failed:\n${err}`);
    assert.ok(out.includes('@end'), `the probe did not finish:\n${out}\n${err}`);
    const { env, reach } = report(out);

    // The session saw nothing of it.
    assert.deepEqual(seen.after, seen.before, 'the caller’s player and stream');
    assert.deepEqual(seen.playerCalls, [], 'calls to the caller’s player');
    assert.deepEqual(seen.bus, [], 'connections to the caller’s buses');
    assert.deepEqual(seen.pulseClients, [], 'clients of the caller’s sound server');
    assert.deepEqual(seen.xClients, [], 'clients of the caller’s display');
    assert.deepEqual(seen.before.stream, { volume: 37, muted: false });
    assert.equal(seen.before.status, 'Playing');

    // Nothing it started outlives it.
    await waitFor(() => processesWith('CORVEXA_PROBE_MARK', mark).length === 0, {
      timeoutMs: 5000,
      what: () => `no process left: ${JSON.stringify(processesWith('CORVEXA_PROBE_MARK', mark))}`,
    });

    // None of the session's variables: what the harness starts is its own, the rest absent.
    for (const [key, value] of Object.entries(session.env)) {
      if (['PATH', 'LANG'].includes(key)) continue;
      assert.notEqual(env[key], value, `${key} is the caller's`);
    }
    assert.ok(!(env.QTWEBENGINE_CHROMIUM_FLAGS ?? '').includes('--caller-flag'), 'the caller’s browser flags');
    const has = (o) => mode.includes(o);
    const compositor = has('--sway') || has('--kwin') || has('--gnome');
    const absent = ['XAUTHORITY', 'XDG_SESSION_TYPE', 'XDG_SESSION_DESKTOP', 'XDG_SESSION_CLASS', 'XDG_SESSION_ID', 'SESSION_MANAGER', 'PULSE_SINK', 'QT_QPA_PLATFORM', 'QT_SCALE_FACTOR'];
    if (has('--no-x')) absent.push('DISPLAY');
    if (!compositor) absent.push('WAYLAND_DISPLAY', 'XDG_CURRENT_DESKTOP');
    if (!has('--sway')) absent.push('SWAYSOCK');
    if (has('--no-pulse')) absent.push('PULSE_SERVER');
    for (const key of absent) assert.equal(env[key], undefined, `${key} is set: ${env[key]}`);

    // What it does not start, nobody answers; what it starts does.
    assert.deepEqual(reach, {
      session: has('--no-dbus') ? 'none' : 'answered',
      system: has('--no-system-bus') ? 'none' : 'answered',
      pulse: has('--no-pulse') ? 'none' : 'answered',
      x: has('--no-x') ? 'none' : 'answered',
    });
  });
}

// A test that runs out of time is killed with its whole process group, the harness's cleanup
// with it, as CTest does: what it started, detached or not, and its services end all the same.
test('what a test killed for its time started ends with it', { timeout: 60000 }, async () => {
  const mark = randomBytes(6).toString('hex');
  const proc = spawn(harness, ['--', 'sh', '-c', 'setsid -f sleep 300 </dev/null >/dev/null 2>&1; echo started; exec sleep 300'], {
    env: { ...session.env, CORVEXA_PROBE_MARK: mark },
    stdio: ['ignore', 'pipe', 'ignore'],
    detached: true,
  });
  let out = '';
  proc.stdout.on('data', (d) => (out += d.toString()));
  await waitFor(() => out.includes('started'), { timeoutMs: 30000, what: 'the command started' });
  const running = processesWith('CORVEXA_PROBE_MARK', mark).map((p) => p.command);
  assert.ok(running.some((c) => c.startsWith('Xvfb')) && running.includes('sleep 300'), running.join('\n'));
  process.kill(-proc.pid, 'SIGKILL');
  await waitFor(() => processesWith('CORVEXA_PROBE_MARK', mark).length === 0, {
    timeoutMs: 10000,
    what: () => `no process left: ${JSON.stringify(processesWith('CORVEXA_PROBE_MARK', mark))}`,
  });
});
