// format-cpp.mjs --check|--write [FILE...]
//
// Lays out the C++ of src, tests, bench and tools (or only the FILEs given) as .clang-format
// asks, with the clang-format of the page's lock file: LLVM's own clang-format built to
// WebAssembly at one release, so that every machine formats alike, where each Debian release's
// clang-format lays some lines out differently. --check changes nothing and fails naming each
// place that is not laid out so; --write rewrites the files in place.
import { spawnSync } from 'node:child_process';
import { readdirSync } from 'node:fs';
import { createRequire } from 'node:module';
import { dirname, join, relative, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '..');
const FOLDERS = ['src', 'tests', 'bench', 'tools'];
// The cases of the check's own test, laid out wrongly on purpose.
const SKIPPED = ['tests/format/cases'];
const CPP = /\.(cpp|cc|h|hpp)$/;

const [mode, ...given] = process.argv.slice(2);
if (mode !== '--check' && mode !== '--write') {
  console.error('usage: format-cpp.mjs --check|--write [FILE...]');
  process.exit(2);
}

function walk(folder, into) {
  const entries = readdirSync(join(root, folder), { withFileTypes: true });
  for (const entry of entries) {
    const path = `${folder}/${entry.name}`;
    if (SKIPPED.includes(path)) continue;
    if (entry.isDirectory()) walk(path, into);
    else if (entry.isFile() && CPP.test(entry.name)) into.push(path);
  }
  return into;
}

const files = given.length
  ? given.map((file) => relative(root, resolve(file)))
  : FOLDERS.flatMap((folder) => walk(folder, [])).sort();

let program;
try {
  const require = createRequire(join(root, 'frontend', 'package.json'));
  program = join(dirname(require.resolve('@wasm-fmt/clang-format/package.json')), 'clang-format-cli.cjs');
} catch {
  console.error('format-cpp: the page\'s packages are missing (scripts/install-deps installs them)');
  process.exit(2);
}

// The tool finds .clang-format beside each file, as any clang-format does (--style=file).
const args = mode === '--write' ? ['-i'] : ['--dry-run', '-Werror'];
const run = spawnSync(process.execPath, [program, '--style=file', ...args, ...files], {
  cwd: root,
  encoding: 'utf8',
  maxBuffer: 256 * 1024 * 1024,
});
if (run.error) throw run.error;
// One stream, so that the places come before the summary wherever the output goes.
process.stdout.write(run.stdout + run.stderr);
const unformatted = new Set();
for (const match of run.stderr.matchAll(/^(.+?):\d+:\d+: error: code should be clang-formatted/gm)) {
  unformatted.add(match[1]);
}
if (run.status !== 0 && unformatted.size === 0) {
  console.log(`format-cpp: clang-format failed (exit status ${run.status})`);
  process.exit(2);
}
if (mode === '--write') {
  console.log(`format-cpp: ${files.length} C++ files laid out as .clang-format asks`);
} else if (unformatted.size) {
  console.log(
    `format-cpp: ${unformatted.size} of ${files.length} C++ files are not formatted; make format rewrites them`,
  );
  process.exit(1);
} else {
  console.log(`format-cpp: all ${files.length} C++ files are formatted`);
}
