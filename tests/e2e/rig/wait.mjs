// Waiting in the end-to-end tests: on a condition that is polled, never on a guessed time alone.

export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

/**
 * Polls `fn` until it returns a truthy value or `timeoutMs` passes. `what` names the awaited
 * state in the error; given as a function, it is asked when the time is up, so that the error
 * can tell what was seen last.
 */
export async function waitFor(fn, { timeoutMs = 10000, intervalMs = 50, what = 'condition' } = {}) {
  const end = Date.now() + timeoutMs;
  let lastErr;
  while (Date.now() < end) {
    try {
      const v = await fn();
      if (v) return v;
    } catch (err) {
      lastErr = err;
    }
    await sleep(intervalMs);
  }
  let told = what;
  if (typeof what === 'function') {
    try {
      told = await what();
    } catch (err) {
      told = `condition (its description failed: ${err.message})`;
    }
  }
  throw new Error(`timed out waiting for ${told}${lastErr ? `: ${lastErr.message}` : ''}`);
}
