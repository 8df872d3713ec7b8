// What a test file keeps of each program it starts: the program's own output and its page's
// console messages, errors and web requests, each with the time it came. It is held in memory
// and printed only when a test fails, so that a passing run stays quiet and a failure that
// does not come again can still be explained from its log.
import { afterEach, beforeEach } from 'node:test';

const KEPT_LINES = 5000; // per program: the oldest go first
const LINE_CHARS = 2000;
const PRINTED_HEAD = 500; // of a longer log: its start and its end are printed
const PRINTED_TAIL = 2500;

/** The log of one run of the program. */
export class RunLog {
  constructor(name) {
    this.name = name;
    this.start = Date.now();
    this.lines = []; // [seq, text]
    this.seq = 0;
    this.printedUpTo = 0; // the lines an earlier failure of this file printed already
    this.ended = false;
    this.partial = new Map(); // a stream's last line, until its end comes
  }

  /** An entry from `source` (stderr, console.error, page error, request …); one line each of its lines. */
  add(source, text) {
    const at = `+${((Date.now() - this.start) / 1000).toFixed(3)}s`;
    for (const line of String(text).split('\n')) {
      const cut = line.length > LINE_CHARS ? `${line.slice(0, LINE_CHARS)}… (${line.length} chars)` : line;
      this.lines.push([++this.seq, `${at} ${source.padEnd(14)} | ${cut}`]);
    }
    if (this.lines.length > KEPT_LINES + KEPT_LINES / 5) this.lines.splice(0, this.lines.length - KEPT_LINES);
  }

  /** A chunk of one of the program's output streams: its whole lines now, the rest with the next chunk. */
  chunk(stream, data) {
    const text = (this.partial.get(stream) ?? '') + data.toString();
    const end = text.lastIndexOf('\n');
    this.partial.set(stream, text.slice(end + 1));
    if (end >= 0) this.add(stream, text.slice(0, end));
  }

  /** The program ended: what its streams still held, and how it ended. */
  end(how) {
    for (const [stream, rest] of this.partial) if (rest) this.add(stream, rest);
    this.partial.clear();
    this.add('program', how);
    this.ended = true;
  }

  /** The lines not printed yet, as one text (a long one by its start and its end). */
  takeUnprinted() {
    const fresh = this.lines.filter(([seq]) => seq > this.printedUpTo).map(([, text]) => text);
    const lost = this.seq - this.printedUpTo - fresh.length;
    this.printedUpTo = this.seq;
    const out = [];
    if (lost > 0) out.push(`(${lost} earlier lines were not kept)`);
    if (fresh.length > PRINTED_HEAD + PRINTED_TAIL) {
      out.push(...fresh.slice(0, PRINTED_HEAD), `(${fresh.length - PRINTED_HEAD - PRINTED_TAIL} lines left out)`, ...fresh.slice(-PRINTED_TAIL));
    } else out.push(...fresh);
    return out.join('\n');
  }
}

// The runs of this test file that a failing test may have to explain: those running when it
// began and those it started. Kept only under the test runner.
const runs = new Set();
const underTest = !!process.env.NODE_TEST_CONTEXT;

/** A new run's log, printed with the failure of any test it takes part in. */
export function openRunLog(name) {
  const log = new RunLog(name);
  if (underTest) runs.add(log);
  return log;
}

function print(test, outcome) {
  for (const log of runs) {
    const text = log.takeUnprinted();
    console.log(
      `--- ${log.name}, as seen by the failed test "${test}" (${outcome}): its output and its page's messages ---\n` +
        `${text || '(nothing since the lines printed above)'}\n--- end of ${log.name} ---`,
    );
  }
}

if (underTest) {
  beforeEach((t) => {
    for (const log of runs) if (!log.ended) log.add('test', `"${t.name}" begins`);
  });
  afterEach((t) => {
    for (const log of runs) if (!log.ended) log.add('test', `"${t.name}" ends, ${t.passed ? 'passed' : 'failed'}`);
    if (!t.passed) print(t.name, t.error?.message?.split('\n')[0] ?? 'failed');
    // A run that has ended belongs to this test or an earlier one: no later failure is about it.
    for (const log of runs) if (log.ended) runs.delete(log);
  });
}
