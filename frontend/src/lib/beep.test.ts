import { afterEach, describe, expect, it, vi } from 'vitest';
import { playBeep } from './beep';

function fakeAudio() {
  const contexts: any[] = [];
  class FakeContext {
    currentTime = 10;
    destination = {};
    closed = 0;
    osc: any;
    constructor() {
      contexts.push(this);
    }
    createOscillator() {
      const param = () => ({ setValueAtTime: vi.fn(), exponentialRampToValueAtTime: vi.fn() });
      this.osc = {
        frequency: param(),
        connect: vi.fn(),
        start: vi.fn(),
        stop: vi.fn(),
        onended: null,
        type: '',
      };
      return this.osc;
    }
    createGain() {
      return {
        gain: { setValueAtTime: vi.fn(), exponentialRampToValueAtTime: vi.fn() },
        connect: vi.fn(),
      };
    }
    close() {
      this.closed++;
      return Promise.resolve();
    }
  }
  vi.stubGlobal('AudioContext', FakeContext);
  return contexts;
}

/** The device list of the web view, answered when the test says so. */
function deviceList() {
  let answer!: (devices: unknown[]) => void;
  let refuse!: (err: unknown) => void;
  const enumerateDevices = vi.fn(
    () => new Promise<unknown[]>((res, rej) => ((answer = res), (refuse = rej))),
  );
  Object.defineProperty(navigator, 'mediaDevices', {
    value: { enumerateDevices },
    configurable: true,
  });
  return {
    enumerateDevices,
    answer: (d: unknown[] = []) => answer(d),
    refuse: (e: unknown) => refuse(e),
  };
}

afterEach(() => {
  delete (navigator as any).mediaDevices;
  vi.unstubAllGlobals();
  vi.useRealTimers();
});

describe('playBeep', () => {
  it('plays a rising sine for 0.6 s and closes its context once it ended', async () => {
    vi.useFakeTimers();
    const contexts = fakeAudio();
    await playBeep();
    const [ctx] = contexts;
    expect(ctx.osc.type).toBe('sine');
    expect(ctx.osc.frequency.setValueAtTime).toHaveBeenCalledWith(587.33, 10);
    expect(ctx.osc.frequency.exponentialRampToValueAtTime).toHaveBeenCalledWith(880, 10.15);
    expect(ctx.osc.stop).toHaveBeenCalledWith(10.6);
    expect(ctx.closed).toBe(0);
    ctx.osc.onended();
    vi.advanceTimersByTime(5_000);
    expect(ctx.closed).toBe(1);
  });

  it('closes a context whose beep never ended', async () => {
    vi.useFakeTimers();
    const contexts = fakeAudio();
    await playBeep();
    vi.advanceTimersByTime(1_000);
    expect(contexts[0].closed).toBe(1);
  });

  // The first context of a page blocks the page until the engine's sound output is open: the
  // device list opens it in the background, and the context waits for its answer.
  it('makes its context only once the device list answered, so nothing waits for the sound output', async () => {
    const contexts = fakeAudio();
    const devices = deviceList();
    const played = playBeep();
    await Promise.resolve();
    expect(devices.enumerateDevices).toHaveBeenCalledOnce();
    expect(contexts).toHaveLength(0);
    devices.answer();
    await played;
    expect(contexts).toHaveLength(1);
    expect(contexts[0].osc.start).toHaveBeenCalledWith(10);
  });

  it('still beeps when the device list is refused', async () => {
    const contexts = fakeAudio();
    const devices = deviceList();
    const played = playBeep();
    devices.refuse(new Error('not allowed'));
    await played;
    expect(contexts).toHaveLength(1);
  });

  it('does nothing without Web Audio and swallows failures', async () => {
    vi.stubGlobal('AudioContext', undefined);
    await expect(playBeep()).resolves.toBeUndefined();
    vi.stubGlobal('AudioContext', function Broken() {
      throw new Error('no device');
    });
    await expect(playBeep()).resolves.toBeUndefined();
  });
});
