import { afterEach, describe, expect, it, vi } from 'vitest';
import { attachBridge, invoke, listen, resetShellForTests } from './shell';

type AnswerCb = (id: number, ok: boolean, payload: string) => void;
type EventCb = (name: string, payload: string) => void;

function fakeBridge() {
  let answer: AnswerCb = () => {};
  let event: EventCb = () => {};
  const calls: Array<{ id: number; command: string; args: unknown }> = [];
  const bridge = {
    invoke: (id: number, command: string, argsJson: string) => {
      calls.push({ id, command, args: JSON.parse(argsJson) });
    },
    answered: { connect: (cb: AnswerCb) => (answer = cb) },
    eventFired: { connect: (cb: EventCb) => (event = cb) },
  };
  return {
    bridge,
    calls,
    answer: (id: number, ok: boolean, payload: string) => answer(id, ok, payload),
    fire: (name: string, payload: string) => event(name, payload),
    /** Answers every outstanding call with null, as the shell does for a granted listen. */
    answerAll: () => calls.splice(0).forEach((c) => answer(c.id, true, 'null')),
  };
}

afterEach(() => resetShellForTests());

describe('invoke', () => {
  it('queues calls made before the bridge connects and sends them in order', async () => {
    const first = invoke('tracker_get_state');
    const second = invoke('storage_load', { key: 'stats' });
    const fake = fakeBridge();
    attachBridge(fake.bridge);
    expect(fake.calls.map((c) => c.command)).toEqual(['tracker_get_state', 'storage_load']);
    expect(fake.calls[1].args).toEqual({ key: 'stats' });
    fake.answer(fake.calls[1].id, true, '{"a":1}');
    fake.answer(fake.calls[0].id, true, 'null');
    await expect(second).resolves.toEqual({ a: 1 });
    await expect(first).resolves.toBeNull();
  });

  it('rejects with the error text the shell sends', async () => {
    const fake = fakeBridge();
    attachBridge(fake.bridge);
    const call = invoke('nope');
    fake.answer(fake.calls[0].id, false, JSON.stringify('command nope not found'));
    await expect(call).rejects.toBe('command nope not found');
  });

  it('ignores an answer for a call it does not know', async () => {
    const fake = fakeBridge();
    attachBridge(fake.bridge);
    const call = invoke('tracker_start');
    fake.answer(999, true, '1');
    fake.answer(fake.calls[0].id, true, '2');
    await expect(call).resolves.toBe(2);
  });
});

describe('listen', () => {
  it('delivers payloads to every handler of the event and stops after unlisten', async () => {
    const fake = fakeBridge();
    attachBridge(fake.bridge);
    const got: unknown[] = [];
    const p1 = listen<number>('tracker://tick', (e) => got.push(['a', e.payload]));
    const p2 = listen<number>('tracker://tick', (e) => got.push(['b', e.payload]));
    fake.answerAll();
    const [un1] = await Promise.all([p1, p2]);
    fake.fire('tracker://tick', '1');
    fake.fire('media://update', '2');
    un1();
    fake.fire('tracker://tick', '3');
    expect(got).toEqual([['a', 1], ['b', 1], ['b', 3]]);
    expect(fake.calls.map((c) => c.command)).toContain('shell:event.unlisten');
  });

  it('fails when the shell refuses the subscription', async () => {
    const fake = fakeBridge();
    attachBridge(fake.bridge);
    const p = listen('x://y', vi.fn());
    fake.answer(fake.calls[0].id, false, JSON.stringify('shell:event.listen not allowed by ACL'));
    await expect(p).rejects.toMatch(/not allowed by ACL$/);
  });

  it('keeps delivering to other handlers when one throws', async () => {
    const fake = fakeBridge();
    attachBridge(fake.bridge);
    const spy = vi.spyOn(console, 'error').mockImplementation(() => {});
    const seen: number[] = [];
    const p1 = listen('e://x', () => {
      throw new Error('boom');
    });
    const p2 = listen<number>('e://x', (e) => seen.push(e.payload));
    fake.answerAll();
    await Promise.all([p1, p2]);
    fake.fire('e://x', '7');
    expect(seen).toEqual([7]);
    spy.mockRestore();
  });
});
