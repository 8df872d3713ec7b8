// The long run's table (bench/SOAK.md) from its samples: for each process of the tree and for the
// page, where each figure stood when the slopes begin and at the end, and its slope per hour
// (least squares over the samples after the settling minutes).
import os from 'node:os';

/** MiB an hour a process may grow after the settling minutes. */
export const GROWTH_GOAL_MIB_PER_HOUR = 2;

/** The least-squares slope of y over x, or null with fewer than three points. */
export function slope(points) {
  if (points.length < 3) return null;
  const n = points.length;
  const mx = points.reduce((a, [x]) => a + x, 0) / n;
  const my = points.reduce((a, [, y]) => a + y, 0) / n;
  let sxy = 0;
  let sxx = 0;
  for (const [x, y] of points) {
    sxy += (x - mx) * (y - my);
    sxx += (x - mx) ** 2;
  }
  return sxx === 0 ? null : sxy / sxx;
}

const fmt = (v, digits = 1) => (v === null || v === undefined ? '—' : v.toFixed(digits));
const signed = (v, digits) => (v === null ? '—' : `${v >= 0 ? '+' : '−'}${Math.abs(v).toFixed(digits)}`);

// Each row: [name, unit, value of a sample (or undefined), digits, whether the growth goal holds it].
// PSS shares each library page among all the processes that map it, so it moves when other
// programs of the same web engine start or end: it is shown, but the goal holds the others.
const PROCESS_FIGURES = [
  ['RSS', 'MiB', (p) => p.rss_kb / 1024, 1, true],
  ['PSS', 'MiB', (p) => p.pss_kb / 1024, 1, false],
  ['private memory (USS)', 'MiB', (p) => (p.uss_kb === undefined ? undefined : p.uss_kb / 1024), 1, true],
  ['anonymous memory', 'MiB', (p) => p.anon_kb / 1024, 1, true],
  ['file descriptors', '', (p) => p.fds, 0, false],
  ['threads', '', (p) => p.threads, 0, false],
];
const PAGE_FIGURES = [
  ['used JS heap', 'MiB', (g) => g.js_heap_used_kb / 1024, 2],
  ['JS heap in all', 'MiB', (g) => g.js_heap_total_kb / 1024, 2],
  ['DOM nodes', '', (g) => g.dom_nodes, 0],
  ['JS event listeners', '', (g) => g.js_event_listeners, 0],
  ['documents', '', (g) => g.documents, 0],
];

function row(samples, settle, get, digits, goal) {
  const all = samples.map((s) => [s.minute, get(s)]).filter(([, v]) => v !== undefined && v !== null && !Number.isNaN(v));
  const after = all.filter(([m]) => m >= settle);
  const perHour = slope(after.map(([m, v]) => [m / 60, v]));
  const values = after.map(([, v]) => v);
  const cells = [
    fmt(all[0]?.[1], digits),
    fmt(after[0]?.[1], digits),
    fmt(all.at(-1)?.[1], digits),
    values.length ? `${fmt(Math.min(...values), digits)}–${fmt(Math.max(...values), digits)}` : '—',
    signed(perHour, digits === 0 ? 1 : 2),
  ];
  let verdict = '';
  if (goal) verdict = perHour === null ? 'not measured' : perHour <= GROWTH_GOAL_MIB_PER_HOUR ? 'met' : '**missed**';
  return { cells, verdict };
}

export function soakTable(run) {
  const samples = run.samples;
  const settle = run.settle_minutes;
  const ran = run.ran_minutes ?? samples.at(-1)?.minute ?? 0;
  const loads = samples.map((s) => s.load);
  const lines = [];
  lines.push('# Long run');
  lines.push('');
  lines.push('Written by `make soak` (bench/whole/soak.mjs); do not edit by hand.');
  lines.push('');
  if (run.note) lines.push(`**${run.note}**`, '');
  lines.push(`- Started: ${run.started}; ran ${ran.toFixed(0)} of ${run.planned_minutes} planned minutes (${run.ended ?? 'still running'}).`);
  lines.push(`- Machine: \`nproc\` = ${os.cpus().length}, ${os.arch()}, Linux ${os.release()}.`);
  if (loads.length)
    lines.push(`- One-minute load average over the samples: lowest ${Math.min(...loads).toFixed(2)}, highest ${Math.max(...loads).toFixed(2)}.`);
  lines.push(
    `- ${samples.length} samples, one every ${run.sample_seconds} s. Slopes: least squares over the samples from minute ${settle} on ` +
      `(${samples.filter((s) => s.minute >= settle).length} of them), per hour. Goal: after the first ${settle} minutes, ` +
      `no process of the tree grows by more than ${GROWTH_GOAL_MIB_PER_HOUR} MiB an hour.`,
  );
  if (ran < settle + 30) lines.push(`- **A short run: fewer than 30 minutes after the settling ones, so its slopes say little.**`);
  const roles = [...new Set(samples.flatMap((s) => Object.keys(s.processes)))];
  const size = (r) => samples.at(-1)?.processes[r]?.rss_kb ?? 0;
  roles.sort((a, b) => size(b) - size(a));
  const missed = [];
  for (const r of roles)
    for (const [figure, , get, digits, goal] of PROCESS_FIGURES)
      if (goal && row(samples, settle, (s) => (s.processes[r] ? get(s.processes[r]) : undefined), digits, goal).verdict === '**missed**')
        missed.push(`${r} (${figure})`);
  const measured = samples.filter((s) => s.minute >= settle).length >= 3;
  lines.push(
    `- Verdict: ${!measured ? 'not measured (too few samples after the settling minutes).' : missed.length ? `**missed** by ${missed.join(', ')}.` : 'met by every process of the tree, in each of RSS, USS and anonymous memory that was measured.'}`,
  );
  lines.push('');
  lines.push('| Process | Figure | Unit | at the start | at minute ' + settle + ' | at the end | after minute ' + settle + ' | slope per hour | Goal | |');
  lines.push('|---|---|---|---:|---:|---:|---:|---:|---:|---|');
  for (const r of roles) {
    const counts = [...new Set(samples.map((s) => s.processes[r]?.count).filter(Boolean))];
    const name = counts.some((c) => c > 1) ? `${r} (${counts.join(', ')} processes)` : r;
    for (const [figure, unit, get, digits, goal] of PROCESS_FIGURES) {
      const { cells, verdict } = row(samples, settle, (s) => (s.processes[r] ? get(s.processes[r]) : undefined), digits, goal);
      lines.push(`| ${name} | ${figure} | ${unit} | ${cells.join(' | ')} | ${goal ? `≤ +${GROWTH_GOAL_MIB_PER_HOUR}` : '—'} | ${verdict} |`);
    }
  }
  for (const [figure, unit, get, digits] of PAGE_FIGURES) {
    const { cells } = row(samples, settle, (s) => get(s.page), digits, false);
    lines.push(`| the page | ${figure} | ${unit} | ${cells.join(' | ')} | — | |`);
  }
  lines.push('');

  // A coarser series, for the shape of each curve: every tenth sample and the last.
  const shown = samples.filter((_, i) => i % 10 === 0 || i === samples.length - 1);
  if (shown.length) {
    const top = roles.slice(0, 3);
    lines.push('The curves, RSS in MiB by process, and the page:');
    lines.push('');
    lines.push(`| minute | ${top.map((r) => `${r} RSS`).join(' | ')} | used JS heap (MiB) | DOM nodes | listeners | load |`);
    lines.push(`|---:|${top.map(() => '---:').join('|')}|---:|---:|---:|---:|`);
    for (const s of shown)
      lines.push(
        `| ${s.minute.toFixed(0)} | ${top.map((r) => fmt(s.processes[r] ? s.processes[r].rss_kb / 1024 : null)).join(' | ')} | ` +
          `${fmt(s.page.js_heap_used_kb / 1024, 2)} | ${s.page.dom_nodes} | ${s.page.js_event_listeners} | ${s.load.toFixed(2)} |`,
      );
    lines.push('');
  }

  lines.push('The churn, each on its own clock, and how often each step was done (and failed):');
  lines.push('');
  for (const [name, t] of Object.entries(run.tally ?? {}))
    lines.push(`- ${name}: ${t.done}${t.failed ? ` (${t.failed} failed; the last: ${t.last_error})` : ''}`);
  lines.push('');
  lines.push(
    'How it is taken: the program runs under `tests/harness/with-services` (Xvfb + openbox, the buses, PulseAudio ' +
      `with a null sink; toasts shown by ${run.notification_service ?? 'the notification service'}), its page's web requests ` +
      'answered from fixtures, with a DevTools client attached throughout for the tab clicks, the commands and the page\'s ' +
      'figures. Each process of its tree (by its role; several of one role summed) is read from /proc: `Rss`, `Pss` and ' +
      '`Anonymous` of smaps_rollup (USS: `Private_Clean` + `Private_Dirty`), the entries of fd/, `Threads` of status. ' +
      'PSS shares each library page among every process on the machine that maps it, so other programs of the same ' +
      'web engine starting or ending move it: the goal is held to RSS, USS and anonymous memory. The page: `Runtime.getHeapUsage` and ' +
      '`Memory.getDOMCounters`, with no garbage collection forced.',
  );
  if (run.commands) lines.push('', 'Command:', '', '```', run.commands, '```');
  return lines.join('\n') + '\n';
}
