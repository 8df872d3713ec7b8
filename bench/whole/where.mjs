// Where the CPU of the program's home tab goes while a user works beside it: the program and the
// ticking floor side by side (alternating, several runs), each run's CPU split by process and
// thread over an idle window with no DevTools client attached. On request, one more window of
// the program with the page's script profiled (--profile) or traced (--trace) through the
// DevTools port of its page target. Run under tests/harness/with-services; prints a table.
//   node where.mjs --program BIN --ticking BIN --window BIN [--runs N] [--idle SECONDS]
//                  [--settle SECONDS] [--without A,B] [--before BIN] [--profile FILE.cpuprofile]
//                  [--trace FILE.json] [--perf FILE.data]
// --without names parts of the page's per-second work to leave out in runs of their own beside
// the others, to measure what each costs (see WITHOUT below); the program itself is unchanged:
// the page is loaded again with a script in front of its own.
import { spawn } from 'node:child_process';
import { mkdirSync, readFileSync, readdirSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { sleep, waitFor } from '../../tests/e2e/rig/wait.mjs';
import { startNamedWindow, x11 } from '../../tests/e2e/rig/x11.mjs';
import { CLOCK_TICKS, processStat, processTree } from '../../tests/harness/processes.mjs';
import { Run } from './run.mjs';
import { role } from './tree.mjs';

function options(argv) {
  const o = { runs: 3, idle: 30, settle: 10 };
  for (let i = 0; i < argv.length; i += 2) o[argv[i].replace(/^--/, '')] = argv[i + 1];
  for (const k of ['program', 'ticking', 'window']) if (!o[k]) throw new Error(`where.mjs: --${k} is missing`);
  o.runs = Number(o.runs);
  o.idle = Number(o.idle);
  o.settle = Number(o.settle);
  return o;
}

// Thread names as the kernel keeps them; pools number their threads, which are summed as one.
const threadKind = (comm) => comm.replace(/\d+$/, '#').trim();

/** The run time of every thread of the tree in ns (schedstat), and each process's ticks. */
function threadSnapshot(root) {
  const threads = new Map();
  const processes = new Map();
  for (const pid of processTree(root)) {
    const st = processStat(pid);
    if (!st) continue;
    const who = role(pid);
    processes.set(pid, { who, ticks: st.utime + st.stime + st.cutime + st.cstime });
    let tids = [];
    try {
      tids = readdirSync(`/proc/${pid}/task`);
    } catch {}
    for (const tid of tids) {
      try {
        const ns = Number(readFileSync(`/proc/${pid}/task/${tid}/schedstat`, 'utf8').split(' ')[0]);
        const comm = readFileSync(`/proc/${pid}/task/${tid}/comm`, 'utf8').trim();
        threads.set(`${pid}/${tid}`, { pid, who, kind: threadKind(comm), ns });
      } catch {}
    }
  }
  return { threads, processes };
}

/** CPU in ms/s by process and by thread kind over `seconds`; threads gone meanwhile count as "(ended)". */
async function idleWindow(root, seconds) {
  const a = threadSnapshot(root);
  const t0 = performance.now();
  await sleep(seconds * 1000);
  const b = threadSnapshot(root);
  const elapsed = (performance.now() - t0) / 1000;
  const rows = new Map();
  const add = (key, ms) => rows.set(key, (rows.get(key) ?? 0) + ms / elapsed);
  let total = 0;
  for (const [pid, p] of b.processes) {
    const ms = ((p.ticks - (a.processes.get(pid)?.ticks ?? 0)) / CLOCK_TICKS) * 1000;
    total += ms / elapsed;
    let seen = 0;
    for (const [id, t] of b.threads) {
      if (t.pid !== pid) continue;
      const d = (t.ns - (a.threads.get(id)?.ns ?? 0)) / 1e6;
      seen += d;
      add(`${p.who}\t${t.kind}`, d);
    }
    if (ms - seen > 0) add(`${p.who}\t(ended, and tick rounding)`, ms - seen);
  }
  return { total, rows, elapsed };
}

// The day so far: an hour of work, so that the work ring (at least 1 % from the first second)
// moves with the counting, about every two seconds, as on a working day.
const SEEDED_WORK_S = 3600;

function localDate(d = new Date()) {
  const two = (n) => String(n).padStart(2, '0');
  return `${d.getFullYear()}-${two(d.getMonth() + 1)}-${two(d.getDate())}`;
}

/** A tracker store of today with the seeded work, unless one of today's is there already. */
function seedDay(dataDir) {
  const file = path.join(dataDir, 'Corvexa', 'tracker_store.json');
  try {
    if (JSON.parse(readFileSync(file, 'utf8')).state.date === localDate()) return;
  } catch {}
  mkdirSync(path.dirname(file), { recursive: true, mode: 0o700 });
  const state = {
    date: localDate(),
    accumulatedSeconds: SEEDED_WORK_S,
    sessionCount: 1,
    isRunning: true,
    isPaused: false,
    currentSessionStartedAt: null,
    workSeconds: SEEDED_WORK_S,
    gameSeconds: 0,
    webSeconds: 0,
    chatSeconds: 0,
    currentApp: '',
    currentTitle: '',
  };
  writeFileSync(file, JSON.stringify({ state, history: [] }, null, 2));
}

const PAINTED = "performance.getEntriesByName('first-contentful-paint').length > 0";

/** A run whose program starts with a day of work seeded and is followed once it has painted. */
class WhereRun extends Run {
  async start() {
    if (this.kind.startsWith('program')) {
      mkdirSync(this.dataDir, { recursive: true });
      seedDay(this.dataDir);
    }
    await super.start();
  }

  async attach() {
    await super.attach();
    await this.painted(`the ${this.kind}'s first paint`);
  }

  /** The page loaded again with `script` run before its own. */
  async reloadWith(script) {
    await this.client.Page.enable();
    await this.client.Page.addScriptToEvaluateOnNewDocument({ source: script });
    const loaded = new Promise((resolve) => this.client.once('Page.loadEventFired', resolve));
    await this.client.Page.reload({ ignoreCache: false });
    await loaded;
    await this.painted(`the ${this.kind}'s first paint after the reload`);
  }

  painted(what) {
    return waitFor(() => this.evaluate(PAINTED), { timeoutMs: 60000, what });
  }
}

/** Self and total time by function of a sampling profile, in ms/s of its span. */
function profileTable(profile) {
  const byId = new Map(profile.nodes.map((n) => [n.id, n]));
  const parent = new Map();
  for (const n of profile.nodes) for (const c of n.children ?? []) parent.set(c, n.id);
  const self = new Map();
  const total = new Map();
  const name = (n) => {
    const f = n.callFrame;
    const where = f.url ? ` ${path.basename(f.url)}:${f.lineNumber + 1}` : '';
    return `${f.functionName || '(anonymous)'}${where}`;
  };
  for (let i = 0; i < profile.samples.length; i++) {
    const dt = (profile.timeDeltas[i + 1] ?? 0) / 1000;
    let id = profile.samples[i];
    const own = name(byId.get(id));
    self.set(own, (self.get(own) ?? 0) + dt);
    const seen = new Set();
    while (id !== undefined) {
      const k = name(byId.get(id));
      if (!seen.has(k)) total.set(k, (total.get(k) ?? 0) + dt);
      seen.add(k);
      id = parent.get(id);
    }
  }
  const span = (profile.endTime - profile.startTime) / 1e6;
  const top = (m) =>
    [...m]
      .sort((x, y) => y[1] - x[1])
      .slice(0, 40)
      .map(([k, ms]) => `  ${(ms / span).toFixed(3).padStart(7)} ms/s  ${k}`)
      .join('\n');
  return `self:\n${top(self)}\ntotal:\n${top(total)}`;
}

/** Durations by thread and event name of a trace, in ms/s of its span (nested events overlap). */
function traceTable(events) {
  const names = new Map();
  for (const e of events) if (e.ph === 'M' && e.name === 'thread_name') names.set(`${e.pid}/${e.tid}`, e.args.name);
  const sums = new Map();
  let first = Infinity;
  let last = 0;
  for (const e of events) {
    if (e.ph !== 'X' || typeof e.dur !== 'number') continue;
    first = Math.min(first, e.ts);
    last = Math.max(last, e.ts + e.dur);
    const k = `${names.get(`${e.pid}/${e.tid}`) ?? e.tid}\t${e.name}`;
    const s = sums.get(k) ?? { ms: 0, n: 0 };
    s.ms += e.dur / 1000;
    s.n += 1;
    sums.set(k, s);
  }
  const span = (last - first) / 1e6;
  return [...sums]
    .sort((x, y) => y[1].ms - x[1].ms)
    .slice(0, 60)
    .map(([k, s]) => `  ${(s.ms / span).toFixed(3).padStart(7)} ms/s ${String(Math.round(s.n / span * 10) / 10).padStart(6)}/s  ${k}`)
    .join('\n');
}

// What --without can leave out, as a script run before the page's own.
const WITHOUT = {
  // The day record's write to local storage, each counted second.
  storage:
    "{ const set = Storage.prototype.setItem; Storage.prototype.setItem = function (k, v) { if (k !== 'brindlecove_saved_stats') set.call(this, k, v); }; }",
  // The rings' moves: each ring's fill keeps the length it was first drawn with.
  rings:
    "{ const set = Element.prototype.setAttribute; Element.prototype.setAttribute = function (k, v) { if (k === 'stroke-dashoffset' && this.hasAttribute(k)) return; set.call(this, k, v); }; }",
  // The foreground poll every 1,500 ms.
  poll: '{ const every = window.setInterval; window.setInterval = (fn, ms, ...a) => (ms === 1500 ? 0 : every(fn, ms, ...a)); }',
};

const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};

const WORK_TITLE = 'Pull requests · GitHub — Mozilla Firefox';

async function main() {
  const o = options(process.argv.slice(2));
  const tmp = process.env.CORVEXA_TEST_TMP;
  const { proc: userProc, id } = await startNamedWindow(o.window, tmp, 'firefox', WORK_TITLE);
  let step = 1;
  const move = () => {
    step = -step;
    x11('xdotool', ['mousemove_relative', '--', String(step), '0']);
  };
  const input = setInterval(move, 20_000);
  const front = () => {
    x11('xdotool', ['windowactivate', '--sync', id]);
    move();
  };
  const without = o.without ? String(o.without).split(',') : [];
  for (const w of without) if (!WITHOUT[w]) throw new Error(`where.mjs: --without ${w}: not one of ${Object.keys(WITHOUT)}`);
  // --before BIN: another build of the program (the one before a change) in runs of its own.
  const kinds = ['program', ...without.map((w) => `program without ${w}`), ...(o.before ? ['program before'] : []), 'ticking'];
  const binOf = (k) => (k === 'ticking' ? o.ticking : k === 'program before' ? o.before : o.program);
  const bins = Object.fromEntries(kinds.map((k) => [k, binOf(k)]));
  const results = Object.fromEntries(kinds.map((k) => [k, []]));
  try {
    for (let i = 0; i < o.runs; i++) {
      // Each kind takes each place in the order in turn.
      for (const kind of kinds.map((_, j) => kinds[(i + j) % kinds.length])) {
        const run = new WhereRun(kind, bins[kind], path.join(tmp, `${kind.split(' ')[0]}-data`));
        await run.start();
        try {
          await run.attach();
          const left = kind.split(' without ')[1];
          if (left) await run.reloadWith(WITHOUT[left]);
          front();
          await run.detach();
          await sleep(o.settle * 1000);
          // The native side sampled by perf over the first run's window of the program.
          const perf =
            o.perf && i === 0 && kind === 'program'
              ? spawn('perf', ['record', '-q', '-F', '4999', '-g', '-o', o.perf, '-p', String(run.proc.pid), '--', 'sleep', String(o.idle)], {
                  stdio: 'ignore',
                })
              : null;
          const w = await idleWindow(run.proc.pid, o.idle);
          if (perf) await new Promise((resolve) => (perf.exitCode !== null ? resolve() : perf.on('exit', resolve)));
          results[kind].push(w);
          console.log(`run ${i + 1}/${o.runs} ${kind}: ${w.total.toFixed(2)} ms/s, load ${readFileSync('/proc/loadavg', 'utf8').split(' ').slice(0, 3).join(' ')}`);
        } finally {
          await run.stop();
        }
      }
    }
    for (const kind of kinds) {
      const keys = new Set(results[kind].flatMap((w) => [...w.rows.keys()]));
      const lines = [...keys]
        .map((k) => [k, median(results[kind].map((w) => w.rows.get(k) ?? 0))])
        .filter(([, ms]) => ms >= 0.05)
        .sort((x, y) => y[1] - x[1]);
      console.log(`\n== ${kind}: ${median(results[kind].map((w) => w.total)).toFixed(2)} ms/s (runs ${results[kind].map((w) => w.total.toFixed(2)).join(', ')}); medians by thread:`);
      for (const [k, ms] of lines) console.log(`  ${ms.toFixed(2).padStart(6)}  ${k}`);
    }
    const t = median(results.ticking.map((w) => w.total));
    for (const kind of kinds.slice(0, -1))
      console.log(`\nratio ${kind} / ticking floor: ${(median(results[kind].map((w) => w.total)) / t).toFixed(3)}`);

    if (o.profile || o.trace) {
      const run = new WhereRun('program', o.program, path.join(tmp, 'program-data'));
      await run.start();
      try {
        await run.attach();
        front();
        await sleep(o.settle * 1000);
        if (o.profile) {
          await run.client.Profiler.enable();
          await run.client.Profiler.setSamplingInterval({ interval: 100 });
          await run.client.Profiler.start();
          await sleep(o.idle * 1000);
          const { profile } = await run.client.Profiler.stop();
          writeFileSync(o.profile, JSON.stringify(profile));
          console.log(`\n== the page's script, profiled over ${o.idle} s\n${profileTable(profile)}`);
        }
        if (o.trace) {
          const events = [];
          run.client.on('Tracing.dataCollected', ({ value }) => events.push(...value));
          const done = new Promise((resolve) => run.client.once('Tracing.tracingComplete', resolve));
          await run.client.Tracing.start({
            transferMode: 'ReportEvents',
            traceConfig: {
              includedCategories: ['devtools.timeline', 'disabled-by-default-devtools.timeline', 'blink', 'cc', 'v8', 'toplevel', 'viz', 'gpu', 'ipc', 'mojom'],
            },
          });
          await sleep(o.idle * 1000);
          await run.client.Tracing.end();
          await done;
          writeFileSync(o.trace, JSON.stringify({ traceEvents: events }));
          console.log(`\n== traced over ${o.idle} s (event durations, nested ones overlap)\n${traceTable(events)}`);
        }
      } finally {
        await run.stop();
      }
    }
  } finally {
    clearInterval(input);
    userProc.kill('SIGTERM');
  }
}

main().then(
  () => process.exit(0),
  (err) => {
    console.error(`where.mjs: ${err.stack ?? err}`);
    process.exit(1);
  },
);
