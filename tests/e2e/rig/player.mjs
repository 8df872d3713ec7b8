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

/** What playerctl says about a player (`status`, `position`, `metadata title` …), or null. */
export function playerctl(player, ...args) {
  try {
    return execFileSync('playerctl', ['-p', player, ...args], { encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'] }).trim();
  } catch {
    return null;
  }
}

export const MPRIS_SCRIPT = '/usr/lib/mpv-mpris/mpris.so';

/**
 * Starts mpv on the harness's sound server with its MPRIS script, playing `files`, and waits
 * until it reports Playing on the session bus. Stop it with `player.stop()` (by its pid).
 */
export async function startPlayer(files, { args = [] } = {}) {
  const proc = spawn('mpv', ['--no-config', '--no-video', '--ao=pulse', `--script=${MPRIS_SCRIPT}`, '--really-quiet', ...args, ...files], {
    stdio: ['ignore', 'ignore', 'pipe'],
  });
  const stderr = [];
  proc.stderr.on('data', (d) => stderr.push(d.toString()));
  const exited = new Promise((resolve) => proc.on('exit', resolve));
  const player = {
    proc,
    async stop() {
      if (proc.exitCode !== null || proc.signalCode !== null) return;
      proc.kill('SIGTERM');
      if (!(await Promise.race([exited.then(() => true), sleep(3000)]))) proc.kill('SIGKILL');
    },
  };
  try {
    await waitFor(() => playerctl('mpv', 'status') === 'Playing', { what: 'mpv playing', timeoutMs: 10000 });
  } catch (err) {
    await player.stop();
    throw new Error(`${err.message}\n--- mpv stderr ---\n${stderr.join('').slice(-2000)}`);
  }
  return player;
}
