/** How long the beep sounds, in seconds. */
const BEEP_SECONDS = 0.6;

/**
 * Starts the web engine's sound output without holding up the page. The first audio context
 * of a page waits on the page's thread until the engine has opened its sound output (over a
 * second on a loaded machine), freezing whatever the page shows; asking for the list of media
 * devices opens it in the background. Once that answer came, a new context is made at once.
 */
function outputReady(): Promise<unknown> {
  try {
    const devices = (navigator as any).mediaDevices;
    if (typeof devices?.enumerateDevices !== 'function') return Promise.resolve();
    return Promise.resolve(devices.enumerateDevices()).catch(() => undefined);
  } catch {
    return Promise.resolve();
  }
}

/**
 * A short rising beep through Web Audio; nothing where the web view has none. It sounds once
 * the sound output is ready (see outputReady); the returned promise settles after it started.
 * The audio context is closed once the beep has played: every open context holds a stream of
 * the sound server, which the media controller would take for an application playing audio.
 */
export function playBeep(): Promise<void> {
  const w = window as any;
  const Context = w.AudioContext ?? w.webkitAudioContext;
  if (typeof Context !== 'function') return Promise.resolve();
  return outputReady().then(() => sound(Context));
}

function sound(Context: any): void {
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
