// The long run: the program runs for hours under the churn of a day's use while its memory, file
// descriptors and threads (each process of its tree) and its page's JS heap and DOM are sampled
// once a minute. Run under tests/harness/with-services by `make soak`; writes the samples as
// JSON and the table of their slopes per hour as Markdown, both again after every sample, so a
// run cut short still leaves its table.
//   CORVEXA_BIN=build/corvexa node soak.mjs --window BIN --out FILE --json FILE
//                                          [--minutes N] [--settle N] [--every SECONDS]
// --settle: the first minutes, left out of the slopes (the caches of a fresh start filling).
//
// The churn, each on its own clock:
// - every 20 s a player (mpv with its MPRIS script) is started on a new track with a new cover
//   beside it, and the one before it killed; a second mpv, started first and looping, is paused
//   and played every 10 s;
// - every 7 s the volume of one of the sound server's streams is set from outside (pactl);
// - every 3 s a tab switch, by a pointer click on the tab bar;
// - every 20 s a toast (`show_system_notification`, shown by dunst when it is installed);
// - every 5 s a `storage_save`;
// - every 10 s the next of four windows (a browser, an editor, a chat, a game launcher) is
//   brought to the front and the pointer moves by a pixel, so the tracker counts every second.
import { execFileSync, spawn } from 'node:child_process';
import { mkdirSync, rmSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { startNotificationServer } from '../../tests/harness/notification_server.mjs';
import { processTree } from '../../tests/harness/processes.mjs';
import { playerctl, startPlayer, toneFile } from '../../tests/e2e/rig/player.mjs';
import { startWidget } from '../../tests/e2e/rig/program.mjs';
import { sinkInputs } from '../../tests/e2e/rig/sound.mjs';
import { sleep } from '../../tests/e2e/rig/wait.mjs';
import { forecastAnswer, jsonAnswer, solidPng } from '../../tests/e2e/rig/web.mjs';
import { startNamedWindow, x11 } from '../../tests/e2e/rig/x11.mjs';
import { handles, memoryKb, role } from './tree.mjs';
import { soakTable } from './soak_table.mjs';

function options(argv) {
  const o = { minutes: 180, settle: 30, every: 60 };
  for (let i = 0; i < argv.length; i += 2) o[argv[i].replace(/^--/, '')] = argv[i + 1];
  for (const k of ['window', 'out', 'json']) if (!o[k]) throw new Error(`soak.mjs: --${k} is missing`);
  for (const k of ['minutes', 'settle', 'every']) o[k] = Number(o[k]);
  return o;
}

const TABS = ['home', 'shelf', 'player', 'reminders', 'notifications', 'weather', 'ai'];
const WINDOWS = [
  ['firefox', 'Pull requests · GitHub — Mozilla Firefox'],
  ['code', 'soak.mjs — corvexa — Visual Studio Code'],
  ['telegram-desktop', 'Telegram'],
  ['steam', 'Steam'],
];
// The weather tab asks for its forecast each time it is opened; the answer comes from a fixture.
const ROUTES = [[/^https:\/\/api\.open-meteo\.com\/v1\/forecast\?/, () => jsonAnswer(forecastAnswer())]];

/** Runs `step` every `ms` until `until()` is true, each one after the one before it ended. */
function every(name, ms, step, tally, until) {
  tally[name] = { done: 0, failed: 0, last_error: null };
  return (async () => {
    for (let n = 0; !until(); n++) {
      const t = performance.now();
      try {
        await step(n);
        tally[name].done += 1;
      } catch (err) {
        tally[name].failed += 1;
        tally[name].last_error = String(err.message ?? err).split('\n')[0].slice(0, 200);
      }
      await sleep(Math.max(0, ms - (performance.now() - t)));
    }
  })();
}

/** One sample: each process of the tree by role, and the page's heap and DOM. */
async function sample(program, startedAt) {
  const processes = {};
  for (const pid of processTree(program.proc.pid)) {
    const r = role(pid);
    const mem = memoryKb(pid);
    const h = handles(pid);
    if (!h) continue;
    const p = (processes[r] ??= { count: 0, rss_kb: 0, pss_kb: 0, uss_kb: 0, anon_kb: 0, fds: 0, threads: 0 });
    p.count += 1;
    p.rss_kb += mem.rss;
    p.pss_kb += mem.pss;
    p.uss_kb += mem.uss;
    p.anon_kb += mem.anon;
    p.fds += h.fds;
    p.threads += h.threads;
  }
  const heap = await program.client.Runtime.getHeapUsage();
  const dom = await program.client.Memory.getDOMCounters();
  return {
    minute: (performance.now() - startedAt) / 60000,
    at: new Date().toISOString(),
    load: os.loadavg()[0],
    processes,
    page: {
      js_heap_used_kb: heap.usedSize / 1024,
      js_heap_total_kb: heap.totalSize / 1024,
      dom_nodes: dom.nodes,
      documents: dom.documents,
      js_event_listeners: dom.jsEventListeners,
    },
  };
}

/** The notification service the toasts go to: dunst when installed, else the harness's own. */
async function startNotifications() {
  try {
    execFileSync('sh', ['-c', 'command -v dunst'], { stdio: 'ignore' });
  } catch {
    const server = await startNotificationServer();
    return { name: "the harness's notification server", stop: () => server.close() };
  }
  const proc = spawn('dunst', [], { stdio: 'ignore' });
  await sleep(1000);
  return { name: 'dunst', stop: () => proc.kill('SIGTERM') };
}

async function main() {
  const o = options(process.argv.slice(2));
  const dir = path.join(process.env.CORVEXA_TEST_TMP, 'soak');
  mkdirSync(dir, { recursive: true });
  const tally = {};
  const run = {
    planned_minutes: o.minutes,
    settle_minutes: o.settle,
    sample_seconds: o.every,
    started: new Date().toISOString(),
    samples: [],
    tally,
    commands: process.env.SOAK_COMMANDS ?? '',
    note: process.env.SOAK_NOTE ?? '',
  };
  const write = () => {
    writeFileSync(o.json, JSON.stringify(run, null, 2));
    writeFileSync(o.out, soakTable(run));
  };

  const notifications = await startNotifications();
  run.notification_service = notifications.name;
  const windows = [];
  for (const [name, title] of WINDOWS) windows.push(await startNamedWindow(o.window, dir, name, title));
  const looping = await startPlayer([toneFile(path.join(dir, 'loop.ogg'), { title: 'Фон', artist: 'Петля', seconds: 60 })], {
    args: ['--loop=inf'],
  });
  const program = await startWidget({ routes: ROUTES });
  let ended = null;
  program.exited.then((e) => (ended = ended ?? `the program ended (${JSON.stringify(e)})`));
  console.log(`the program: pid ${program.proc.pid}, DevTools on 127.0.0.1:${program.port}`);
  const startedAt = performance.now();
  const endAt = startedAt + o.minutes * 60000;
  const until = () => ended !== null || performance.now() >= endAt;

  let player = null;
  let playerDir = null;
  const churn = [
    every('a player started, the one before killed', 20000, async (n) => {
      const before = player;
      const beforeDir = playerDir;
      player = null;
      await before?.stop();
      if (beforeDir) rmSync(beforeDir, { recursive: true, force: true });
      playerDir = path.join(dir, `track-${n}`);
      mkdirSync(playerDir);
      // mpv's MPRIS script offers a cover.png beside the file as the track's picture.
      writeFileSync(path.join(playerDir, 'cover.png'), solidPng(200, 200, [(n * 37) % 256, (n * 91) % 256, (n * 53) % 256]));
      const file = toneFile(path.join(playerDir, 'track.ogg'), { title: `Трек ${n}`, artist: `Исполнитель ${n % 7}`, seconds: 30, frequency: 300 + (n % 20) * 20 });
      player = await startPlayer([file], { instance: true });
    }, tally, until),
    every('the looping player paused or played', 10000, async () => {
      if (playerctl(looping.name, 'play-pause') === null) throw new Error('playerctl play-pause failed');
    }, tally, until),
    every('a volume set from outside', 7000, async (n) => {
      const streams = sinkInputs();
      if (!streams.length) throw new Error('no stream');
      const s = streams[n % streams.length];
      execFileSync('pactl', ['set-sink-input-volume', String(s.index), `${20 + ((n * 13) % 81)}%`]);
    }, tally, until),
    every('a tab switch', 3000, (n) => program.openTab(TABS[(n + 1) % TABS.length]), tally, until),
    every('a toast', 20000, async (n) => {
      const r = await program.invoke('show_system_notification', { title: 'Проверка', body: `Уведомление ${n}` });
      if (!r.ok) throw new Error(String(r.error));
    }, tally, until),
    every('a storage_save', 5000, async (n) => {
      const r = await program.invoke('storage_save', { key: 'soak_probe', value: JSON.stringify({ n, at: Date.now() }) });
      if (!r.ok) throw new Error(String(r.error));
    }, tally, until),
    every('a window brought to the front', 10000, async (n) => {
      x11('xdotool', ['windowactivate', '--sync', windows[n % windows.length].id]);
      x11('xdotool', ['mousemove_relative', '--', n % 2 ? '1' : '-1', '0']);
    }, tally, until),
  ];

  let failed = false;
  try {
    while (!until()) {
      const next = performance.now() + o.every * 1000;
      try {
        run.samples.push(await sample(program, startedAt));
      } catch (err) {
        if (ended === null) throw err;
        break;
      }
      run.ran_minutes = (performance.now() - startedAt) / 60000;
      run.ended = ended;
      write();
      const s = run.samples.at(-1);
      const renderer = Object.entries(s.processes).find(([r]) => r.endsWith(' renderer'))?.[1];
      console.log(
        `minute ${s.minute.toFixed(1)}: renderer ${renderer ? (renderer.rss_kb / 1024).toFixed(1) : '?'} MiB RSS, ` +
          `heap ${(s.page.js_heap_used_kb / 1024).toFixed(2)} MiB, ${s.page.dom_nodes} nodes, load ${s.load.toFixed(2)}`,
      );
      while (!until() && performance.now() < next) await sleep(Math.min(1000, next - performance.now()));
    }
  } catch (err) {
    failed = true;
    run.ended = `sampling failed: ${err.message}`;
  }
  ended = ended ?? 'the planned time passed';
  await Promise.all(churn);
  // The sample of the run's end.
  if (!failed && /planned time/.test(ended)) {
    try {
      run.samples.push(await sample(program, startedAt));
    } catch {}
  }
  run.ran_minutes = (performance.now() - startedAt) / 60000;
  run.ended = failed ? run.ended : ended;
  run.program_stderr = program.stderr.join('').slice(-3000);
  write();
  await program.stop();
  await player?.stop();
  await looping.stop();
  for (const w of windows) w.proc.kill('SIGTERM');
  notifications.stop();
  if (failed || !/planned time/.test(run.ended)) throw new Error(run.ended);
}

main().then(
  () => process.exit(0),
  (err) => {
    console.error(`soak.mjs: ${err.stack ?? err}`);
    process.exit(1);
  },
);
