/** How long the beep sounds, in seconds. */
const BEEP_SECONDS = 0.6;

/**
 * A short rising beep through Web Audio; nothing where the web view has none. The audio
 * context is closed once the beep has played: every open context holds a stream of the sound
 * server, which the media controller would take for an application playing audio.
 */
export function playBeep(): void {
  const w = window as any;
  const Context = w.AudioContext ?? w.webkitAudioContext;
  if (typeof Context !== 'function') return;
  let ctx: any = null;
  let closed = false;
  const close = () => {
    if (closed || !ctx) return;
    closed = true;
    try {
      Promise.resolve(ctx.close()).catch(() => {});
    } catch {
      // Already gone.
    }
  };
  try {
    ctx = new Context();
    const osc = ctx.createOscillator();
    const gain = ctx.createGain();
    const t = ctx.currentTime;
    osc.type = 'sine';
    osc.frequency.setValueAtTime(587.33, t);
    osc.frequency.exponentialRampToValueAtTime(880, t + 0.15);
    gain.gain.setValueAtTime(0.2, t);
    gain.gain.exponentialRampToValueAtTime(0.001, t + BEEP_SECONDS);
    osc.connect(gain);
    gain.connect(ctx.destination);
    osc.onended = close;
    osc.start(t);
    osc.stop(t + BEEP_SECONDS);
    // A context that never got to play (suspended) does not end its oscillator.
    setTimeout(close, BEEP_SECONDS * 1000 + 400);
  } catch {
    close();
  }
}
