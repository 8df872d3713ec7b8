// node-test.mjs FILE...: runs node:test files as `node --test` does, with its TAP report, and
// exits 1 when a case failed, 77 when none failed but one skipped itself (a case that cannot
// run on this machine), else 0. CTest takes 77 as skipped: a file whose case could not run is
// then not counted as passed.
import { run } from 'node:test';
import { tap } from 'node:test/reporters';
import { pipeline } from 'node:stream/promises';

let failed = 0;
const skipped = [];
const stream = run({ files: process.argv.slice(2) });
stream.on('test:fail', () => failed++);
stream.on('test:pass', (t) => {
  if (t.skip !== undefined && t.skip !== false) skipped.push(`${t.name}: ${t.skip === true ? 'skipped' : t.skip}`);
});
await pipeline(stream.compose(tap), process.stdout, { end: false });
if (failed > 0) {
  process.exitCode = 1;
} else if (skipped.length > 0) {
  console.log(`# counted as skipped: ${skipped.length} case(s) did not run here`);
  for (const s of skipped) console.log(`#   ${s}`);
  process.exitCode = 77;
}
