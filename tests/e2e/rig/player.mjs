// A real media player for the tests: a tagged tone made with sox, played by mpv through the
// harness's sound server with its MPRIS script, read back with playerctl.
import { execFileSync, spawn } from 'node:child_process';
import { sleep, waitFor } from './wait.mjs';

/** Writes a tagged tone of `seconds` to `file` with sox (Ogg Vorbis comments for the tags). */
export function toneFile(file, { title, artist, seconds = 30, frequency = 440 } = {}) {
  const tags = [];
  if (title !== undefined) tags.push('--add-comment', `TITLE=${title}`);
  if (artist !== undefined) tags.push('--add-comment', `ARTIST=${artist}`);
  execFileSync('sox', ['-n', '-r', '44100', '-c', '2', ...tags, file, 'synth', String(seconds), 'sine', String(frequency)], {
    stdio: ['ignore', 'ignore', 'pipe'],
  });
  return file;
}

/** What playerctl, on the bus of `env`, says about a player; null when it cannot tell. */
function ask(env, player, args) {
  try {
    return execFileSync('playerctl', ['-p', player, ...args], {
      encoding: 'utf8',
      stdio: ['ignore', 'pipe', 'ignore'],
      env: { ...process.env, ...env },
      timeout: 5000, // a bus that went away must not hang the test
    }).trim();
  } catch {
    return null;
  }
}

/** What playerctl says about a player (`status`, `position`, `metadata title` …), or null. */
export const playerctl = (player, ...args) => ask({}, player, args);

export const MPRIS_SCRIPT = '/usr/lib/mpv-mpris/mpris.so';

/**
 * Starts mpv on the harness's sound server with its MPRIS script, playing `files`, and waits
 * until it reports Playing on the session bus (those of `env` where it names others). Stop it
 * with `player.stop()` (by its pid). The first mpv on a bus is named `mpv` there; with
 * `instance`, the one started is another, named `mpv.instance<pid>` (`player.name`).
 */
export async function startPlayer(files, { args = [], env = {}, instance = false } = {}) {
  const proc = spawn('mpv', ['--no-config', '--no-video', '--ao=pulse', `--script=${MPRIS_SCRIPT}`, '--really-quiet', ...args, ...files], {
    stdio: ['ignore', 'ignore', 'pipe'],
    env: { ...process.env, ...env },
  });
  const stderr = [];
  proc.stderr.on('data', (d) => stderr.push(d.toString()));
  const exited = new Promise((resolve) => proc.on('exit', resolve));
  const player = {
    proc,
    name: instance ? `mpv.instance${proc.pid}` : 'mpv',
    async stop() {
      if (proc.exitCode !== null || proc.signalCode !== null) return;
      proc.kill('SIGTERM');
      if (!(await Promise.race([exited.then(() => true), sleep(3000)]))) proc.kill('SIGKILL');
    },
  };
  try {
    await waitFor(() => ask(env, player.name, ['status']) === 'Playing', { what: `${player.name} playing`, timeoutMs: 10000 });
  } catch (err) {
    await player.stop();
    throw new Error(`${err.message}\n--- mpv stderr ---\n${stderr.join('').slice(-2000)}`);
  }
  return player;
}
