// Hostile input for the command fuzz test: the program's command table with what each command
// takes and answers, as the program lists it, a seeded generator of malformed arguments, the
// decoder's rules as an oracle, a call with a raw argument text through the page's bridge, and
// snapshots of file trees.
import { execFileSync } from 'node:child_process';
import { lstatSync, readdirSync } from 'node:fs';
import path from 'node:path';

/** A small seeded generator (mulberry32); the same seed gives the same sequence. */
export function prng(seed) {
  let a = seed >>> 0;
  const next = () => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
  return {
    next,
    int: (n) => Math.floor(next() * n),
    chance: (p) => next() < p,
    pick(list) {
      return list[Math.floor(next() * list.length)];
    },
  };
}

const KINDS = ['text', 'boolean', 'number', 'u64', 'u8', 'any'];
const ANSWERS = ['object', 'array', 'boolean', 'string', 'null', 'any', 'none'];

/**
 * The program's command table as the program prints it in its test mode (`--command-table`),
 * by name in table order: what each command takes (keys in the order its body decodes them;
 * kinds text, boolean, number, u64, u8, any, a trailing "?" marking an optional key), what it
 * answers on success, and whether it ends the program instead of answering. A row that does
 * not declare its arguments, a name declared twice or a kind this oracle does not know stops
 * the test here.
 */
export function commandTable(bin) {
  if (!bin) throw new Error('CORVEXA_BIN is not set: run this test through CTest');
  const rows = JSON.parse(execFileSync(bin, ['--command-table'], { encoding: 'utf8', timeout: 60000 }));
  if (!Array.isArray(rows) || rows.length === 0) throw new Error('the program lists no command');
  const table = Object.create(null);
  for (const row of rows) {
    if (table[row.name]) throw new Error(`the command ${row.name} is declared twice`);
    if (!Array.isArray(row.args)) throw new Error(`the row of ${row.name} does not declare its arguments`);
    if (!ANSWERS.includes(row.answer)) throw new Error(`${row.name} answers ${row.answer}, which the fuzz does not know`);
    const args = Object.create(null);
    for (const { key, kind, optional } of row.args) {
      if (!KINDS.includes(kind)) throw new Error(`${row.name} takes ${key} of the kind ${kind}, which the fuzz does not know`);
      if (key in args) throw new Error(`${row.name} declares ${key} twice`);
      args[key] = optional ? `${kind}?` : kind;
    }
    table[row.name] = { args, answer: row.answer, quits: row.answer === 'none' };
  }
  return table;
}

// ---- the decoder's rules, as the page's call reaches it ----

// Whether a read-back value holds a text (or key) with an unpaired surrogate.
function illFormed(v) {
  if (typeof v === 'string') return !v.isWellFormed();
  if (v === null || typeof v !== 'object') return false;
  if (Array.isArray(v)) return v.some(illFormed);
  return Object.entries(v).some(([k, x]) => !k.isWellFormed() || illFormed(x));
}

/**
 * The argument object the native side reads for a call the page makes with `args`: the text
 * the page's client writes (JSON.stringify of `args ?? {}`), read back; a value that is not an
 * object reads as no arguments. NOT_JSON when the text holds an unpaired surrogate escape,
 * which the native reader refuses with the whole call. Null when the page's client cannot
 * write the text (it refuses the call).
 */
export const NOT_JSON = Symbol('not a JSON text');
export function argumentsSeen(args) {
  let text;
  try {
    text = JSON.stringify(args ?? {});
  } catch {
    return null;
  }
  // The rig writes the arguments into the page as an object literal, where a "__proto__"
  // member sets the prototype instead of making a key: the page's client never writes it.
  const value = JSON.parse(text, (k, v) => (k === '__proto__' ? undefined : v));
  if (illFormed(value)) return NOT_JSON;
  return value !== null && typeof value === 'object' && !Array.isArray(value) ? value : {};
}

const U64_LIMIT = 2 ** 64;

function accepted(kind, v) {
  switch (kind) {
    case 'text': return typeof v === 'string';
    case 'boolean': return typeof v === 'boolean';
    case 'number': return typeof v === 'number';
    // Read back from JSON text: an integer below 1e21 is written without fraction or exponent.
    case 'u64': return typeof v === 'number' && Number.isInteger(v) && v >= 0 && v < U64_LIMIT;
    case 'u8': return typeof v === 'number' && Number.isInteger(v) && v >= 0 && v <= 255;
    case 'any': return true;
    default: throw new Error(`unknown kind ${kind}`);
  }
}

/** The key whose decoding must refuse the call, or null when every key decodes. */
export function refusedKey(entry, seen) {
  for (const [key, declared] of Object.entries(entry.args)) {
    const optional = declared.endsWith('?');
    const kind = optional ? declared.slice(0, -1) : declared;
    const present = Object.hasOwn(seen, key);
    if (!present) {
      if (optional) continue;
      return key;
    }
    const v = seen[key];
    if (optional && v === null) continue;
    if (!accepted(kind, v)) return key;
  }
  return null;
}

export function answerHasShape(shape, value) {
  switch (shape) {
    case 'object': return value !== null && typeof value === 'object' && !Array.isArray(value);
    case 'array': return Array.isArray(value);
    case 'boolean': return typeof value === 'boolean';
    case 'string': return typeof value === 'string';
    case 'null': return value === null;
    case 'any': return true;
    default: return false;
  }
}

// ---- hostile values ----

const MiB = 1024 * 1024;

export function deepArray(depth, leaf = 0) {
  let v = leaf;
  for (let i = 0; i < depth; i++) v = [v];
  return v;
}

export function deepObject(depth, leaf = 'x') {
  let v = leaf;
  for (let i = 0; i < depth; i++) v = { a: v };
  return v;
}

/**
 * A generator of hostile values. `paths` are path-like texts of the test's own (canaries
 * and the like) mixed in with the usual suspects.
 */
export function hostileValues(rng, { paths = [] } = {}) {
  const numbers = [0, -0, 1, -1, 1.5, -1.5, 5, 120, 255, 256, -256, 1e3, 1e21, 1e308, -1e308, 5e-324, 2 ** 53, 2 ** 53 + 2,
    2 ** 63, 2 ** 64, -(2 ** 63), 2 ** 64 - 2048, Number.MAX_VALUE, -Number.MAX_VALUE, NaN, Infinity, -Infinity, 75, 125, 74.999, 1e-9];
  const texts = ['', ' ', '\t\n\r', '\u3000\u00a0\u2028', 'NaN', '-1', '1e308', '-1e308', 'Infinity', '18446744073709551616',
    '0x10', ' 5', 'true', 'null', '{}', '[]', '\0', 'a\0b', '\0\0\0', '\ud800', '\udfff', 'x\ud83d', '\ude00y', '\ud83d\ude00',
    '\u202eRTL', '\ufeffBOM', '\u0007\u001b[31m', '%s%n%x', '${HOME}', '$(touch pwned)', '`id`', '; rm -rf /', '| cat',
    '../../../etc/passwd', '/etc/passwd', '/', '.', '..', '~', '~/x', '~root', 'C:\\Windows\\win.ini', 'c:evil.csv',
    '\\\\server\\share', 'file:///etc/passwd', 'http://127.0.0.1:9/', 'https://example.invalid/x', 'mailto:a@b',
    '-rf', '--help', '-', '--', 'x.desktop', '../x.desktop', '/nonexistent/y.desktop', 'tracker_store', 'tracker_store.page',
    'tracker_store.json', '.json', '.tmp', 'a.csv', 'report.csv', '../../evil.csv', '/tmp/evil.csv', 'dir/', 'CON', 'nul',
    'track', 'list', 'none', 'next', 'prev', 'stop', 'toggle', 'play_pause', 'mute', 'volume_mute', 'volume_up', 'volume_down',
    'NEXT', 'next ', '__proto__', 'constructor', '\u{10ffff}', 'é', 'e\u0301', 'Ω≈ç√', '日本語', ...paths];
  const longText = () => {
    const unit = rng.pick(['a', 'é', '日', '\ud83d\ude00', '\0', '\\', '"', '../', ',"\n']);
    const size = rng.pick([64 * 1024, 256 * 1024, MiB]);
    let s = unit.repeat(Math.ceil(size / unit.length));
    if (rng.chance(0.3)) s = s.slice(0, s.length - 1) + '\ud800';
    return s;
  };
  const generators = [
    () => null,
    () => rng.chance(0.5),
    () => rng.pick(numbers),
    () => rng.pick(numbers),
    () => rng.int(2 ** 31),
    () => rng.pick(texts),
    () => rng.pick(texts),
    () => rng.pick(texts),
    () => rng.pick(paths.length ? paths : texts),
    () => rng.pick(texts) + rng.pick(texts),
    () => [],
    () => ({}),
    () => [rng.pick(texts), rng.pick(numbers), null],
    () => ({ [rng.pick(texts)]: rng.pick(numbers) }),
    () => (rng.chance(0.5) ? deepArray(100 + rng.int(700), rng.pick(texts)) : deepObject(100 + rng.int(700), rng.pick(numbers))),
    () => Array.from({ length: 1000 + rng.int(20000) }, (_, i) => i),
    () => (rng.chance(0.1) ? longText() : rng.pick(texts).repeat(1 + rng.int(300))),
  ];
  return () => rng.pick(generators)();
}

/** Hostile argument texts that no JSON.stringify writes: the bridge reads the text itself. */
export function rawArgumentTexts(rng) {
  // A deep value is written pretty, two blanks per level on every line: 1000 levels are a
  // 2 MB entry, 5000 would be 50 MB. Deeper texts than the bridge reads are cheap to send.
  const depth = () => rng.pick([200, 1000, 20000, 100000, 300000]);
  const texts = [
    () => '',
    () => 'not json',
    () => '{',
    () => '{"key":',
    () => '{"key":"a\\x41"}',
    () => '{"key":"\\u12G4","value":1}',
    () => '{"key":"\\ud800","value":"\\udc00\\ud800"}',
    () => '{"key":"a\u0000b","value":1}',
    () => '{"key":"k","value":1,"key":"dup"}',
    () => '\ufeff{"key":"bom","value":1}',
    () => '{"key":"k","value":1} trailing',
    () => '[1,2,3]',
    () => '"text"',
    () => '5',
    () => 'null',
    () => '{"positionMs":18446744073709551615,"volume":255,"idleThresholdSeconds":18446744073709551615}',
    () => '{"positionMs":18446744073709551616,"volume":-0,"idleThresholdSeconds":-1}',
    () => '{"scalePercent":1e400,"collapsed":false}',
    () => '{"scalePercent":-1e400,"collapsed":true}',
    () => `{"scalePercent":1${'0'.repeat(400)},"positionMs":1${'0'.repeat(400)}}`,
    () => `{"scalePercent":0.${'0'.repeat(2000)}1,"volume":1e-400}`,
    () => `{"key":"deep","value":${'['.repeat(depth())}`,
    () => {
      const d = depth();
      return `{"key":"deep","value":${'['.repeat(d)}${']'.repeat(d)}}`;
    },
    () => {
      const d = depth();
      return `${'{"a":'.repeat(d)}1${'}'.repeat(d)}`;
    },
    () => {
      const d = depth();
      return `{"title":"t","body":"b","content":"c","key":"k","path":"","value":${'{"a":['.repeat(d)}${']}'.repeat(d)}}`;
    },
  ];
  return () => rng.pick(texts)();
}

// ---- file trees ----

/** Every entry under `root` (not following links): path -> { type, size, mtimeMs }. */
export function snapshotTree(root, into = new Map()) {
  let st;
  try {
    st = lstatSync(root);
  } catch {
    return into;
  }
  const type = st.isDirectory() ? 'dir' : st.isSymbolicLink() ? 'link' : 'file';
  into.set(root, { type, size: type === 'dir' ? 0 : st.size, mtimeMs: type === 'dir' ? 0 : st.mtimeMs });
  if (type === 'dir') {
    let names = [];
    try {
      names = readdirSync(root);
    } catch {}
    for (const n of names) snapshotTree(path.join(root, n), into);
  }
  return into;
}

/** What differs between two snapshots: [{ path, change: created|changed|removed }]. */
export function treeChanges(before, after) {
  const out = [];
  for (const [p, a] of after) {
    const b = before.get(p);
    if (!b) out.push({ path: p, change: 'created' });
    else if (b.type !== a.type || b.size !== a.size || b.mtimeMs !== a.mtimeMs) out.push({ path: p, change: 'changed' });
  }
  for (const p of before.keys()) if (!after.has(p)) out.push({ path: p, change: 'removed' });
  return out;
}

/** `child` is `dir` itself or lies under it. */
export const within = (dir, child) => child === dir || child.startsWith(dir + path.sep);

/** The final component of an export name, as the program reduces it. */
export function exportFileName(given) {
  const last = Math.max(given.lastIndexOf('/'), given.lastIndexOf('\\'));
  if (last >= 0) return given.slice(last + 1);
  if (/^[A-Za-z]:/.test(given)) return given.slice(2);
  return given;
}

// ---- the raw call ----

/**
 * Calls a command through the page's script interface with `rawArgs` as the argument text the
 * bridge receives: the page's client writes the argument text with JSON.stringify, which is
 * swapped for one synchronous call so that it hands over the raw text instead.
 */
export function invokeRaw(program, command, rawArgs) {
  return program.evaluate(`(() => {
    const raw = ${JSON.stringify(rawArgs)};
    const marker = {};
    const plain = JSON.stringify;
    JSON.stringify = function (v, ...rest) { return v === marker ? raw : plain.call(this, v, ...rest); };
    let call;
    try { call = window.__corvexa.invoke(${JSON.stringify(command)}, marker); } finally { JSON.stringify = plain; }
    return call.then(v => ({ ok: true, value: v }), e => ({ ok: false, error: e }));
  })()`);
}
