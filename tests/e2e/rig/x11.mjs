// The harness's X display as the tests see it: the X tools, the widget window and its geometry.
import { execFileSync, spawn } from 'node:child_process';
import { chmodSync, copyFileSync, mkdirSync } from 'node:fs';
import path from 'node:path';
import { waitFor } from './wait.mjs';

/** Runs an X tool (xprop, xwininfo, xdotool) on the harness display. */
export function x11(cmd, args) {
  return execFileSync(cmd, args, { encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'] });
}

/** The X window id of the program's widget window, found by its title and class. */
export function widgetWindowId() {
  const out = x11('xdotool', ['search', '--classname', '--onlyvisible', '^corvexa$']);
  const ids = out.split('\n').filter(Boolean);
  for (const id of ids) {
    if (x11('xprop', ['-id', id, 'WM_NAME']).includes('"Corvexa"')) return id;
  }
  return null;
}

/** The geometry of an X window in root coordinates: { x, y, width, height }. */
export function windowGeometry(id) {
  const out = x11('xwininfo', ['-id', String(id)]);
  const num = (label) => Number(out.match(new RegExp(`${label}:\\s+(-?\\d+)`))[1]);
  return { x: num('Absolute upper-left X'), y: num('Absolute upper-left Y'), width: num('Width'), height: num('Height') };
}

/** The root window's size (the work area of the harness's openbox is the whole screen). */
export function screenSize() {
  const out = x11('xwininfo', ['-root']);
  return { width: Number(out.match(/Width:\s+(\d+)/)[1]), height: Number(out.match(/Height:\s+(\d+)/)[1]) };
}

/**
 * A plain X window (the tests' `corvexa_test_window`, `bin`) titled `title`, run from a copy named
 * `name` in `dir` so that its process carries that name, as the tracker reads it. Resolves with
 * the process and the window's id once the window is mapped.
 */
export async function startNamedWindow(bin, dir, name, title) {
  mkdirSync(dir, { recursive: true });
  const exe = path.join(dir, name);
  copyFileSync(bin, exe);
  chmodSync(exe, 0o755);
  const proc = spawn(exe, ['--title', title], { stdio: ['ignore', 'pipe', 'ignore'] });
  let out = '';
  proc.stdout.on('data', (d) => (out += d));
  try {
    const id = await waitFor(() => /^\d+\n/.test(out) && out.trim(), { what: `the window of ${name} mapped` });
    return { proc, id };
  } catch (err) {
    proc.kill('SIGTERM');
    throw err;
  }
}
