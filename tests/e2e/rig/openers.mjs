// Stand-ins for the desktop's openers, so that the tests see what the program asks to open.
import { chmodSync, existsSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';

/**
 * Recording stand-ins for the desktop's openers (xdg-open and gio) in `dir`/bin: each start
 * appends its arguments, as one line, to the file `log` and opens nothing. Gives the PATH that
 * puts them first, and the lines recorded so far.
 */
export function recordingOpeners(dir, log) {
  const bin = path.join(dir, 'bin');
  mkdirSync(bin, { recursive: true });
  for (const name of ['xdg-open', 'gio']) {
    const file = path.join(bin, name);
    writeFileSync(file, `#!/bin/sh\nprintf '%s\\n' "$*" >> '${log}'\n`);
    chmodSync(file, 0o755);
  }
  return {
    PATH: `${bin}:${process.env.PATH}`,
    opened: () => (existsSync(log) ? readFileSync(log, 'utf8').split('\n').filter(Boolean) : []),
  };
}
