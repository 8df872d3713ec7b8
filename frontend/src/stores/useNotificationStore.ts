import { createStore } from 'zustand/vanilla';
import { hasFields, readText, wellFormed, writeJson } from '../lib/localStore';
import { isPermissionGranted, loadStore, requestPermission, sendNotification } from '../lib/shell';
import type { NotificationEntry, NotifyInput } from '../types';
import { bindStore } from './bindStore';

export const MAX_NOTIFICATIONS = 100;
export const NOTIFICATIONS_STORE_FILE = 'notifications.json';
export const NOTIFICATIONS_MIRROR_KEY = 'corvex_notifications_v3';
export const DND_MIRROR_KEY = 'corvex_dnd_v3';
export const UNDO_CLEAR_MS = 5_000;

export interface NotificationState {
  /** Newest first, at most `MAX_NOTIFICATIONS`. */
  notifications: NotificationEntry[];
  dnd: boolean;
  hydrated: boolean;
  /** The list taken away by the last `clearAll`, while it can still be brought back. */
  undoSnapshot: NotificationEntry[] | null;
  hydrate: () => Promise<void>;
  notify: (input: NotifyInput) => Promise<void>;
  dismiss: (id: string) => void;
  clearAll: () => void;
  undoClearAll: () => void;
  markAllRead: () => void;
  toggleDnd: () => void;
}

/** Writes the list and the flag to the local-storage mirror and to the store file; never fails. */
export async function persistNotifications(
  notifications: NotificationEntry[],
  dnd: boolean,
): Promise<void> {
  // The mirror is a fallback only: a refused first write skips the second.
  if (writeJson(NOTIFICATIONS_MIRROR_KEY, notifications)) writeJson(DND_MIRROR_KEY, dnd);
  try {
    const store = await loadStore(NOTIFICATIONS_STORE_FILE, { autoSave: true });
    await store.set('notifications', notifications);
    await store.set('dnd', dnd);
    await store.save();
  } catch {
    // The mirror still holds the list.
  }
}

/** Shows a desktop notification when permission is (or becomes) granted; never fails. */
export async function sendOsNotification(title: string, body: string): Promise<void> {
  try {
    const webPermission = typeof Notification === 'undefined' ? 'default' : Notification.permission;
    let granted =
      webPermission === 'default' ? await isPermissionGranted() : webPermission === 'granted';
    if (!granted) granted = (await requestPermission()) === 'granted';
    if (granted) await sendNotification({ title, body });
  } catch {
    // Nothing is shown; the in-panel entry stays.
  }
}

function newNotificationId(now: number): string {
  return `notif-${now}-${Math.random().toString(36).slice(2, 7)}`;
}

/** An entry every view can draw: a record with each field of its kind. */
export function isNotificationEntry(value: unknown): value is NotificationEntry {
  return hasFields(value, {
    id: 'string',
    source: 'string',
    title: 'string',
    body: 'string',
    createdAt: 'number',
    level: 'string',
    read: 'boolean',
  });
}

/** The well-formed entries of a stored list, the first `MAX_NOTIFICATIONS` of them. */
function storedList(value: unknown): NotificationEntry[] {
  return wellFormed(value, isNotificationEntry).slice(0, MAX_NOTIFICATIONS);
}

interface Loaded {
  notifications: NotificationEntry[];
  dnd: boolean;
}

async function readStoreFile(): Promise<Loaded> {
  const loaded: Loaded = { notifications: [], dnd: false };
  const store = await loadStore(NOTIFICATIONS_STORE_FILE, { autoSave: true });
  const list = await store.get('notifications');
  const dnd = await store.get('dnd');
  loaded.notifications = storedList(list);
  if (typeof dnd === 'boolean') loaded.dnd = dnd;
  return loaded;
}

function readMirror(): Loaded {
  // A mirror value of another shape (null, an object, a list holding a null) would break every
  // view that draws the list, so only well-formed entries and a boolean are taken.
  const loaded: Loaded = { notifications: [], dnd: false };
  try {
    const listText = readText(NOTIFICATIONS_MIRROR_KEY);
    if (listText !== null) loaded.notifications = storedList(JSON.parse(listText));
    const dndText = readText(DND_MIRROR_KEY);
    if (dndText !== null) {
      const dnd = JSON.parse(dndText);
      if (typeof dnd === 'boolean') loaded.dnd = dnd;
    }
  } catch {
    // What was taken so far stands.
  }
  return loaded;
}

let undoTimer: ReturnType<typeof setTimeout> | null = null;
// Two early notifications ("Система активна" and "Новый день" at the first start of a day)
// must not each load the file: the later load would throw away the entry of the earlier one.
let pendingHydration: Promise<void> | null = null;

function cancelUndoTimer(): void {
  if (undoTimer !== null) clearTimeout(undoTimer);
  undoTimer = null;
}

const initialState = { notifications: [], dnd: false, hydrated: false, undoSnapshot: null };

const notificationStore = createStore<NotificationState>()((set, get) => ({
  ...initialState,

  hydrate: () => {
    if (get().hydrated) return Promise.resolve();
    if (pendingHydration) return pendingHydration;
    const running = (async () => {
      let loaded: Loaded;
      try {
        loaded = await readStoreFile();
      } catch {
        loaded = readMirror();
      }
      set({ notifications: loaded.notifications, dnd: loaded.dnd, hydrated: true });
    })();
    pendingHydration = running;
    running.finally(() => {
      if (pendingHydration === running) pendingHydration = null;
    });
    return running;
  },

  notify: async (input) => {
    if (!get().hydrated) await get().hydrate();
    const { dnd, notifications } = get();
    const createdAt = Date.now();
    const level = input.level ?? 'info';
    const entry: NotificationEntry = {
      id: newNotificationId(createdAt),
      source: input.source,
      title: input.title,
      body: input.body,
      createdAt,
      level,
      read: dnd,
    };
    const next = [entry, ...notifications].slice(0, MAX_NOTIFICATIONS);
    set({ notifications: next });
    void persistNotifications(next, dnd);
    if (!dnd && !input.silent && (level === 'warning' || level === 'error')) {
      await sendOsNotification(input.title, input.body);
    }
  },

  dismiss: (id) =>
    whenLoaded(() => {
      const next = get().notifications.filter((n) => n.id !== id);
      set({ notifications: next });
      void persistNotifications(next, get().dnd);
    }),

  clearAll: () =>
    whenLoaded(() => {
      const removed = get().notifications;
      if (removed.length === 0) return;
      cancelUndoTimer();
      undoTimer = setTimeout(() => {
        undoTimer = null;
        set({ undoSnapshot: null });
      }, UNDO_CLEAR_MS);
      set({ notifications: [], undoSnapshot: removed });
      void persistNotifications([], get().dnd);
    }),

  undoClearAll: () =>
    whenLoaded(() => {
      const snapshot = get().undoSnapshot;
      if (snapshot === null) return;
      cancelUndoTimer();
      set({ notifications: snapshot, undoSnapshot: null });
      void persistNotifications(snapshot, get().dnd);
    }),

  markAllRead: () =>
    whenLoaded(() => {
      const next = get().notifications.map((n) => (n.read ? n : { ...n, read: true }));
      set({ notifications: next });
      void persistNotifications(next, get().dnd);
    }),

  toggleDnd: () =>
    whenLoaded(() => {
      const dnd = !get().dnd;
      set({ dnd });
      void persistNotifications(get().notifications, dnd);
    }),
}));

// Every change is saved whole, so a change made while the list is still loading would save the
// empty list over the stored one (and the load would then undo the change): such a change waits
// for the load, as `notify` does.
function whenLoaded(change: () => void): void {
  const { hydrated, hydrate } = notificationStore.getState();
  if (hydrated) change();
  else void hydrate().then(change);
}

/** The page's one notification list with its do-not-disturb flag. */
export const useNotificationStore = bindStore(notificationStore);

/** For tests: back to the state of a freshly loaded page. */
export function resetNotificationStoreForTests(): void {
  cancelUndoTimer();
  pendingHydration = null;
  notificationStore.setState(initialState);
}
