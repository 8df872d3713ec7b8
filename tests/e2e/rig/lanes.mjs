// Calls that hang on one thing while calls on other things are made: what the lane tests share.
import assert from 'node:assert/strict';

export const OTHERS_LIMIT_MS = 30000;

/**
 * Sends `slow` (a list of calls, none awaited), then after a moment `others`; resolves once the
 * others are answered, with how long they took and whether the slow ones were all answered by
 * then. The slow ones' answers are kept in the page as `window.__slow`.
 */
export async function othersBehind(program, slow, others) {
  return program.evaluate(`(async () => {
    const call = ([c, a]) => window.__corvexa.invoke(c, a).then(v => ({ ok: true, value: v }), e => ({ ok: false, error: String(e) }));
    const slow = ${slow};
    window.__slowDone = false;
    window.__slow = Promise.all(slow.map(call)).then(r => (window.__slowDone = true, r));
    await new Promise(r => setTimeout(r, 300));
    const t0 = performance.now();
    // Bounded, so that calls held up for good fail the test instead of hanging it.
    const answers = await Promise.race([
      Promise.all(${JSON.stringify(others)}.map(call)),
      new Promise(r => setTimeout(() => r(null), ${OTHERS_LIMIT_MS})),
    ]);
    return { waitedMs: Math.round(performance.now() - t0), slowDone: window.__slowDone, answers };
  })()`);
}

/** The slow calls' answers, each as { ok, error, value } with a value no longer than `cut`. */
export const slowAnswers = (program, cut = 1000) =>
  program.evaluate(
    `window.__slow.then(r => r.map(a => ({ ok: a.ok, error: a.error, value: JSON.stringify(a.value ?? null).slice(0, ${cut}), length: JSON.stringify(a.value ?? null).length })))`,
  );

/** Calls on things other than the slow one, as the page makes them every few seconds. */
export const OTHERS = [
  ['tracker_get_state', {}],
  ['get_current_active_window', {}],
  ['storage_load', { key: 'scale' }],
  ['update_widget_scale', { scalePercent: 100 }],
];

export function expectAnsweredMeanwhile(got, what) {
  console.log(`# ${what}: the other calls waited ${got.waitedMs} ms`);
  assert.ok(got.answers, `${what}: the other calls were not answered within ${OTHERS_LIMIT_MS} ms`);
  assert.ok(got.answers.every((a) => a.ok), JSON.stringify(got.answers.filter((a) => !a.ok)));
  assert.equal(got.slowDone, false, `${what}: the other calls were answered only after it (${got.waitedMs} ms)`);
}
