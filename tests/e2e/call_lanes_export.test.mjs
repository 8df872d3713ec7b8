// An export whose write onto the disk hangs holds up no call on another thing: the user's
// Downloads folder is a file system frozen while the export writes into it. Calls on other
// things sent after it are answered while it waits; once the disk is thawed the export ends
// with its file whole. Mounting the disk takes root; elsewhere the case skips and says why.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { startProgram } from './rig/program.mjs';
import { waitFor } from './rig/wait.mjs';
import { frozenFs } from './rig/frozen_fs.mjs';
import { OTHERS, expectAnsweredMeanwhile, othersBehind, slowAnswers } from './rig/lanes.mjs';
import { killNow } from '../integration/faults/storage_faults_rig.mjs';

const TMP = process.env.CORVEXA_TEST_TMP;
const CONTENT = 'a;b\n1;2\n';

test('an export onto a disk that hangs holds up no call on another thing', { timeout: 150000 }, async (t) => {
  assert.ok(TMP, 'CORVEXA_TEST_TMP is not set: run this test through CTest');
  // With no user-dirs.dirs in the harness's config folder, the desktop's Downloads is $HOME's.
  const downloads = path.join(process.env.HOME, 'Downloads');
  const disk = await frozenFs(downloads, path.join(TMP, 'frozen'));
  if (disk.skip) {
    t.skip(disk.skip);
    return;
  }
  let program;
  let got;
  try {
    program = await startProgram({ prefix: disk.prefix, attachMs: 60000 });
    await disk.freeze();
    try {
      const exportCall = `[['storage_export_csv', { content: ${JSON.stringify(CONTENT)}, filename: 'hung.csv' }]]`;
      got = await othersBehind(program, exportCall, [...OTHERS, ['storage_save', { key: 'lanes_note', value: { n: 1 } }]]);
    } finally {
      await disk.thaw();
    }
    expectAnsweredMeanwhile(got, 'an export onto a frozen disk');
    await waitFor(() => program.evaluate('window.__slowDone'), { what: 'the export once the disk is thawed', timeoutMs: 15000 });
    const [exported] = await slowAnswers(program);
    assert.equal(exported.ok, true, JSON.stringify(exported));
    assert.equal(JSON.parse(exported.value), path.join(downloads, 'hung.csv'));
    assert.equal(readFileSync(path.join(disk.root, 'hung.csv'), 'utf8'), CONTENT);
  } finally {
    // The disk first: a process whose write waits on it cannot be killed until it is thawed.
    await disk.close();
    if (program) await killNow(program);
  }
  // Nothing stays behind: the loop device goes with the last mount of its file system.
  await waitFor(() => execFileSync('losetup', ['-j', disk.img], { encoding: 'utf8' }).trim() === '', {
    what: 'the loop device released',
    timeoutMs: 10000,
  });
});
