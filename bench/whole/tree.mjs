// The program's process tree as the benchmarks read it from /proc: what each process is, and
// its memory.
import { readFileSync, readdirSync } from 'node:fs';
import path from 'node:path';
import { sleep, waitFor } from '../../tests/e2e/rig/wait.mjs';
import { commandLine, processStat, processTree } from '../../tests/harness/processes.mjs';

/** The role of a process of the tree: its name, and the web engine's process type. */
export function role(pid) {
  const cmd = commandLine(pid);
  const base = path.basename(cmd.split(' ')[0] || '?');
  const type = cmd.match(/--type=(\S+)/)?.[1];
  if (!type) return base;
  const sub = cmd.match(/--utility-sub-type=([^.\s]+)/)?.[1];
  const zygote = type === 'zygote' && cmd.includes('--no-zygote-sandbox') ? ' (unsandboxed)' : '';
  return `${base} ${type}${sub ? `/${sub}` : ''}${zygote}`;
}

/**
 * A process's memory from /proc/<pid>/smaps_rollup, in kB: resident (rss), proportional (pss),
 * the proportional share of its anonymous pages (pss_anon), its anonymous pages (anon) and its
 * private pages (uss). All zero when it is gone.
 */
export function memoryKb(pid) {
  try {
    const text = readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8');
    const field = (name) => Number(text.match(new RegExp(`^${name}:\\s+(\\d+) kB`, 'm'))?.[1] ?? 0);
    return {
      rss: field('Rss'),
      pss: field('Pss'),
      pss_anon: field('Pss_Anon'),
      anon: field('Anonymous'),
      uss: field('Private_Clean') + field('Private_Dirty'),
    };
  } catch {
    return { rss: 0, pss: 0, pss_anon: 0, anon: 0, uss: 0 };
  }
}

/** The open file descriptors and the threads of a process; null when it is gone. */
export function handles(pid) {
  try {
    const fds = readdirSync(`/proc/${pid}/fd`).length;
    const threads = Number(readFileSync(`/proc/${pid}/status`, 'utf8').match(/^Threads:\s+(\d+)/m)?.[1] ?? 0);
    return { fds, threads };
  } catch {
    return null;
  }
}

/**
 * Ends a started program and every process below it: SIGTERM, up to 10 s for it to exit, then
 * SIGKILL for what is left, and waits until none of them costs anything any more.
 */
export async function endTree(proc, exited) {
  const pids = processTree(proc.pid);
  proc.kill('SIGTERM');
  await Promise.race([exited, sleep(10000)]);
  for (const pid of pids) {
    try {
      process.kill(pid, 'SIGKILL');
    } catch {}
  }
  // Gone, or a zombie waiting for its reaper: either way it costs nothing any more.
  await waitFor(() => pids.every((p) => (processStat(p)?.state ?? 'Z') === 'Z'), {
    timeoutMs: 10000,
    what: 'the tree to end',
  }).catch(() => {});
}
