// Whole-program measurements against the floors: the same shell showing a nearly empty page
// (the floor), and the same shell whose page changes one text once a second (the ticking floor).
// Run under tests/harness/with-services by bench/run.sh; writes one JSON file of figures.
//   node measure.mjs --program BIN --floor BIN --ticking BIN --window BIN --out FILE
//                    [--starts N] [--runs N] [--idle SECONDS] [--settle SECONDS]
//
// Start: from the spawn of the process to the page's first contentful paint, read from the
// page's own paint timing through the DevTools port (timeOrigin + startTime, the same wall
// clock as the spawn time taken here). Memory: PSS (/proc/<pid>/smaps_rollup) summed over the
// process and all its descendants. CPU: utime+stime of the same tree (children reaped meanwhile
// counted through cutime+cstime) over an idle window with the DevTools client detached. The
// program is measured idle on its home tab, then hidden the way its tray hides it, in one run.
// Throughout, a user works in a browser: a plain X window (--window, run from a copy named
// "firefox", so that its process is named as the browser's is) titled as a browser's page, in
// front for every idle window, with a small pointer move every 20 s. The program's tracker then
// counts every second, as it does while someone uses the computer, instead of drifting into the
// cheaper state of an idle user (no input for 120 s) partway through the runs.
// Every figure is taken in several runs; the kinds alternate so a slow stretch falls on all.
import { writeFileSync } from 'node:fs';
import path from 'node:path';
import { sleep, waitFor } from '../../tests/e2e/rig/wait.mjs';
import { startNamedWindow, x11 } from '../../tests/e2e/rig/x11.mjs';
import { CLOCK_TICKS, processStat, processTree } from '../../tests/harness/processes.mjs';
import { Run } from './run.mjs';
import { memoryKb, role } from './tree.mjs';

function options(argv) {
  const o = { starts: 5, runs: 5, idle: 30, settle: 10 };
  for (let i = 0; i < argv.length; i += 2) o[argv[i].replace(/^--/, '')] = argv[i + 1];
  for (const k of ['program', 'floor', 'ticking', 'window', 'out'])
    if (!o[k]) throw new Error(`measure.mjs: --${k} is missing`);
  o.starts = Number(o.starts);
  o.runs = Number(o.runs);
  o.idle = Number(o.idle);
  o.settle = Number(o.settle);
  return o;
}

function cpuSnapshot(root) {
  const snap = new Map();
  for (const pid of processTree(root)) {
    const st = processStat(pid);
    if (st) snap.set(pid, { ticks: st.utime + st.stime + st.cutime + st.cstime, role: role(pid) });
  }
  return snap;
}

async function startOnce(kind, bin, dataDir) {
  const run = new Run(kind, bin, dataDir);
  await run.start();
  try {
    return await run.firstPaint();
  } catch (err) {
    throw new Error(`${err.message}\n--- ${kind} stderr ---\n${run.stderr.join('').slice(-3000)}`);
  } finally {
    await run.stop();
  }
}

// The working user: their window, and the input that keeps them from counting as idle.
const WORK_TITLE = 'Pull requests · GitHub — Mozilla Firefox';
const INPUT_EVERY_MS = 20_000;
// The tracker's idle threshold: no input for this long, and the user counts as away.
const IDLE_AFTER_S = 120;

/**
 * Starts the user's browser window and their input; gives `front()`, `stop()`, and `pause()`,
 * which stops the input until the next `front()`; `lastInputAt` is the time of the last input.
 */
async function startWorkingUser(bin) {
  const { proc, id } = await startNamedWindow(bin, process.env.CORVEXA_TEST_TMP, 'firefox', WORK_TITLE);
  let step = 1;
  let paused = false;
  const user = {
    lastInputAt: performance.now(),
    move() {
      step = -step;
      x11('xdotool', ['mousemove_relative', '--', String(step), '0']);
      user.lastInputAt = performance.now();
    },
    // The working window in front, as it is when the user works beside the widget.
    front() {
      paused = false;
      x11('xdotool', ['windowactivate', '--sync', id]);
      user.move();
    },
    pause() {
      paused = true;
    },
    stop() {
      clearInterval(input);
      proc.kill('SIGTERM');
    },
  };
  const input = setInterval(() => {
    if (paused) return;
    try {
      user.move();
    } catch {}
  }, INPUT_EVERY_MS);
  return user;
}

// The window in front through the first seconds after each start: an application that no
// keyword list names, as the widget itself or whatever was in front is at a real start.
const PLAIN_NAME = 'plainview';
const PLAIN_TITLE = 'Без названия — plainview';
// The first seconds after the spawn that a start is measured over.
const FIRST_SECONDS = 15;
// The page's long tasks (over 50 ms) so far, as [start, duration] in ms from its time origin.
const LONG_TASKS =
  'new Promise((resolve) => { const o = new PerformanceObserver((list) => { o.disconnect();' +
  ' resolve(list.getEntries().map((e) => [e.startTime, e.duration])); });' +
  " o.observe({ type: 'longtask', buffered: true }); setTimeout(() => { o.disconnect(); resolve([]); }, 1000); })";

/**
 * One start's first seconds: the CPU of the tree from the spawn to `FIRST_SECONDS` after it (no
 * DevTools client attached), then the page's long tasks that began in them.
 */
async function firstSeconds(kind, bin, dataDir) {
  const run = new Run(kind, bin, dataDir);
  await run.start();
  try {
    const end = run.spawnedAt + FIRST_SECONDS * 1000;
    await sleep(end - (performance.timeOrigin + performance.now()));
    const snap = cpuSnapshot(run.proc.pid);
    const late = performance.timeOrigin + performance.now() - end;
    const byRole = {};
    let ticks = 0;
    for (const s of snap.values()) {
      ticks += s.ticks;
      const r = (byRole[s.role] ??= { cpu_ms: 0, count: 0 });
      r.cpu_ms += (s.ticks / CLOCK_TICKS) * 1000;
      r.count += 1;
    }
    await run.attach();
    const origin = await run.evaluate('performance.timeOrigin');
    const tasks = (await run.evaluate(LONG_TASKS)).filter(([start]) => origin + start < end);
    return {
      cpu_ms: (ticks / CLOCK_TICKS) * 1000,
      read_late_ms: late,
      by_role: byRole,
      long_tasks: tasks.map(([start, duration]) => ({ from_spawn_ms: origin + start - run.spawnedAt, duration_ms: duration })),
      longest_task_ms: Math.max(0, ...tasks.map(([, d]) => d)),
    };
  } catch (err) {
    throw new Error(`${err.message}\n--- ${kind} stderr ---\n${run.stderr.join('').slice(-3000)}`);
  } finally {
    await run.stop();
  }
}

/** CPU per second of the tree over `seconds` of idling, with each role's share. */
async function idleWindow(run, seconds) {
  const t0 = cpuSnapshot(run.proc.pid);
  const w0 = performance.now();
  await sleep(seconds * 1000);
  const t1 = cpuSnapshot(run.proc.pid);
  const elapsed = (performance.now() - w0) / 1000;
  const byRole = {};
  let ticks = 0;
  for (const [pid, s] of t1) {
    const d = s.ticks - (t0.get(pid)?.ticks ?? 0);
    ticks += d;
    const r = (byRole[s.role] ??= { cpu_ms_per_s: 0, count: 0 });
    r.cpu_ms_per_s += ((d / CLOCK_TICKS) * 1000) / elapsed;
    r.count += 1;
  }
  return { cpu_ms_per_s: ((ticks / CLOCK_TICKS) * 1000) / elapsed, seconds: elapsed, by_role: byRole, pids: [...t1.keys()] };
}

/** The memory of the tree now: PSS and USS in all, and PSS by role. */
function memory(pids, byRole) {
  let pss = 0;
  let uss = 0;
  for (const pid of pids) {
    const kb = memoryKb(pid);
    pss += kb.pss;
    uss += kb.uss;
    const r = (byRole[role(pid)] ??= { cpu_ms_per_s: 0, count: 0 });
    r.pss_kb = (r.pss_kb ?? 0) + kb.pss;
    r.pss_anon_kb = (r.pss_anon_kb ?? 0) + kb.pss_anon;
  }
  return { pss_kb: pss, uss_kb: uss };
}

/** The seconds the program's tracker has counted today, asked through the page. */
function countedSeconds(run) {
  return run.evaluate(
    "window.__corvexa ? window.__corvexa.invoke('tracker_get_state').then((s) => s.accumulatedSeconds, () => null) : null",
  );
}

/**
 * One run: the first paint, a settling pause, the page's JS heap, then the idle window with the
 * DevTools client detached. For the program, a second window follows with the widget hidden by
 * the command the page and the tray's click use to hide it (the tray menu's "hide" item does the
 * same window operation), and a third with the widget shown again to a user who stopped working.
 */
async function idleRun(kind, bin, dataDir, o, user) {
  let result;
  const run = new Run(kind, bin, dataDir);
  await run.start();
  try {
    await run.firstPaint();
    user.front();
    await sleep(o.settle * 1000);
    // The page's own share of its renderer, read before the idle window.
    const heap = (await run.client.Runtime.getHeapUsage()).usedSize / 1024;
    const counted = kind === 'program' ? { at: performance.now(), seconds: await countedSeconds(run) } : null;
    await run.detach();
    await sleep(1000);
    const home = await idleWindow(run, o.idle);
    result = { ...home, ...memory(home.pids, home.by_role), js_heap_kb: heap, processes: home.pids.length };
    delete result.pids;
    if (kind === 'program') {
      await run.attach();
      await waitFor(() => run.evaluate('document.readyState === "complete" && !!window.__corvexa'), {
        timeoutMs: 30000,
        what: "the program's script interface",
      });
      const r = await run.evaluate(
        "window.__corvexa.invoke('toggle_window_visibility', { visible: false }).then(() => true, (e) => String(e))",
      );
      if (r !== true) throw new Error(`hiding the widget failed: ${r}`);
      await waitFor(() => run.evaluate("document.visibilityState === 'hidden'"), {
        timeoutMs: 30000,
        what: 'the page to be hidden',
      });
      await run.detach();
      user.front();
      await sleep(Math.min(o.settle, 5) * 1000);
      const hidden = await idleWindow(run, o.idle);
      result.hidden = { cpu_ms_per_s: hidden.cpu_ms_per_s, seconds: hidden.seconds, by_role: hidden.by_role };
      // What the tracker counted from before the first idle window to after the second: the
      // proof that the user was at work all along.
      await run.attach();
      const seconds = await countedSeconds(run);
      result.tracker = {
        run_seconds: (performance.now() - counted.at) / 1000,
        counted_seconds: seconds !== null && counted.seconds !== null ? seconds - counted.seconds : null,
      };
      // The idle user: the widget shown again on its home tab, and no input from now on. Once
      // the display has had none for the tracker's 120 s, nothing is counted and the rings stand.
      user.pause();
      const shown = await run.evaluate(
        "window.__corvexa.invoke('toggle_window_visibility', { visible: true }).then(() => true, (e) => String(e))",
      );
      if (shown !== true) throw new Error(`showing the widget again failed: ${shown}`);
      await waitFor(() => run.evaluate("document.visibilityState === 'visible'"), {
        timeoutMs: 30000,
        what: 'the page to be shown again',
      });
      await run.detach();
      await sleep(user.lastInputAt + (IDLE_AFTER_S + 5) * 1000 - performance.now());
      await run.attach();
      const seen = await run.evaluate(
        "window.__corvexa.invoke('get_current_active_window').then((w) => w.idleSeconds, () => null)",
      );
      const before = await countedSeconds(run);
      await run.detach();
      await sleep(1000);
      const still = await idleWindow(run, o.idle);
      await run.attach();
      const after = await countedSeconds(run);
      result.idle_user = {
        cpu_ms_per_s: still.cpu_ms_per_s,
        seconds: still.seconds,
        by_role: still.by_role,
        idle_seconds_seen: seen,
        counted_seconds: after !== null && before !== null ? after - before : null,
      };
    }
  } catch (err) {
    throw new Error(`${err.message}\n--- ${kind} stderr ---\n${run.stderr.join('').slice(-3000)}`);
  } finally {
    await run.stop();
  }
  return result;
}

async function main() {
  const o = options(process.argv.slice(2));
  const kinds = ['program', 'floor', 'ticking'];
  const data = Object.fromEntries(kinds.map((k) => [k, path.join(process.env.CORVEXA_TEST_TMP, `${k}-data`)]));
  const bins = { program: o.program, floor: o.floor, ticking: o.ticking };
  const result = { starts_ms: { program: [], floor: [] }, start_parts_ms: { program: [], floor: [] }, idle: {} };
  // One uncounted start each: the binaries in the page cache, the data folders made.
  for (const kind of kinds) await startOnce(kind, bins[kind], data[kind]);
  for (let i = 0; i < o.starts; i++) {
    // Alternating order, so that a slow stretch of the machine falls on both.
    const order = i % 2 ? ['floor', 'program'] : ['program', 'floor'];
    for (const kind of order) {
      const t = await startOnce(kind, bins[kind], data[kind]);
      result.starts_ms[kind].push(t.total);
      result.start_parts_ms[kind].push({ native: t.native, page: t.page });
      console.log(`start ${i + 1}/${o.starts} ${kind}: ${t.total.toFixed(0)} ms (page from ${t.native.toFixed(0)} ms)`);
    }
  }
  // The first seconds of a start, with a plain application in front, the two alternating.
  result.first_seconds = { program: [], floor: [] };
  result.first_seconds_window_s = FIRST_SECONDS;
  const plain = await startNamedWindow(o.window, process.env.CORVEXA_TEST_TMP, PLAIN_NAME, PLAIN_TITLE);
  for (let i = 0; i < o.starts; i++) {
    const order = i % 2 ? ['floor', 'program'] : ['program', 'floor'];
    for (const kind of order) {
      x11('xdotool', ['windowactivate', '--sync', plain.id]);
      const f = await firstSeconds(kind, bins[kind], data[kind]);
      result.first_seconds[kind].push(f);
      console.log(
        `first ${FIRST_SECONDS} s ${i + 1}/${o.starts} ${kind}: ${f.cpu_ms.toFixed(0)} ms CPU, ` +
          `longest task ${f.longest_task_ms.toFixed(0)} ms (${f.long_tasks.length} over 50 ms)`,
      );
    }
  }
  plain.proc.kill('SIGTERM');
  for (const kind of kinds) result.idle[kind] = [];
  const user = await startWorkingUser(o.window);
  for (let i = 0; i < o.runs; i++) {
    // Each kind takes each place in the order in turn.
    const order = kinds.map((_, j) => kinds[(i + j) % kinds.length]);
    for (const kind of order) {
      const r = await idleRun(kind, bins[kind], data[kind], o, user);
      result.idle[kind].push(r);
      console.log(
        `idle ${i + 1}/${o.runs} ${kind}: ${r.cpu_ms_per_s.toFixed(2)} ms CPU/s` +
          (r.hidden ? ` (hidden ${r.hidden.cpu_ms_per_s.toFixed(2)})` : '') +
          (r.idle_user ? ` (idle user ${r.idle_user.cpu_ms_per_s.toFixed(2)}, ${r.idle_user.counted_seconds} s counted)` : '') +
          (r.tracker ? `, ${r.tracker.counted_seconds} s counted of ${r.tracker.run_seconds.toFixed(0)} s` : '') +
          `, ${(r.pss_kb / 1024).toFixed(1)} MiB PSS, ${r.processes} processes`,
      );
    }
  }
  user.stop();
  result.runs = o.runs;
  result.idle_seconds = o.idle;
  result.settle_seconds = o.settle;
  writeFileSync(o.out, JSON.stringify(result, null, 2));
}

main().then(
  () => process.exit(0),
  (err) => {
    console.error(`measure.mjs: ${err.stack ?? err}`);
    process.exit(1);
  },
);
