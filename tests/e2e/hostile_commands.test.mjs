// Hostile input through the page's script interface: every command of the program's table is
// called for a bounded time with random and malformed arguments (wrong kinds, missing and
// extra keys, huge numbers, deep nesting, long texts, unpaired surrogates, NUL, path-like
// texts, raw argument texts that are not JSON). Every call must be answered within a bound,
// with a value of the command's shape or an error text, refusing exactly what the decoder's
// rules refuse; the program must stay up; and no file may be created or changed outside the
// places the commands write by design. The generator is seeded: the seed is printed, and
// HOSTILE_SEED=<seed> replays the same calls (HOSTILE_SECONDS sets the time, default 30).
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { chmodSync, mkdirSync, readdirSync, readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { startWidget } from './rig/program.mjs';
import { BIN, dataFolder, shellFolder } from './rig/places.mjs';
import { sleep, waitFor } from './rig/wait.mjs';
import { startPlayer, toneFile } from './rig/player.mjs';
import { startNotificationServer } from '../harness/notification_server.mjs';
import {
  answerHasShape, argumentsSeen, commandTable, deepArray, exportFileName, hostileValues, invokeRaw, prng,
  NOT_JSON, rawArgumentTexts, refusedKey, snapshotTree, treeChanges, within,
} from './hostile_input.mjs';

const TMP = process.env.CORVEXA_TEST_TMP;
const SEED = process.env.HOSTILE_SEED ? Number(process.env.HOSTILE_SEED) >>> 0 : (Date.now() ^ (process.pid << 16)) >>> 0;
const BUDGET_MS = Number(process.env.HOSTILE_SECONDS ?? 30) * 1000;
const CALL_BOUND_MS = 20000; // generous: a loaded machine is slow, a hang is forever
console.log(`hostile_commands: seed ${SEED} (replay with HOSTILE_SEED=${SEED})`);

// Commands whose bodies have no failure of their own: once the arguments decode, they answer.
const NEVER_FAIL = new Set(['tracker_get_state', 'tracker_start', 'tracker_stop', 'tracker_get_history',
  'tracker_debug_force_midnight', 'tracker_reset', 'get_current_active_window', 'get_media_info', 'storage_wipe_all',
  'show_system_notification', 'set_widget_collapsed', 'update_widget_scale', 'toggle_window_visibility']);

// Unicode White_Space, which the launcher trims (JavaScript's trim also takes U+FEFF and not U+0085).
const WS = '[\\t\\n\\v\\f\\r \\u0085\\u00a0\\u1680\\u2000-\\u200a\\u2028\\u2029\\u202f\\u205f\\u3000]';
const trimWhiteSpace = (s) => s.replace(new RegExp(`^${WS}+`), '').replace(new RegExp(`${WS}+$`), '');

const fuzzDir = path.join(TMP ?? '/nonexistent', 'hostile');
const binDir = path.join(fuzzDir, 'bin');
const launchDir = path.join(fuzzDir, 'launches');
const canaryDir = path.join(fuzzDir, 'canary');
const cwdDir = path.join(fuzzDir, 'cwd', 'a', 'b');
const mediaDir = path.join(fuzzDir, 'media');
const exportDir = path.join(process.env.HOME ?? '/nonexistent', 'Downloads');
const autostartEntry = path.join(process.env.XDG_CONFIG_HOME ?? '/nonexistent', 'autostart', 'Corvexa.desktop');

let COMMANDS; // the program's command table, as it lists it
let program;
let player;
let notifications;
let baseline;
const exportNames = new Set(); // the names exports may take in the export folder
const expectedLaunches = []; // the argument lists the stand-ins must have recorded
const history = []; // the recent calls, shown when one fails

function standIn(name) {
  // Records its arguments, NUL-separated, one file per start; opens nothing. The record is
  // written under a hidden name and then moved to its own, so that no record is read half written.
  const file = path.join(binDir, name);
  const part = `${launchDir}/.$$.part`;
  writeFileSync(file, `#!/bin/sh\nprintf '%s\\0' "${name}" "$@" > "${part}" && mv "${part}" "${launchDir}/$$.$(date +%s%N)"\n`);
  chmodSync(file, 0o755);
}

before(async () => {
  assert.ok(TMP, 'CORVEXA_TEST_TMP is not set: run this test through CTest');
  COMMANDS = commandTable(BIN);
  for (const d of [binDir, launchDir, canaryDir, cwdDir, mediaDir, exportDir]) mkdirSync(d, { recursive: true });
  standIn('xdg-open');
  standIn('gio');
  writeFileSync(path.join(canaryDir, 'victim.csv'), 'canary\n');
  writeFileSync(path.join(canaryDir, 'passwd'), 'canary\n');
  // The program's working folder lies in the watched tree, so that a relative path that a
  // command followed would show up there.
  process.chdir(cwdDir);
  notifications = await startNotificationServer({ capabilities: ['body'] });
  player = await startPlayer(
    [toneFile(path.join(mediaDir, 'one.ogg'), { title: 'One', artist: 'A' }), toneFile(path.join(mediaDir, 'two.ogg'), { title: 'Two', seconds: 20 })],
    { args: ['--loop-playlist=inf', '--idle=yes'] },
  );
  program = await startWidget({ env: { PATH: `${binDir}:${process.env.PATH}` } });
  // Start-up writes (the web view's profile, caches) are done once the page answers.
  assert.equal((await program.invoke('tracker_get_state')).ok, true);
  await sleep(500);
  baseline = snapshotTree(TMP);
});

after(async () => {
  await program?.stop();
  await player?.stop();
  notifications?.close();
});

test('every command this test names is in the program table', () => {
  // The effects checked below and the bodies that never fail are named here; a command renamed
  // in the table would otherwise drop out of their checks unseen.
  const named = [...NEVER_FAIL, 'storage_export_csv', 'launch_item', 'storage_save', 'storage_load', 'media_control', 'app_quit'];
  assert.deepEqual(named.filter((n) => !COMMANDS[n]), [], 'commands this test names that the table lacks');
  assert.ok(COMMANDS.app_quit.quits, 'app_quit is listed as answering');
});

function brief(v) {
  let s;
  try {
    s = JSON.stringify(v);
  } catch (err) {
    s = `<${err.message}>`;
  }
  return s === undefined ? String(v) : s.length > 160 ? `${s.slice(0, 160)}… (${s.length} chars)` : s;
}

let ended; // rejects once the program has ended

async function bounded(promise, what) {
  let timer;
  const limit = new Promise((_, reject) => {
    timer = setTimeout(() => reject(new Error(`no answer within ${CALL_BOUND_MS} ms`)), CALL_BOUND_MS);
  });
  if (!ended) {
    ended = program.exited.then(({ code, signal }) => {
      throw new Error(`the program ended (code ${code}, signal ${signal})`);
    });
    ended.catch(() => {});
  }
  try {
    return await Promise.race([promise, limit, ended]);
  } catch (err) {
    const exit = await Promise.race([program.exited, sleep(2000).then(() => null)]);
    const how = exit ? ` (the program ended: code ${exit.code}, signal ${exit.signal})` : '';
    throw new Error(`${err.message}${how} on ${what}\n${context()}`);
  } finally {
    clearTimeout(timer);
  }
}

function context() {
  return `seed ${SEED}; last calls:\n  ${history.slice(-6).join('\n  ')}\n--- program stderr ---\n${program.stderr.join('').slice(-3000)}`;
}

function fail(message) {
  assert.fail(`${message}\n${context()}`);
}

const EXTRA_KEYS = ['state', 'app', 'extra', '', ' ', 'KEY', 'Key', 'key ', '__proto__', 'constructor', '\ud800', '\0', 'a'.repeat(5000)];

function argumentsFor(entry, rng, hostile, wellKinded) {
  const roll = rng.next();
  if (roll < 0.04) return rng.pick([null, [], 'text', 5, true, deepArray(300)]);
  const args = {};
  for (const [key, declared] of Object.entries(entry.args)) {
    const r = rng.next();
    if (r < 0.12) continue;
    const value = r < 0.5 ? hostile() : wellKinded(declared.replace('?', ''));
    Object.defineProperty(args, key, { value, enumerable: true, writable: true, configurable: true });
  }
  while (rng.chance(0.25)) {
    const k = rng.pick([...EXTRA_KEYS, ...Object.keys(entry.args)]);
    Object.defineProperty(args, k, { value: hostile(), enumerable: true, writable: true, configurable: true });
  }
  return args;
}

test('every command answers hostile arguments within a bound, refuses what it must, and the program stays up', async () => {
  const rng = prng(SEED);
  const paths = [
    path.join(canaryDir, 'victim.csv'), canaryDir, path.join(canaryDir, 'passwd'), '../../../canary/victim.csv',
    '../../../../hostile/canary/passwd', path.join(process.env.HOME, '.bashrc'), path.join(path.dirname(autostartEntry), 'evil.desktop'),
    path.join(dataFolder(), '..', 'escape.json'), `${dataFolder()}/../../escape`, '~/.profile', path.join(exportDir, '..', 'up.csv'),
  ];
  const hostile = hostileValues(rng, { paths });
  const raw = rawArgumentTexts(rng);
  const texts = ['a', 'track', 'list', 'none', 'next', 'volume_up', 'mute', 'k1', 'tracker_store', 'report.csv', 'x,y\n1,2\n', ...paths];
  const wellKinded = (kind) => {
    switch (kind) {
      case 'text': return rng.pick(texts);
      case 'boolean': return rng.chance(0.5);
      case 'number': return rng.pick([50, 75, 100, 110.5, 125, 200, -1]);
      case 'u64': return rng.pick([0, 1, 120, 5000, 2 ** 53 - 1]);
      case 'u8': return rng.int(300);
      default: return rng.pick([1, 'v', [1, 2], { a: 1 }, null]);
    }
  };

  const names = Object.keys(COMMANDS).filter((n) => !COMMANDS[n].quits);
  const calls = Object.fromEntries(names.map((n) => [n, 0]));
  const outcomes = Object.fromEntries(names.map((n) => [n, [0, 0]])); // [answered, refused]
  const end = Date.now() + BUDGET_MS;
  let n = 0;
  // Three rounds through the table in order, so every command is called whatever the budget;
  // then commands at random until the time is up.
  while (n < 3 * names.length || Date.now() < end) {
    const rounds = n < 3 * names.length;
    let command = rounds ? names[n % names.length] : rng.pick(names);
    n += 1;
    let answer;
    let seen = null;
    let args;
    if (rng.chance(0.1)) {
      const text = raw();
      // Deep values go to the command that keeps a value whole half of the time.
      if (!rounds && text.startsWith('{"key":"deep"') && rng.chance(0.5)) command = 'storage_save';
      history.push(`#${n} ${command} raw ${brief(text)}`);
      answer = await bounded(invokeRaw(program, command, text), `#${n} ${command}`);
    } else {
      args = argumentsFor(COMMANDS[command], rng, hostile, wellKinded);
      seen = argumentsSeen(args);
      history.push(`#${n} ${command} ${brief(args)}`);
      answer = await bounded(program.invoke(command, args), `#${n} ${command}`);
    }
    if (history.length > 50) history.splice(0, history.length - 50);
    const entry = COMMANDS[command];
    calls[command] += 1;
    outcomes[command][answer?.ok ? 0 : 1] += 1;

    if (!answer || typeof answer.ok !== 'boolean') fail(`#${n} ${command}: not an answer: ${brief(answer)}`);
    if (!answer.ok) {
      if (typeof answer.error !== 'string' || answer.error === '') fail(`#${n} ${command}: a failure without an error text: ${brief(answer.error)}`);
    } else if (!answerHasShape(entry.answer, answer.value)) {
      fail(`#${n} ${command}: the answer ${brief(answer.value)} is not of the shape ${entry.answer}`);
    }
    if (args !== undefined) {
      // The page's client cannot write some values (it refuses the call itself).
      if (seen === null) {
        if (answer.ok) fail(`#${n} ${command}: a call the page cannot write was answered with success`);
        continue;
      }
      if (seen === NOT_JSON) {
        const text = `invalid arguments for command ${command}: not a JSON text`;
        if (answer.ok || answer.error !== text) fail(`#${n} ${command}: arguments that are not a JSON text answered ${brief(answer)}`);
        continue;
      }
      const bad = refusedKey(entry, seen);
      const decoderText = new RegExp(`^(invalid argument \\S* for command ${command}:|command ${command} is missing the required argument)`);
      if (bad !== null && answer.ok) fail(`#${n} ${command}: answered success although argument ${bad} must be refused`);
      if (bad !== null && !decoderText.test(answer.error)) fail(`#${n} ${command}: argument ${bad} refused with another text: ${brief(answer.error)}`);
      if (bad === null && !answer.ok && decoderText.test(answer.error)) fail(`#${n} ${command}: refused arguments the decoder takes: ${brief(answer.error)}`);
      if (bad === null && !answer.ok && NEVER_FAIL.has(command)) fail(`#${n} ${command}: failed although its arguments decode: ${brief(answer.error)}`);
      if (bad === null) await checkEffect(command, seen, answer, n);
    } else if (answer.ok && command === 'storage_export_csv') {
      exportNames.add(path.basename(answer.value));
      if (path.dirname(answer.value) !== exportDir) fail(`#${n}: an export was written outside the export folder: ${answer.value}`);
    } else if (answer.ok && command === 'launch_item' && answer.value === true) {
      expectedLaunches.push(null); // a raw call's path is not known here: counted, not matched
    }
    if (program.proc.exitCode !== null || program.proc.signalCode !== null) fail(`the program ended after #${n} ${command}`);
  }
  console.log(`hostile_commands: ${n} calls, seed ${SEED}; answered/refused: ${names.map((c) => `${c} ${outcomes[c].join('/')}`).join(', ')}`);
  for (const name of names) assert.ok(calls[name] >= 3, `${name} was called ${calls[name]} times`);

  // Still up, and a harmless command still answers.
  const state = await bounded(program.invoke('tracker_get_state'), 'the final tracker_get_state');
  assert.equal(state.ok, true, `tracker_get_state after the fuzz: ${brief(state)}`);
  await program.invoke('toggle_window_visibility', { visible: true });

  // Every launch that answered true started one stand-in with exactly the trimmed path.
  const records = () =>
    readdirSync(launchDir)
      .filter((f) => !f.startsWith('.'))
      .map((f) => readFileSync(path.join(launchDir, f), 'utf8').split('\0').slice(0, -1));
  await waitFor(() => records().length >= expectedLaunches.length, { timeoutMs: 20000, what: 'the launched stand-ins' });
  const got = records();
  assert.equal(got.length, expectedLaunches.length, 'stand-ins started without a launch that answered true');
  const known = expectedLaunches.filter(Boolean).map((a) => JSON.stringify(a));
  const pool = got.map((a) => JSON.stringify(a));
  for (const want of known) {
    const at = pool.indexOf(want);
    if (at < 0) fail(`no stand-in was started as ${brief(JSON.parse(want))}; started: ${brief(got.slice(0, 5))}`);
    pool.splice(at, 1);
  }
  for (const rest of pool) {
    const a = JSON.parse(rest);
    const ok = (a.length === 2 && a[0] === 'xdg-open') || (a.length === 3 && a[0] === 'gio' && a[1] === 'launch');
    if (!ok || a[a.length - 1].startsWith('-')) fail(`a stand-in started with unexpected arguments ${brief(a)}`);
  }
});

// The effects that the answer of a call with decoded arguments promises.
async function checkEffect(command, seen, answer, n) {
  if (command === 'storage_export_csv' && answer.ok) {
    const given = seen.filename ?? null;
    const reduced = given === null ? path.basename(answer.value) : exportFileName(given);
    if (given === null && !/^corvexa_export_\d+\.csv$/.test(reduced)) fail(`#${n}: default export name ${reduced}`);
    if (['', '.', '..'].includes(reduced)) fail(`#${n}: an export to a name that names no file answered ${answer.value}`);
    // Only CSV files come out: any other name gets the ending.
    const name = /\.csv$/i.test(reduced) ? reduced : `${reduced}.csv`;
    if (answer.value !== path.join(exportDir, name)) fail(`#${n}: export answered ${answer.value}, expected ${path.join(exportDir, name)}`);
    exportNames.add(name);
    const written = readFileSync(answer.value);
    if (!written.equals(Buffer.from(seen.content, 'utf8'))) fail(`#${n}: the export ${answer.value} does not hold the content byte for byte`);
  }
  if (command === 'storage_export_csv' && !answer.ok && !answer.error.startsWith('Failed to export CSV: ')) {
    fail(`#${n}: export failed with ${brief(answer.error)}`);
  }
  if (command === 'launch_item' && answer.ok) {
    const t = trimWhiteSpace(seen.path);
    if (answer.value !== (t !== '')) fail(`#${n}: launch_item of ${brief(seen.path)} answered ${answer.value}`);
    if (answer.value) {
      const arg = t.startsWith('-') ? `./${t}` : t;
      expectedLaunches.push(t.endsWith('.desktop') && !t.includes('://') ? ['gio', 'launch', arg] : ['xdg-open', arg]);
    }
  }
  if (command === 'storage_save' && answer.ok) {
    // Read back at once: the entry holds the value.
    const loaded = await bounded(program.invoke('storage_load', { key: seen.key }), `#${n} storage_load after save`);
    if (!loaded.ok) fail(`#${n}: storage_load after a save failed: ${brief(loaded.error)}`);
    assert.deepStrictEqual(loaded.value, seen.value, `#${n}: storage_load of ${brief(seen.key)} gave another value\n${context()}`);
  }
  if (command === 'storage_save' && !answer.ok && !/^Write error: (arrays and objects nested 128 levels deep|File name too long \(os error 36\))/.test(answer.error)) {
    // The disk has room: only a value nested deeper than the reader takes, or a key too long
    // for a file name, is refused.
    fail(`#${n}: storage_save failed: ${brief(answer.error)}`);
  }

  if (command === 'media_control' && answer.ok !== ['next', 'prev', 'stop', 'toggle', 'play_pause', 'mute', 'volume_mute', 'volume_up', 'volume_down'].includes(seen.action)) {
    fail(`#${n}: media_control ${brief(seen.action)} answered ${brief(answer)}`);
  }
}

test('app_quit with hostile arguments ends the program with code 0, and nothing outside the allowed places changed', async () => {
  const rng = prng(SEED ^ 0x5bd1e995);
  const hostile = hostileValues(rng);
  const draw = () => argumentsFor({ args: { x: 'any' } }, rng, hostile, () => hostile());
  let args = draw();
  // Arguments that are no JSON text (or that the page cannot write) refuse the whole call, so
  // such a quit must leave the program running; any other junk is ignored and the program ends.
  for (let seen = argumentsSeen(args); seen === NOT_JSON || seen === null; seen = argumentsSeen(args)) {
    history.push(`app_quit ${brief(args)}`);
    const answer = await bounded(program.invoke('app_quit', args), 'app_quit with arguments that are no JSON text');
    if (answer.ok) fail(`app_quit with arguments the page cannot send as JSON answered success`);
    if (seen === NOT_JSON && answer.error !== 'invalid arguments for command app_quit: not a JSON text') {
      fail(`app_quit with arguments that are not a JSON text answered ${brief(answer)}`);
    }
    assert.equal((await bounded(program.invoke('tracker_get_state'), 'tracker_get_state after a refused quit')).ok, true);
    args = draw();
  }
  history.push(`app_quit ${brief(args)}`);
  program.invoke('app_quit', args).catch(() => {});
  const exit = await Promise.race([program.exited, sleep(15000).then(() => null)]);
  assert.ok(exit, `the program did not end after app_quit\n${context()}`);
  assert.deepEqual(exit, { code: 0, signal: null }, `app_quit ended the program otherwise\n${context()}`);
  await program.close();

  const allowed = (p) =>
    within(dataFolder(), p) ||
    within(shellFolder(), p) ||
    p === autostartEntry ||
    p === path.dirname(autostartEntry) ||
    (path.dirname(p) === exportDir && exportNames.has(path.basename(p))) ||
    // The test's own stand-ins' records and the harness's own logs and sound server state.
    within(launchDir, p) ||
    (path.dirname(p) === TMP && /\.(log|addr)$/.test(p)) ||
    within(path.join(TMP, 'pulse'), p);
  const changes = treeChanges(baseline, snapshotTree(TMP)).filter((c) => !allowed(c.path));
  assert.deepEqual(changes, [], `files changed outside the places the commands write (seed ${SEED})`);
});
