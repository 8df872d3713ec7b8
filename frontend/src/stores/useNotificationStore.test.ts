import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { fake } from '../test/fakeShell';
import type { NotificationEntry } from '../types';
import {
  DND_MIRROR_KEY,
  NOTIFICATIONS_MIRROR_KEY,
  resetNotificationStoreForTests,
  sendOsNotification,
  useNotificationStore,
} from './useNotificationStore';

vi.mock('../lib/shell', async () => (await import('../test/fakeShell')).shellModule);

const store = () => useNotificationStore.getState();
const FILE = 'notifications.json';

function entry(i: number, read = false): NotificationEntry {
  return {
    id: `n-${i}`,
    source: 'Corvexa',
    title: `t${i}`,
    body: 'b',
    createdAt: i,
    level: 'info',
    read,
  };
}

/** Lets every pending promise step run. */
async function settle() {
  for (let i = 0; i < 10; i++) await Promise.resolve();
}

beforeEach(() => {
  fake.reset();
  localStorage.clear();
  resetNotificationStoreForTests();
});
afterEach(() => vi.useRealTimers());

describe('hydrate', () => {
  it('loads the first 100 of 150 stored entries and the flag', async () => {
    fake.file(FILE).set(
      'notifications',
      Array.from({ length: 150 }, (_, i) => entry(i)),
    );
    fake.file(FILE).set('dnd', true);
    await store().hydrate();
    expect(store().notifications).toHaveLength(100);
    expect(store().notifications[0].id).toBe('n-0');
    expect(store().notifications[99].id).toBe('n-99');
    expect(store().dnd).toBe(true);
    expect(store().hydrated).toBe(true);
  });

  it('ignores stored values of the wrong type', async () => {
    fake.file(FILE).set('notifications', { a: 1 });
    fake.file(FILE).set('dnd', 'yes');
    await store().hydrate();
    expect(store()).toMatchObject({ notifications: [], dnd: false, hydrated: true });
  });

  it.each([
    ['a list and a flag', JSON.stringify([entry(1), entry(2)]), 'true', ['n-1', 'n-2'], true],
    [
      'a list of 150, cut',
      JSON.stringify(Array.from({ length: 150 }, (_, i) => entry(i))),
      null,
      100,
      false,
    ],
    ['null and an object', 'null', '{"x":1}', [], false],
    ['an object for the list', '{"0":1}', 'true', [], true],
    ['a broken list text', '[{', 'true', [], false],
    ['nothing', null, null, [], false],
  ])('falls back to the local-storage mirror: %s', async (_name, list, dnd, want, wantDnd) => {
    fake.storeFails = true;
    if (list !== null) localStorage.setItem(NOTIFICATIONS_MIRROR_KEY, list);
    if (dnd !== null) localStorage.setItem(DND_MIRROR_KEY, dnd);
    await store().hydrate();
    const got = store().notifications;
    if (typeof want === 'number') expect(got).toHaveLength(want);
    else expect(got.map((n) => n.id)).toEqual(want);
    expect(store().dnd).toBe(wantDnd);
    expect(store().hydrated).toBe(true);
  });

  it.each([
    ['the store file', false],
    ['the local-storage mirror', true],
  ])(
    'keeps the well-formed entries of %s and drops a null and broken ones',
    async (_name, fromMirror) => {
      const stored = [
        null,
        entry(1),
        { ...entry(2), title: 7 },
        'text',
        { ...entry(3), read: 'no' },
        entry(4),
      ];
      if (fromMirror) {
        fake.storeFails = true;
        localStorage.setItem(NOTIFICATIONS_MIRROR_KEY, JSON.stringify(stored));
      } else fake.file(FILE).set('notifications', stored);
      await store().hydrate();
      expect(store().notifications.map((n) => n.id)).toEqual(['n-1', 'n-4']);
    },
  );

  it.each([
    ['toggleDnd', () => store().toggleDnd()],
    ['markAllRead', () => store().markAllRead()],
    ['dismiss', () => store().dismiss('n-0')],
  ])(
    '%s while the list is loading waits for it and never saves an empty list over it',
    async (_name, change) => {
      fake.file(FILE).set('notifications', [entry(0), entry(1)]);
      const loading = store().hydrate();
      change();
      await loading;
      await settle();
      const saved = fake.callsOf('shell:store.set').filter((c) => c.args.key === 'notifications');
      expect(saved.every((c) => (c.args.value as unknown[]).length > 0)).toBe(true);
      expect(saved).not.toHaveLength(0);
      expect(fake.file(FILE).get('notifications')).toEqual(store().notifications);
      expect(store().notifications.length).toBeGreaterThan(0);
    },
  );

  it('do-not-disturb switched on while the list loads stays on, the list kept', async () => {
    fake.file(FILE).set('notifications', [entry(0)]);
    fake.file(FILE).set('dnd', false);
    const loading = store().hydrate();
    store().toggleDnd();
    await loading;
    await settle();
    expect(store()).toMatchObject({ dnd: true, hydrated: true });
    expect(fake.file(FILE).get('dnd')).toBe(true);
    expect(fake.file(FILE).get('notifications')).toEqual([entry(0)]);
  });

  it('runs once for two early notifications, so neither entry is lost', async () => {
    fake.file(FILE).set('notifications', [entry(1)]);
    const a = store().notify({ source: 'Corvexa', title: 'Система активна', body: '' });
    const b = store().notify({ source: 'Corvexa', title: 'Новый день', body: '' });
    await Promise.all([a, b]);
    expect(store().notifications.map((n) => n.title)).toEqual([
      'Новый день',
      'Система активна',
      't1',
    ]);
    expect(
      fake.callsOf('shell:store.get').filter((c) => c.args.key === 'notifications'),
    ).toHaveLength(1);
  });
});

describe('notify', () => {
  it('puts the entry first, drops the oldest past 100 and persists to both places', async () => {
    fake.file(FILE).set(
      'notifications',
      Array.from({ length: 100 }, (_, i) => entry(i)),
    );
    await store().notify({ source: 'Corvexa', title: 'new', body: 'x\ny', level: 'success' });
    await settle();
    const list = store().notifications;
    expect(list).toHaveLength(100);
    expect(list[0]).toMatchObject({
      source: 'Corvexa',
      title: 'new',
      body: 'x\ny',
      level: 'success',
      read: false,
    });
    expect(list[0].id).toMatch(/^notif-\d+-[0-9a-z]{1,5}$/);
    expect(list[99].id).toBe('n-98');
    expect((fake.file(FILE).get('notifications') as NotificationEntry[])[0].title).toBe('new');
    expect(JSON.parse(localStorage.getItem(NOTIFICATIONS_MIRROR_KEY)!)[0].title).toBe('new');
    expect(localStorage.getItem(DND_MIRROR_KEY)).toBe('false');
    expect(fake.callsOf('shell:store.save').length).toBeGreaterThan(0);
  });

  it.each([
    ['warning', false, undefined, true],
    ['error', false, undefined, true],
    ['info', false, undefined, false],
    ['success', false, undefined, false],
    ['error', true, undefined, false],
    ['error', false, true, false],
  ] as const)(
    'level %s, dnd %s, silent %s: desktop notification %s',
    async (level, dnd, silent, shown) => {
      fake.file(FILE).set('dnd', dnd);
      await store().notify({ source: 'Corvexa', title: 'T', body: 'B', level, silent });
      expect(fake.callsOf('shell:notification.notify')).toHaveLength(shown ? 1 : 0);
      expect(store().notifications[0].read).toBe(dnd);
    },
  );

  it('defaults the level to info', async () => {
    await store().notify({ source: 's', title: 't', body: 'b' });
    expect(store().notifications[0].level).toBe('info');
  });
});

describe('sendOsNotification', () => {
  it.each([
    ['granted', 'granted', true],
    ['refused, then granted on request', 'granted', false],
    ['refused twice', 'denied', false],
  ])('%s', async (name, requestAnswer, permission) => {
    fake.permission = permission;
    fake.requestAnswer = requestAnswer;
    await sendOsNotification('T', 'B');
    const shown = name !== 'refused twice';
    expect(fake.callsOf('shell:notification.notify')).toEqual(
      shown ? [{ command: 'shell:notification.notify', args: { title: 'T', body: 'B' } }] : [],
    );
    expect(fake.callsOf('shell:notification.request_permission')).toHaveLength(permission ? 0 : 1);
  });
});

describe('list operations', () => {
  async function withEntries(n: number) {
    fake.file(FILE).set(
      'notifications',
      Array.from({ length: n }, (_, i) => entry(i)),
    );
    await store().hydrate();
  }

  it('dismiss removes the entry and writes the list, also for an unknown id', async () => {
    await withEntries(3);
    store().dismiss('n-1');
    expect(store().notifications.map((n) => n.id)).toEqual(['n-0', 'n-2']);
    await settle();
    const saves = fake.callsOf('shell:store.save').length;
    store().dismiss('nope');
    await settle();
    expect(fake.callsOf('shell:store.save').length).toBe(saves + 1);
    expect(store().notifications).toHaveLength(2);
  });

  it('clearAll keeps an undo snapshot for 5,000 ms; undo restores it and drops what came between', async () => {
    await withEntries(2);
    vi.useFakeTimers();
    store().clearAll();
    expect(store().notifications).toEqual([]);
    expect(store().undoSnapshot?.map((n) => n.id)).toEqual(['n-0', 'n-1']);
    await store().notify({ source: 's', title: 'between', body: '' });
    vi.advanceTimersByTime(4_999);
    store().undoClearAll();
    expect(store().notifications.map((n) => n.id)).toEqual(['n-0', 'n-1']);
    expect(store().undoSnapshot).toBeNull();
  });

  it('after 5,000 ms the snapshot is gone and undo does nothing', async () => {
    await withEntries(2);
    vi.useFakeTimers();
    store().clearAll();
    vi.advanceTimersByTime(5_000);
    expect(store().undoSnapshot).toBeNull();
    store().undoClearAll();
    expect(store().notifications).toEqual([]);
  });

  it('a second clearAll replaces the snapshot and restarts the window', async () => {
    await withEntries(2);
    vi.useFakeTimers();
    store().clearAll();
    vi.advanceTimersByTime(4_000);
    await store().notify({ source: 's', title: 'later', body: '' });
    store().clearAll();
    vi.advanceTimersByTime(4_000);
    expect(store().undoSnapshot?.map((n) => n.title)).toEqual(['later']);
    vi.advanceTimersByTime(1_000);
    expect(store().undoSnapshot).toBeNull();
  });

  it('clearAll of an empty list touches neither the snapshot nor the file', async () => {
    await withEntries(0);
    await settle();
    const before = fake.calls.length;
    store().clearAll();
    await settle();
    expect(store().undoSnapshot).toBeNull();
    expect(fake.calls.length).toBe(before);
  });

  it('markAllRead reads every entry; toggleDnd flips the flag and keeps the read marks', async () => {
    fake.file(FILE).set('notifications', [entry(0), entry(1, true)]);
    await store().hydrate();
    store().toggleDnd();
    expect(store().dnd).toBe(true);
    expect(store().notifications.map((n) => n.read)).toEqual([false, true]);
    store().markAllRead();
    expect(store().notifications.map((n) => n.read)).toEqual([true, true]);
    await settle();
    expect(fake.file(FILE).get('dnd')).toBe(true);
    expect(localStorage.getItem(DND_MIRROR_KEY)).toBe('true');
  });

  it('a failing store file still keeps the mirror current', async () => {
    await withEntries(1);
    fake.storeFails = true;
    store().dismiss('n-0');
    await settle();
    expect(JSON.parse(localStorage.getItem(NOTIFICATIONS_MIRROR_KEY)!)).toEqual([]);
  });
});
