// The web engine's renderer of the page dies under the running program (killed, out of
// memory, a crash inside the engine): the page is loaded again and answers, with what it had
// stored, instead of leaving a blank widget behind.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { startProgram } from '../../e2e/rig/program.mjs';
import { waitFor } from '../../e2e/rig/wait.mjs';
import { commandLine, processTree } from '../../harness/processes.mjs';
import { killAndWait, treeCpuShare } from './peers_rig.mjs';

let program;
after(async () => program?.stop());

const renderers = (root) => processTree(root).filter((pid) => /(^| )--type=renderer( |$)/.test(commandLine(pid)));

// The page's state as seen through the DevTools port; null while no page answers.
async function pageState() {
  try {
    return await Promise.race([
      program.evaluate(`({ mark: window.__mark ?? null, ready: document.readyState, kept: localStorage.getItem('e2e_kept') })`),
      new Promise((resolve) => setTimeout(() => resolve(null), 1000)),
    ]);
  } catch {
    return null;
  }
}

test('a killed renderer is replaced and the page answers again', async () => {
  program = await startProgram();
  await program.evaluate(`(localStorage.setItem('e2e_kept', 'yes'), window.__mark = 1, true)`);
  for (let round = 0; round < 2; round++) {
    const before = await waitFor(() => renderers(program.proc.pid).at(0), { what: 'the renderer process' });
    await killAndWait(before, 'SIGKILL');
    const state = await waitFor(
      async () => {
        const s = await pageState();
        return s && s.ready === 'complete' && s.mark === null ? s : null;
      },
      { timeoutMs: 45000, what: 'the page loaded again' },
    );
    assert.equal(state.kept, 'yes', 'the page lost its local storage');
    const answer = await waitFor(async () => {
      const a = await program.invoke('tracker_get_state').catch(() => null);
      return a?.ok ? a : null;
    }, { timeoutMs: 15000, what: 'a command through the new page' });
    assert.equal(answer.ok, true);
    assert.notEqual(renderers(program.proc.pid).at(0), before);
    await program.evaluate(`(window.__mark = 1, true)`);
  }
  assert.equal(program.proc.exitCode, null, 'the program ended');
  // Nothing spins: once the new page has started, the tree settles below half a core.
  await waitFor(async () => (await treeCpuShare(program.proc.pid, 2000)) < 0.5, {
    timeoutMs: 60000,
    intervalMs: 0,
    what: 'the program settling after the reload (it spins)',
  });
});
