// A contributor's desktop session, as a shell of theirs names it, stood up in a folder of its
// own: a display with a cookie (DISPLAY, XAUTHORITY), a session bus and a bus named as the
// system bus, a sound server named by PULSE_SERVER, the variables a desktop sets (Wayland,
// session type, desktop name), and a real player (mpv) playing on that bus and that server.
// Whatever reaches it is recorded: every connection to either bus and every call on them,
// every client of the sound server, every client of the display.
//
// As a program: `node caller_session.mjs -- CMD ...` runs CMD inside such a session and then
// tells what reached it (the player's calls, the stream's level and mute before and after,
// what was left running).
import { execFileSync, spawn } from 'node:child_process';
import { chmodSync, mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { randomBytes } from 'node:crypto';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { sleep, waitFor } from '../e2e/rig/wait.mjs';
import { MPRIS_SCRIPT, toneFile } from '../e2e/rig/player.mjs';
import { commandLine } from './processes.mjs';

const BUS_CONFIG = (socket) => `<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path=${socket}</listen>
  <auth>EXTERNAL</auth>
  <!-- any user may connect, so that a test run as another user is seen reaching it too -->
  <allow_anonymous/>
  <policy context="default">
    <allow user="*"/>
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
`;

function run(cmd, args, env, opts = {}) {
  return execFileSync(cmd, args, { env, encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'], timeout: 10000, ...opts });
}

function tryRun(cmd, args, env) {
  try {
    return run(cmd, args, env);
  } catch {
    return null;
  }
}

/** Lines a child writes to stdout (or stderr), kept as they come. */
function collect(stream) {
  const lines = [];
  let rest = '';
  stream.on('data', (d) => {
    const parts = (rest + d.toString()).split('\n');
    rest = parts.pop();
    lines.push(...parts);
  });
  return lines;
}

async function stop(proc) {
  if (proc.exitCode !== null || proc.signalCode !== null) return;
  const exited = new Promise((resolve) => proc.once('exit', resolve));
  proc.kill('SIGTERM');
  if (!(await Promise.race([exited.then(() => true), sleep(3000)]))) proc.kill('SIGKILL');
}

/**
 * Starts the session in a new folder. Returns { env, dir, startWatch(), player(), stream(),
 * stop() }: `env` is what a shell of the session holds; `startWatch()` begins a window of
 * recording and returns a function that ends it and tells what reached the session in it.
 */
export async function startCallerSession() {
  const dir = mkdtempSync(path.join(os.tmpdir(), 'corvexa-caller-'));
  // Open to every user: a test run as the harness's own user must be able to reach it, or
  // its not reaching it would prove nothing.
  chmodSync(dir, 0o755);
  for (const d of ['home', 'runtime', 'pulse']) mkdirSync(path.join(dir, d), { mode: 0o755 });
  const children = [];
  const spawnKept = (cmd, args, env, stdio = ['ignore', 'pipe', 'pipe']) => {
    const proc = spawn(cmd, args, { env, stdio });
    children.push(proc);
    return proc;
  };
  // What the session's own programs run with: nothing of whoever started this test.
  const base = {
    PATH: process.env.PATH,
    HOME: path.join(dir, 'home'),
    XDG_RUNTIME_DIR: path.join(dir, 'runtime'),
    LANG: 'C.UTF-8',
  };

  try {
    // The display, with a cookie of its own; every client that connects is logged.
    const xauth = path.join(dir, 'Xauthority');
    writeFileSync(xauth, '');
    const xproc = spawnKept('Xvfb', ['-displayfd', '3', '-auth', xauth, '-audit', '4', '-screen', '0', '1280x800x24', '-nolisten', 'tcp', '-noreset'], base, [
      'ignore',
      'ignore',
      'pipe',
      'pipe',
    ]);
    const xlog = collect(xproc.stderr);
    let xnum = '';
    xproc.stdio[3].on('data', (d) => (xnum += d.toString()));
    const display = `:${await waitFor(() => (xnum.includes('\n') ? xnum.trim() : null), { what: 'the session display', timeoutMs: 15000 })}`;
    run('xauth', ['-f', xauth, 'add', display, '.', randomBytes(16).toString('hex')], base);
    chmodSync(xauth, 0o644);

    const startBus = async (name) => {
      const conf = path.join(dir, `${name}.conf`);
      const socket = path.join(dir, `${name}.sock`);
      writeFileSync(conf, BUS_CONFIG(socket));
      const proc = spawnKept('dbus-daemon', [`--config-file=${conf}`, '--nofork', '--nopidfile', '--print-address=1'], base);
      const out = collect(proc.stdout);
      const address = await waitFor(() => out[0]?.trim(), { what: `the session's ${name} bus` });
      chmodSync(socket, 0o777);
      return address;
    };
    const sessionBus = await startBus('session');
    const systemBus = await startBus('system');

    // The sound server, reached by its address as WSLg and many containers name it.
    const pulseDir = path.join(dir, 'pulse');
    const pulseSocket = path.join(pulseDir, 'native');
    writeFileSync(path.join(pulseDir, 'client.conf'), 'autospawn = no\n');
    const pulseEnv = {
      ...base,
      DBUS_SESSION_BUS_ADDRESS: sessionBus,
      PULSE_RUNTIME_PATH: pulseDir,
      PULSE_STATE_PATH: pulseDir,
      PULSE_CONFIG_PATH: pulseDir,
      PULSE_CLIENTCONFIG: path.join(pulseDir, 'client.conf'),
      PULSE_SERVER: `unix:${pulseSocket}`,
    };
    spawnKept(
      'pulseaudio',
      [
        '--daemonize=no',
        '--exit-idle-time=-1',
        '--disallow-exit',
        '-n',
        '--use-pid-file=no',
        '--system=false',
        '--disable-shm=true',
        '--load=module-null-sink sink_name=caller_null',
        `--load=module-native-protocol-unix auth-anonymous=1 socket=${pulseSocket}`,
      ],
      pulseEnv,
    );
    await waitFor(() => tryRun('pactl', ['info'], pulseEnv) !== null, { what: "the session's sound server", timeoutMs: 20000 });
    chmodSync(pulseSocket, 0o777);
    tryRun('pactl', ['set-default-sink', 'caller_null'], pulseEnv);

    const env = {
      ...base,
      DISPLAY: display,
      XAUTHORITY: xauth,
      DBUS_SESSION_BUS_ADDRESS: sessionBus,
      DBUS_SYSTEM_BUS_ADDRESS: systemBus,
      PULSE_SERVER: `unix:${pulseSocket}`,
      PULSE_CLIENTCONFIG: path.join(pulseDir, 'client.conf'),
      PULSE_SINK: 'caller_null',
      WAYLAND_DISPLAY: 'wayland-caller',
      XDG_SESSION_TYPE: 'x11',
      XDG_SESSION_DESKTOP: 'callerdesk',
      XDG_SESSION_CLASS: 'user',
      XDG_SESSION_ID: '7',
      XDG_CURRENT_DESKTOP: 'CallerDesk',
      SWAYSOCK: path.join(dir, 'runtime', 'sway-ipc.caller.sock'),
      SESSION_MANAGER: `local/caller:@/tmp/.ICE-unix/1,unix/caller:${dir}/ice`,
      QT_QPA_PLATFORM: 'xcb',
      QT_SCALE_FACTOR: '1.5',
      QTWEBENGINE_CHROMIUM_FLAGS: '--caller-flag',
    };

    // The player: a real one, looping a tone on that server, its MPRIS script on that bus.
    const tone = toneFile(path.join(dir, 'tone.ogg'), { title: 'Caller Song', frequency: 330 });
    spawnKept(
      'mpv',
      ['--no-config', '--no-video', '--ao=pulse', '--loop=inf', `--script=${MPRIS_SCRIPT}`, '--really-quiet', tone],
      { ...pulseEnv, DISPLAY: display, XAUTHORITY: xauth },
    );
    const playerctl = (...args) => tryRun('playerctl', ['-p', 'mpv', ...args], env)?.trim() ?? null;
    await waitFor(() => playerctl('status') === 'Playing', { what: "the session's player playing", timeoutMs: 15000 });
    const pactl = (...args) => tryRun('pactl', args, pulseEnv);
    const stream = () => {
      const text = pactl('list', 'sink-inputs') ?? '';
      const volume = /Volume:.*?(\d+)%/.exec(text);
      const mute = /Mute: (yes|no)/.exec(text);
      return volume && mute ? { volume: Number(volume[1]), muted: mute[1] === 'yes' } : null;
    };
    await waitFor(stream, { what: "the player's stream on the session's server" });
    // A level of the user's own, that a stray call would change.
    for (const line of (pactl('list', 'short', 'sink-inputs') ?? '').split('\n')) {
      const index = line.split('\t')[0];
      if (index) pactl('set-sink-input-volume', index, '37%');
    }
    await waitFor(() => stream()?.volume === 37, { what: 'the stream at 37 %' });

    const owner = run('dbus-send', ['--session', '--print-reply=literal', '--dest=org.freedesktop.DBus', '/org/freedesktop/DBus', 'org.freedesktop.DBus.GetNameOwner', 'string:org.mpris.MediaPlayer2.mpv'], env).trim();

    /** Starts recording; the function it returns ends the window and tells what came. */
    async function startWatch() {
      const buses = [sessionBus, systemBus].map((address) => {
        const proc = spawnKept('dbus-monitor', ['--address', address], base);
        return { address, proc, lines: collect(proc.stdout) };
      });
      const events = spawnKept('pactl', ['subscribe'], pulseEnv);
      const pulseEvents = collect(events.stdout);
      const xprop = () =>
        new Promise((resolve) => {
          const p = spawn('xprop', ['-root', '_NET_SUPPORTING_WM_CHECK'], { env: { ...base, DISPLAY: display, XAUTHORITY: xauth }, stdio: 'ignore' });
          p.on('exit', () => resolve(p.pid));
        });
      // A fence on each record: a mark of our own that, once seen, tells that everything sent
      // before it has been recorded; what the fence itself sent is left out of the window.
      const fence = async () => {
        const tag = `m${randomBytes(4).toString('hex')}`;
        const bus = [];
        for (const b of buses) {
          const line = await waitFor(
            () => {
              tryRun('dbus-send', [`--bus=${b.address}`, '--type=signal', '/', `corvexa.watch.${tag}.Ready`], base);
              return b.lines.findLast((l) => l.includes(`corvexa.watch.${tag};`));
            },
            { what: 'a mark on the bus monitor' },
          );
          bus.push({ end: b.lines.indexOf(line) + 1 });
        }
        const module = pactl('load-module', 'module-null-sink', `sink_name=fence_${tag}`)?.trim();
        const loaded = await waitFor(() => pulseEvents.findIndex((l) => l.includes(`'new' on module #${module}`)) + 1, { what: 'a mark on the sound server' });
        pactl('unload-module', module);
        const unloaded = await waitFor(() => pulseEvents.findIndex((l) => l.includes(`'remove' on module #${module}`)) + 1, { what: 'the mark gone' });
        const pid = await xprop();
        const x = await waitFor(() => xlog.findIndex((l) => l.includes(`pid=${pid} `)) + 1, { what: 'a mark on the display' });
        return { bus, loaded, unloaded, x, xpid: pid };
      };
      // The connections that sent a mark: every attempt of every fence, seen or not yet when
      // the fence was passed, is one of ours.
      const fenceSenders = (lines) =>
        new Set(lines.filter((l) => l.includes('interface=corvexa.watch.')).map((l) => /sender=(\S+)/.exec(l)?.[1]));
      const before = { stream: stream(), title: playerctl('metadata', 'title'), status: playerctl('status') };
      const from = await fence();
      return async function endWatch() {
        const to = await fence();
        const seen = {
          // Every connection to the buses and every call on them in the window, but the
          // fence's: the monitors came before it, so anything else is another program's.
          bus: buses.flatMap((b, i) =>
            b.lines
              .slice(from.bus[i].end, to.bus[i].end)
              .filter((l) => /^method call/.test(l) && !fenceSenders(b.lines).has(/sender=(\S+)/.exec(l)?.[1]))
              // the player's own calls, if it makes any, are no one reaching it
              .filter((l) => i > 0 || !l.includes(`sender=${owner} `)),
          ),
          // The clients that came: the closing fence's own pactl is the last one before its mark.
          pulseClients: pulseEvents
            .slice(from.unloaded, to.loaded)
            .filter((l) => /'new' on client/.test(l))
            .slice(0, -1),
          xClients: xlog.slice(from.x, to.x).filter((l) => /connected from|rejected|refused/.test(l) && !l.includes(`pid=${to.xpid} `)),
        };
        seen.playerCalls = seen.bus.filter((l) => l.includes(`destination=${owner} `) || l.includes('destination=org.mpris.MediaPlayer2.mpv '));
        const after = { stream: stream(), title: playerctl('metadata', 'title'), status: playerctl('status') };
        for (const b of buses) await stop(b.proc);
        await stop(events);
        return { ...seen, before, after };
      };
    }

    return {
      dir,
      env,
      owner,
      startWatch,
      player: () => ({ status: playerctl('status'), title: playerctl('metadata', 'title') }),
      stream,
      async stop() {
        for (const c of children.reverse()) await stop(c);
        rmSync(dir, { recursive: true, force: true });
      },
    };
  } catch (err) {
    for (const c of children.reverse()) await stop(c);
    rmSync(dir, { recursive: true, force: true });
    throw err;
  }
}

/** The processes whose environment holds `NAME=value` (the ones a run left), but this one. */
export function processesWith(name, value) {
  const want = `${name}=${value}`;
  const found = [];
  for (const pid of readdirSync('/proc')) {
    if (!/^\d+$/.test(pid) || Number(pid) === process.pid) continue;
    try {
      if (readFileSync(`/proc/${pid}/environ`, 'latin1').split('\0').includes(want)) {
        found.push({ pid: Number(pid), command: commandLine(pid) });
      }
    } catch {
      // gone meanwhile, or not ours to read
    }
  }
  return found;
}

// ---- As a program: a command run inside such a session ----

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const at = process.argv.indexOf('--');
  const cmd = at >= 0 ? process.argv.slice(at + 1) : [];
  if (cmd.length === 0) {
    console.error('usage: node caller_session.mjs -- CMD ...');
    process.exit(2);
  }
  const session = await startCallerSession();
  const mark = randomBytes(6).toString('hex');
  console.log(`caller session: DISPLAY=${session.env.DISPLAY} DBUS_SESSION_BUS_ADDRESS=${session.env.DBUS_SESSION_BUS_ADDRESS}`);
  console.log(`  PULSE_SERVER=${session.env.PULSE_SERVER}; player ${JSON.stringify(session.player())}, stream ${JSON.stringify(session.stream())}`);
  const endWatch = await session.startWatch();
  const child = spawn(cmd[0], cmd.slice(1), {
    stdio: 'inherit',
    env: { ...process.env, ...session.env, CORVEXA_CALLER_MARK: mark },
  });
  const code = await new Promise((resolve) => child.on('exit', (c, s) => resolve(c ?? (s ? 128 : 1))));
  const seen = await endWatch();
  await sleep(1000);
  const left = processesWith('CORVEXA_CALLER_MARK', mark);
  console.log(`\n${cmd.join(' ')}: exit code ${code}`);
  console.log(`player: before ${JSON.stringify(seen.before)}, after ${JSON.stringify(seen.after)}`);
  console.log(`calls to the player: ${seen.playerCalls.length}`);
  for (const l of seen.playerCalls.slice(0, 20)) console.log(`  ${l}`);
  console.log(`connections and calls on the session's buses: ${seen.bus.length}`);
  for (const l of seen.bus.slice(0, 20)) console.log(`  ${l}`);
  console.log(`new clients of the sound server: ${seen.pulseClients.length}`);
  console.log(`clients of the display: ${seen.xClients.length}`);
  for (const l of seen.xClients.slice(0, 20)) console.log(`  ${l}`);
  console.log(`left running: ${left.length}`);
  for (const p of left) console.log(`  ${p.pid} ${p.command}`);
  for (const p of left) {
    try {
      process.kill(p.pid, 'SIGKILL');
    } catch {
      // gone
    }
  }
  await session.stop();
  process.exit(code);
}
