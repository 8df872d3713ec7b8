import { afterEach, describe, expect, it, vi } from 'vitest';
import {
  DRAG_REGION_ATTRIBUTE,
  KeyValueStore,
  attachBridge,
  findDragRegion,
  invoke,
  isPermissionGranted,
  listen,
  loadStore,
  onDragDropEvent,
  requestPermission,
  resetShellForTests,
  sendNotification,
  type DragDropEvent,
} from './shell';

type AnswerCb = (id: number, ok: boolean, payload: string) => void;
type EventCb = (name: string, payload: string) => void;

function fakeBridge() {
  let answer: AnswerCb = () => {};
  let event: EventCb = () => {};
  const calls: Array<{ id: number; command: string; args: unknown }> = [];
  const bridge = {
    set call([id, command, argsJson]: [number, string, string]) {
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
    expect(got).toEqual([
      ['a', 1],
      ['b', 1],
      ['b', 3],
    ]);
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

describe('key-value store', () => {
  it('opens a file once, reads present and absent keys, writes and saves', async () => {
    const fake = fakeBridge();
    attachBridge(fake.bridge);
    const first = loadStore('notifications.json');
    const second = loadStore('notifications.json');
    expect(fake.calls).toHaveLength(1);
    expect(fake.calls[0]).toMatchObject({
      command: 'shell:store.load',
      args: { path: 'notifications.json', autoSave: true },
    });
    fake.answer(fake.calls[0].id, true, '7');
    const store = await first;
    expect(await second).toBe(store);

    const present = store.get('dnd');
    const absent = store.get('notifications');
    fake.answer(fake.calls[1].id, true, '[true,true]');
    fake.answer(fake.calls[2].id, true, '[null,false]');
    await expect(present).resolves.toBe(true);
    await expect(absent).resolves.toBeUndefined();
    expect(fake.calls[1].args).toEqual({ rid: 7, key: 'dnd' });

    const set = store.set('dnd', false);
    const save = store.save();
    fake.answer(fake.calls[3].id, true, 'null');
    fake.answer(fake.calls[4].id, true, 'null');
    await Promise.all([set, save]);
    expect(fake.calls.slice(3).map((c) => [c.command, c.args])).toEqual([
      ['shell:store.set', { rid: 7, key: 'dnd', value: false }],
      ['shell:store.save', { rid: 7 }],
    ]);
  });

  it('tries to open again after a failed open', async () => {
    const fake = fakeBridge();
    attachBridge(fake.bridge);
    const failed = loadStore('notifications.json');
    fake.answer(fake.calls[0].id, false, JSON.stringify('Parse error: bad file'));
    await expect(failed).rejects.toMatch(/Parse error/);
    const again = loadStore('notifications.json');
    expect(fake.calls).toHaveLength(2);
    fake.answer(fake.calls[1].id, true, '3');
    await expect(again).resolves.toBeInstanceOf(KeyValueStore);
  });
});

describe('notification feature', () => {
  it('asks, requests and shows through the shell', async () => {
    const fake = fakeBridge();
    attachBridge(fake.bridge);
    const granted = isPermissionGranted();
    const asked = requestPermission();
    const shown = sendNotification({ title: 'T', body: 'B' });
    fake.answer(fake.calls[0].id, true, 'true');
    fake.answer(fake.calls[1].id, true, '"denied"');
    fake.answer(fake.calls[2].id, true, 'null');
    await expect(granted).resolves.toBe(true);
    await expect(asked).resolves.toBe('denied');
    await shown;
    expect(fake.calls.map((c) => c.command)).toEqual([
      'shell:notification.is_permission_granted',
      'shell:notification.request_permission',
      'shell:notification.notify',
    ]);
    expect(fake.calls[2].args).toEqual({ title: 'T', body: 'B' });
  });
});

describe('window drag-and-drop', () => {
  it('turns the four shell events into typed drag events', async () => {
    const fake = fakeBridge();
    attachBridge(fake.bridge);
    const seen: DragDropEvent[] = [];
    const pending = onDragDropEvent((e) => seen.push(e));
    expect(fake.calls.map((c) => (c.args as any).event)).toEqual([
      'shell://drag-enter',
      'shell://drag-over',
      'shell://drag-drop',
      'shell://drag-leave',
    ]);
    fake.answerAll();
    const stop = await pending;
    fake.fire(
      'shell://drag-enter',
      JSON.stringify({ paths: ['/home/u/a.txt', 5], position: { x: 3, y: 4 } }),
    );
    fake.fire('shell://drag-over', JSON.stringify({ position: { x: 5, y: 6 } }));
    fake.fire(
      'shell://drag-drop',
      JSON.stringify({ paths: ['/home/u/a.txt'], position: { x: 5, y: 6 } }),
    );
    fake.fire('shell://drag-leave', 'null');
    stop();
    fake.fire('shell://drag-leave', 'null');
    expect(seen).toEqual([
      { type: 'enter', paths: ['/home/u/a.txt'], position: { x: 3, y: 4 } },
      { type: 'over', position: { x: 5, y: 6 } },
      { type: 'drop', paths: ['/home/u/a.txt'], position: { x: 5, y: 6 } },
      { type: 'leave' },
    ]);
  });

  it('fails and lets go of the granted events when one is refused', async () => {
    const fake = fakeBridge();
    attachBridge(fake.bridge);
    const handler = vi.fn();
    const pending = onDragDropEvent(handler);
    const [enter, over, drop, leave] = fake.calls.splice(0);
    fake.answer(enter.id, true, 'null');
    fake.answer(over.id, true, 'null');
    fake.answer(drop.id, false, JSON.stringify('shell:event.listen not allowed by ACL'));
    fake.answer(leave.id, true, 'null');
    await expect(pending).rejects.toMatch(/not allowed by ACL/);
    fake.fire('shell://drag-enter', JSON.stringify({ paths: [], position: { x: 0, y: 0 } }));
    expect(handler).not.toHaveBeenCalled();
    expect(fake.calls.filter((c) => c.command === 'shell:event.unlisten')).toHaveLength(3);
  });
});

describe('drag-region marker', () => {
  function press(target: Element, detail: number, button = 0) {
    target.dispatchEvent(new MouseEvent('mousedown', { bubbles: true, detail, button }));
  }

  it('asks to move on a press and to maximize on a double press, except where opted out', () => {
    const fake = fakeBridge();
    attachBridge(fake.bridge);
    document.body.innerHTML = `
      <div id="strip" ${DRAG_REGION_ATTRIBUTE}="true"><span id="label">x</span>
        <button id="collapse" ${DRAG_REGION_ATTRIBUTE}="false"><i id="icon"></i></button></div>
      <div id="plain"></div>`;
    const $ = (id: string) => document.getElementById(id)!;
    press($('label'), 1);
    press($('strip'), 2);
    press($('icon'), 1);
    press($('plain'), 1);
    press($('strip'), 1, 2);
    expect(fake.calls.map((c) => c.command)).toEqual([
      'shell:window.start_dragging',
      'shell:window.internal_toggle_maximize',
    ]);
    expect(findDragRegion($('icon'))).toBeNull();
    expect(findDragRegion($('label'))).toBe($('strip'));
    document.body.innerHTML = '';
  });
});
