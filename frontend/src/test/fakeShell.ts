// A stand-in for the shell client (frontend/src/lib/shell.ts) for unit tests:
//   vi.mock('../lib/shell', async () => (await import('../test/fakeShell')).shellModule);
// Commands answer from per-command handlers (null when none), events are fired by the test,
// and store files live in maps.

type Handler = (args: Record<string, unknown>) => unknown;
type EventCb = (event: { event: string; id: number; payload: unknown }) => void;

export interface Call {
  command: string;
  args: Record<string, unknown>;
}

class FakeShell {
  calls: Call[] = [];
  handlers = new Map<string, Handler>();
  listeners = new Map<string, Set<EventCb>>();
  refusedEvents = new Set<string>();
  files = new Map<string, Map<string, unknown>>();
  storeFails = false;
  permission = true;
  requestAnswer = 'granted';
  private nextEventId = 1;

  reset(): void {
    this.calls = [];
    this.handlers.clear();
    this.listeners.clear();
    this.refusedEvents.clear();
    this.files.clear();
    this.storeFails = false;
    this.permission = true;
    this.requestAnswer = 'granted';
  }

  /** Answers `command` with `fn(args)`; a thrown error or a rejected promise fails the call. */
  on(command: string, fn: Handler): void {
    this.handlers.set(command, fn);
  }

  callsOf(command: string): Call[] {
    return this.calls.filter((c) => c.command === command);
  }

  emit(event: string, payload: unknown): void {
    for (const cb of [...(this.listeners.get(event) ?? [])])
      cb({ event, id: this.nextEventId++, payload });
  }

  listening(event: string): number {
    return this.listeners.get(event)?.size ?? 0;
  }

  file(path: string): Map<string, unknown> {
    let f = this.files.get(path);
    if (!f) {
      f = new Map();
      this.files.set(path, f);
    }
    return f;
  }
}

export const fake = new FakeShell();

async function invoke<T = unknown>(
  command: string,
  args: Record<string, unknown> = {},
): Promise<T> {
  fake.calls.push({ command, args });
  const handler = fake.handlers.get(command);
  // Answers arrive asynchronously, as over the real channel.
  await Promise.resolve();
  return (handler ? await handler(args) : null) as T;
}

async function listen<T>(
  event: string,
  handler: (e: { event: string; id: number; payload: T }) => void,
) {
  fake.calls.push({ command: 'shell:event.listen', args: { event } });
  await Promise.resolve();
  if (fake.refusedEvents.has(event)) throw 'shell:event.listen not allowed by ACL';
  let set = fake.listeners.get(event);
  if (!set) {
    set = new Set();
    fake.listeners.set(event, set);
  }
  const cb = handler as EventCb;
  set.add(cb);
  return () => {
    fake.listeners.get(event)?.delete(cb);
  };
}

class FakeStore {
  constructor(readonly path: string) {}
  async get<T>(key: string): Promise<T | undefined> {
    fake.calls.push({ command: 'shell:store.get', args: { path: this.path, key } });
    if (fake.storeFails) throw 'store read failed';
    const f = fake.file(this.path);
    return (f.has(key) ? structuredClone(f.get(key)) : undefined) as T | undefined;
  }
  async set(key: string, value: unknown): Promise<void> {
    fake.calls.push({ command: 'shell:store.set', args: { path: this.path, key, value } });
    if (fake.storeFails) throw 'store write failed';
    fake.file(this.path).set(key, structuredClone(value));
  }
  async save(): Promise<void> {
    fake.calls.push({ command: 'shell:store.save', args: { path: this.path } });
    if (fake.storeFails) throw 'store save failed';
  }
}

async function loadStore(path: string, options: { autoSave?: boolean } = {}) {
  fake.calls.push({
    command: 'shell:store.load',
    args: { path, autoSave: options.autoSave ?? true },
  });
  await Promise.resolve();
  if (fake.storeFails) throw 'Parse error: store file';
  return new FakeStore(path);
}

async function isPermissionGranted(): Promise<boolean> {
  fake.calls.push({ command: 'shell:notification.is_permission_granted', args: {} });
  return fake.permission;
}

async function requestPermission(): Promise<string> {
  fake.calls.push({ command: 'shell:notification.request_permission', args: {} });
  return fake.requestAnswer;
}

async function sendNotification(options: { title: string; body: string }): Promise<void> {
  fake.calls.push({ command: 'shell:notification.notify', args: { ...options } });
}

async function onDragDropEvent() {
  return () => {};
}

export const shellModule = {
  invoke,
  listen,
  loadStore,
  isPermissionGranted,
  requestPermission,
  sendNotification,
  onDragDropEvent,
  DRAG_REGION_ATTRIBUTE: 'data-shell-drag-region',
  findDragRegion: () => null,
  installDragRegions: () => {},
  attachBridge: () => {},
  resetShellForTests: () => {},
};
