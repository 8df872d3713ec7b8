// Helpers of the peer-loss tests: calls that cannot hang, the CPU use of a process tree, the
// harness's own sound server (killed and started again the same way), and a private session
// bus and X server that a test may take away from the program.
import { spawn, execFileSync } from 'node:child_process';
import { readFileSync, readdirSync, openSync, closeSync } from 'node:fs';
import path from 'node:path';
import { sleep, waitFor } from '../../e2e/rig/wait.mjs';
import { CLOCK_TICKS, processStat as stat, processTree } from '../../harness/processes.mjs';

/** Rejects when `promise` has not settled within `ms`: a call that hangs fails the test. */
export function bounded(promise, ms, what) {
  let timer;
  return Promise.race([
    promise.finally(() => clearTimeout(timer)),
    new Promise((_, reject) => {
      timer = setTimeout(() => reject(new Error(`${what} did not answer within ${ms} ms`)), ms);
    }),
  ]);
}

/** program.invoke, failing when it takes longer than `ms`. */
export const invokeWithin = (program, command, args = {}, ms = 10000) =>
  bounded(program.invoke(command, args), ms, `the command ${command}`);

/**
 * The CPU that `root`'s process tree used over `ms`, as a share of one core (1 = one core
 * busy all the time). A process that ends meanwhile counts with what it used until then.
 */
export async function treeCpuShare(root, ms = 3000) {
  const pids = processTree(root);
  const ticks = (s) => s.utime + s.stime;
  const first = new Map();
  for (const p of pids) {
    const s = stat(p);
    if (s) first.set(p, ticks(s));
  }
  const last = new Map(first);
  const start = process.hrtime.bigint();
  const end = Date.now() + ms;
  while (Date.now() < end) {
    await sleep(250);
    for (const p of first.keys()) {
      const s = stat(p);
      if (s) last.set(p, ticks(s));
    }
  }
  const seconds = Number(process.hrtime.bigint() - start) / 1e9;
  let used = 0;
  for (const [p, t] of first) used += last.get(p) - t;
  return used / CLOCK_TICKS / seconds;
}

/** A process's state letter (R, S, Z …), or null when it is gone. */
export const processState = (pid) => stat(pid)?.state ?? null;

// ---- The harness's sound server ----

/** The harness's PulseAudio: the one serving this run's socket under CORVEXA_TEST_TMP. */
export function harnessPulse() {
  const socket = `socket=${path.join(process.env.CORVEXA_TEST_TMP, 'pulse', 'native')}`;
  for (const name of readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    const s = stat(name);
    if (!s || s.state === 'Z') continue;
    let argv;
    try {
      argv = readFileSync(`/proc/${name}/cmdline`, 'utf8').split('\0').filter(Boolean);
    } catch {
      continue;
    }
    if (path.basename(argv[0] ?? '') === 'pulseaudio' && argv.some((a) => a.includes(socket))) return { pid: Number(name), argv };
  }
  return null;
}

export function pulseUp() {
  try {
    execFileSync('pactl', ['info'], { stdio: 'ignore', timeout: 5000 });
    return true;
  } catch {
    return false;
  }
}

/**
 * A sound server started the way the harness starts it (the same command line and
 * environment), on the same socket. Stop it with `server.stop()`.
 */
export async function startPulseLike(argv) {
  const log = openSync(path.join(process.env.CORVEXA_TEST_TMP, 'pulse-again.log'), 'a');
  const proc = spawn(argv[0], argv.slice(1), { stdio: ['ignore', log, log] });
  closeSync(log);
  const exited = new Promise((resolve) => proc.on('exit', resolve));
  await waitFor(pulseUp, { timeoutMs: 15000, intervalMs: 100, what: 'the sound server again' });
  execFileSync('pactl', ['set-default-sink', 'corvexa_null'], { stdio: 'ignore' });
  return {
    proc,
    async stop() {
      if (proc.exitCode !== null || proc.signalCode !== null) return;
      proc.kill('SIGTERM');
      if (!(await Promise.race([exited.then(() => true), sleep(3000)]))) proc.kill('SIGKILL');
    },
  };
}

/** Kills a process by its id and waits until it is gone (or a zombie of another parent). */
export async function killAndWait(pid, signal = 'SIGKILL') {
  try {
    process.kill(pid, signal);
  } catch {
    return;
  }
  await waitFor(() => ['Z', null].includes(processState(pid)), { timeoutMs: 5000, what: `process ${pid} gone` });
}

// ---- Services of a test's own ----

/** Stops a child process: asks, then kills. */
async function stopChild(proc, exited) {
  if (proc.exitCode !== null || proc.signalCode !== null) return;
  proc.kill('SIGTERM');
  if (!(await Promise.race([exited.then(() => true), sleep(3000)]))) proc.kill('SIGKILL');
}

/** A session bus of this test's own: { address, proc, stop() }. */
export async function startPrivateBus() {
  const proc = spawn('dbus-daemon', ['--session', '--nofork', '--nopidfile', '--print-address=1'], {
    stdio: ['ignore', 'pipe', 'ignore'],
  });
  const exited = new Promise((resolve) => proc.on('exit', resolve));
  let out = '';
  proc.stdout.on('data', (d) => (out += d.toString()));
  const address = await waitFor(() => (out.includes('\n') ? out.split('\n')[0].trim() : null), {
    timeoutMs: 10000,
    what: 'the private bus address',
  });
  return { address, proc, stop: () => stopChild(proc, exited) };
}

/** An X server of this test's own on a free display: { display, proc, stop() }. */
export async function startPrivateX() {
  const proc = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1280x800x24', '-nolisten', 'tcp', '-noreset'], {
    stdio: ['ignore', 'ignore', 'ignore', 'pipe'],
  });
  const exited = new Promise((resolve) => proc.on('exit', resolve));
  let out = '';
  proc.stdio[3].on('data', (d) => (out += d.toString()));
  const number = await waitFor(() => (out.includes('\n') ? out.trim() : null), {
    timeoutMs: 15000,
    what: 'the private X server',
  });
  return { display: `:${number}`, proc, stop: () => stopChild(proc, exited) };
}
