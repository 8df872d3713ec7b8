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
      this.osc = { frequency: param(), connect: vi.fn(), start: vi.fn(), stop: vi.fn(), onended: null, type: '' };
      return this.osc;
    }
    createGain() {
      return { gain: { setValueAtTime: vi.fn(), exponentialRampToValueAtTime: vi.fn() }, connect: vi.fn() };
    }
    close() {
      this.closed++;
      return Promise.resolve();
    }
  }
  vi.stubGlobal('AudioContext', FakeContext);
  return contexts;
}

afterEach(() => {
  vi.unstubAllGlobals();
  vi.useRealTimers();
});

describe('playBeep', () => {
  it('plays a rising sine for 0.6 s and closes its context once it ended', () => {
    vi.useFakeTimers();
    const contexts = fakeAudio();
    playBeep();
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

  it('closes a context whose beep never ended', () => {
    vi.useFakeTimers();
    const contexts = fakeAudio();
    playBeep();
    vi.advanceTimersByTime(1_000);
    expect(contexts[0].closed).toBe(1);
  });

  it('does nothing without Web Audio and swallows failures', () => {
    vi.stubGlobal('AudioContext', undefined);
    expect(() => playBeep()).not.toThrow();
    vi.stubGlobal('AudioContext', function Broken() {
      throw new Error('no device');
    });
    expect(() => playBeep()).not.toThrow();
  });
});
