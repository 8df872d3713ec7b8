// The program as the Debian package installs it, started from the root the package was
// extracted into: it serves its embedded page, answers a command, and registers its own
// installed path for autostart.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { startProgram } from '../e2e/rig/program.mjs';
import { BIN } from '../e2e/rig/places.mjs';

let program;
after(async () => program?.stop());

test('the packaged program starts from its root and its page answers commands', async () => {
  program = await startProgram();
  assert.equal(await program.evaluate('document.title'), 'Corvexa 3.0');
  assert.deepEqual(await program.invoke('get_autostart_status'), { ok: true, value: false });
  assert.deepEqual(await program.invoke('set_autostart', { enable: true }), { ok: true, value: true });
  assert.deepEqual(await program.invoke('get_autostart_status'), { ok: true, value: true });
});

test('the autostart entry starts the installed program, not the build folder', async () => {
  const entry = readFileSync(path.join(process.env.XDG_CONFIG_HOME, 'autostart', 'Corvexa.desktop'), 'utf8');
  const exec = entry.match(/^Exec=(.*)$/m)?.[1];
  assert.equal(exec, JSON.stringify(BIN), entry);
});
