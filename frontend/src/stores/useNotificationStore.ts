import { createStore } from 'zustand/vanilla';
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
export async function persistNotifications(notifications: NotificationEntry[], dnd: boolean): Promise<void> {
  try {
    localStorage.setItem(NOTIFICATIONS_MIRROR_KEY, JSON.stringify(notifications));
    localStorage.setItem(DND_MIRROR_KEY, JSON.stringify(dnd));
  } catch {
    // The mirror is a fallback only.
  }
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
    let granted = webPermission === 'default' ? await isPermissionGranted() : webPermission === 'granted';
    if (!granted) granted = (await requestPermission()) === 'granted';
    if (granted) await sendNotification({ title, body });
  } catch {
    // Nothing is shown; the in-panel entry stays.
  }
}

function newNotificationId(now: number): string {
  return `notif-${now}-${Math.random().toString(36).slice(2, 7)}`;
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
  if (Array.isArray(list)) loaded.notifications = list.slice(0, MAX_NOTIFICATIONS);
  if (typeof dnd === 'boolean') loaded.dnd = dnd;
  return loaded;
}

function readMirror(): Loaded {
  // A mirror value of another shape (null, an object) would break every view that draws the
  // list, so only a list and a boolean are taken.
  const loaded: Loaded = { notifications: [], dnd: false };
  try {
    const listText = localStorage.getItem(NOTIFICATIONS_MIRROR_KEY);
    if (listText !== null) {
      const list = JSON.parse(listText);
      if (Array.isArray(list)) loaded.notifications = list.slice(0, MAX_NOTIFICATIONS);
    }
    const dndText = localStorage.getItem(DND_MIRROR_KEY);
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

  dismiss: (id) => {
    const next = get().notifications.filter((n) => n.id !== id);
    set({ notifications: next });
    void persistNotifications(next, get().dnd);
  },

  clearAll: () => {
    const removed = get().notifications;
    if (removed.length === 0) return;
    cancelUndoTimer();
    undoTimer = setTimeout(() => {
      undoTimer = null;
      set({ undoSnapshot: null });
    }, UNDO_CLEAR_MS);
    set({ notifications: [], undoSnapshot: removed });
    void persistNotifications([], get().dnd);
  },

  undoClearAll: () => {
    const snapshot = get().undoSnapshot;
    if (snapshot === null) return;
    cancelUndoTimer();
    set({ notifications: snapshot, undoSnapshot: null });
    void persistNotifications(snapshot, get().dnd);
  },

  markAllRead: () => {
    const next = get().notifications.map((n) => (n.read ? n : { ...n, read: true }));
    set({ notifications: next });
    void persistNotifications(next, get().dnd);
  },

  toggleDnd: () => {
    const dnd = !get().dnd;
    set({ dnd });
    void persistNotifications(get().notifications, dnd);
  },
}));

/** The page's one notification list with its do-not-disturb flag. */
export const useNotificationStore = bindStore(notificationStore);

/** For tests: back to the state of a freshly loaded page. */
export function resetNotificationStoreForTests(): void {
  cancelUndoTimer();
  pendingHydration = null;
  notificationStore.setState(initialState);
}
