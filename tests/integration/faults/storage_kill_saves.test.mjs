// The running program killed at random moments while it saves, through its real paths, page
// storage entries (one small, one large) and the tracker's store: after every kill each file
// in the data folder parses and holds the last acknowledged content or the one in flight, and
// the next start reads exactly that (a temporary file left by the kill is no entry).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, watch, writeFileSync } from 'node:fs';
import path from 'node:path';
import { isDeepStrictEqual } from 'node:util';
import { sleep } from '../../e2e/rig/wait.mjs';
import { dataFolder } from '../../e2e/rig/places.mjs';
import { startProgram } from '../../e2e/rig/program.mjs';
import { delay, killNow, readEntries } from './storage_faults_rig.mjs';

const ROUNDS = 10;
const SEED = Number(process.env.CORVEXA_FAULT_SEED ?? 20240514);

// A small, repeatable random sequence, so that a failing run can be replayed with its seed.
function prng(seed) {
  let a = seed >>> 0;
  return () => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

// Each saved value says which save it was, everywhere in it: a file mixing two saves, or
// holding part of one, matches no value.
const VALUES = {
  killsmall: (n) => ({ n, note: `save ${n} `.repeat(1 + (n % 7)) }),
  // Small to send, large once written: the saved form is indented, so the elements deep down
  // make megabytes and the kill lands in the write more often.
  killlarge: (n) => {
    let deep = Array.from({ length: 16000 + (n % 5) * 1000 }, () => n);
    for (let level = 0; level < 60; level++) deep = [level, deep];
    return { n, deep };
  },
};

// The temporary files whose appearance sets off a kill.
const TARGETS = ['killlarge.json.tmp', 'tracker_store.json.tmp', 'killsmall.json.tmp'];

const SEEDED_HISTORY = Array.from({ length: 400 }, (_, i) => ({
  date: `19${String(70 + Math.floor(i / 12)).padStart(2, '0')}-${String((i % 12) + 1).padStart(2, '0')}-01`,
  seconds: 1000 + i,
  sessions: i % 9,
}));

function seedTrackerStore() {
  const today = new Date().toLocaleDateString('en-CA');
  const state = {
    date: today, accumulatedSeconds: 0, sessionCount: 0, isRunning: false, isPaused: false,
    currentSessionStartedAt: null, workSeconds: 0, gameSeconds: 0, webSeconds: 0, chatSeconds: 0,
    currentApp: '', currentTitle: '',
  };
  mkdirSync(dataFolder(), { recursive: true });
  writeFileSync(path.join(dataFolder(), 'tracker_store.json'), JSON.stringify({ state, history: SEEDED_HISTORY }, null, 2));
}

// Saves values of `key` one after the other until `stop.done`; `track` holds the last
// acknowledged save and the one in flight.
async function storageLoop(program, key, track, stop) {
  while (!stop.done) {
    const n = track.next++;
    track.inFlight = n;
    let r;
    try {
      r = await program.invoke('storage_save', { key, value: VALUES[key](n) });
    } catch (err) {
      if (stop.done) return;
      throw err;
    }
    if (stop.done) return;
    assert.equal(r.ok, true, `storage_save ${key} #${n}: ${JSON.stringify(r)}`);
    track.acked = n;
    track.inFlight = null;
  }
}

// Starts and stops the tracker by turns (each change saves the store) until `stop.done`;
// `track.acked` is the last answer. The page restarts a tracker it sees stopped, so it saves
// too: saves only ever move forward in `rank` (a start adds a session, a stop follows it), so
// the last answer is a lower bound, and the command in flight plus the page's one restart
// after it an upper one.
async function trackerLoop(program, track, stop) {
  while (!stop.done) {
    const starting = !track.acked.isRunning;
    let r;
    try {
      r = await program.invoke(starting ? 'tracker_start' : 'tracker_stop', {});
    } catch (err) {
      if (stop.done) return;
      throw err;
    }
    if (stop.done) return;
    assert.equal(r.ok, true, JSON.stringify(r));
    track.acked = r.value;
  }
}

const rank = (s) => 2 * s.sessionCount + (s.isRunning ? 0 : 1);

test('saves killed at random moments leave every file whole, old or new', { timeout: 240000 }, async (t) => {
  const random = prng(SEED);
  seedTrackerStore();
  // What the files must hold at the next start, as checked after the previous kill.
  const expectStorage = { killsmall: null, killlarge: null };
  let expectTracker = null;
  let next = 1;
  let tmpLeft = 0;

  for (let round = 0; round < ROUNDS; round++) {
    const program = await startProgram({ offline: true, attachMs: 60000 });
    try {
      // The start reads what the kill left: the entries, not their temporary files.
      for (const key of Object.keys(VALUES)) {
        const r = await program.invoke('storage_load', { key });
        assert.equal(r.ok, true, JSON.stringify(r));
        assert.deepEqual(r.value, expectStorage[key], `round ${round}: ${key} read back`);
      }
      const state = (await program.invoke('tracker_get_state', {})).value;
      // The start reads the store as the kill left it (the page may have started the tracker
      // since, which is one step on).
      if (expectTracker && state.date === expectTracker.date)
        assert.ok([0, 1].includes(rank(state) - rank(expectTracker)),
          `round ${round}: the tracker read ${JSON.stringify(state)} from a store that held ${JSON.stringify(expectTracker)}`);
      const history = (await program.invoke('tracker_get_history', {})).value;
      for (const e of SEEDED_HISTORY) assert.ok(history.some((h) => h.date === e.date && h.seconds === e.seconds && h.sessions === e.sessions), `round ${round}: history ${e.date} kept`);

      const stop = { done: false };
      const tracks = {};
      const loops = [];
      for (const key of Object.keys(VALUES)) {
        tracks[key] = { next, acked: expectStorage[key]?.n ?? null, inFlight: null };
        next += 100000;
        loops.push(storageLoop(program, key, tracks[key], stop));
      }
      const tracker = { acked: state };
      loops.push(trackerLoop(program, tracker, stop));
      const failed = Promise.race(loops.map((p) => p.then(() => new Promise(() => {}))));

      await Promise.race([sleep(40 + Math.floor(random() * 400)), failed]);
      // The kill decides what counts: nothing answered after it is acknowledged. Every other
      // round it waits for a save to begin (its temporary file appears) and lands within it.
      let seen;
      const kill = () => {
        if (seen) return;
        stop.done = true;
        seen = JSON.parse(JSON.stringify({ tracks, tracker }));
        program.proc.kill('SIGKILL');
      };
      if (round % 2 === 1) {
        const target = TARGETS[((round - 1) / 2) % TARGETS.length];
        const watcher = watch(dataFolder(), (_, name) => name === target && kill());
        const limit = delay(3000);
        try {
          await Promise.race([limit, program.exited, failed]);
        } finally {
          limit.cancel();
          watcher.close();
        }
      }
      kill();
      await killNow(program);
      for (const r of await Promise.allSettled(loops)) if (r.status === 'rejected') throw r.reason;

      const { names, parsed } = readEntries(dataFolder());
      assert.ok(!names.some((n) => n.includes('.corrupt-')), `round ${round}: a store was set aside: ${names}`);
      if (names.some((n) => n.endsWith('.tmp'))) tmpLeft++;

      for (const key of Object.keys(VALUES)) {
        const { acked, inFlight } = seen.tracks[key];
        const file = parsed[`${key}.json`];
        if (file === undefined) {
          assert.equal(acked, null, `round ${round}: ${key}.json is gone after save #${acked} was acknowledged`);
          expectStorage[key] = null;
          continue;
        }
        const candidates = [acked, inFlight].filter((n) => n !== null);
        const match = candidates.find((n) => isDeepStrictEqual(file, VALUES[key](n)));
        assert.notEqual(match, undefined, `round ${round}: ${key}.json holds save #${file.n}, neither acknowledged #${acked} nor in-flight #${inFlight}`);
        expectStorage[key] = VALUES[key](match);
      }

      const store = parsed['tracker_store.json'];
      assert.ok(store, `round ${round}: tracker_store.json is missing`);
      for (const e of SEEDED_HISTORY) assert.ok(store.history.some((h) => h.date === e.date && h.seconds === e.seconds), `round ${round}: the store lost history ${e.date}`);
      const { acked } = seen.tracker;
      if (store.state.date === acked.date) {
        const step = rank(store.state) - rank(acked);
        assert.ok(step >= 0 && step <= 2,
          `round ${round}: the store holds ${JSON.stringify(store.state)} after the answer ${JSON.stringify(acked)}`);
      }
      expectTracker = store.state;
    } finally {
      await killNow(program);
    }
  }
  t.diagnostic(`seed ${SEED}: ${ROUNDS} kills, ${tmpLeft} of them left a temporary file behind`);
});
