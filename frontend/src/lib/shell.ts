// The page's one door to the desktop shell. Every store and view goes through this module;
// nothing else in the page touches the transport.
//
// The shell injects Qt's web channel script and a transport before the page's own scripts run.
// The channel connects asynchronously, so calls made before it is up are queued, never lost.

export interface ShellEvent<T> {
  event: string;
  id: number;
  payload: T;
}
export type EventHandler<T> = (event: ShellEvent<T>) => void;
export type UnlistenFn = () => void;

/**
 * The object the shell publishes on the channel under the name "corvexa". A call is written to
 * its `call` property as [id, command, argsJson]: the channel answers a method call with a
 * message of its own besides the shell's `answered`, and a property write with nothing.
 */
interface BridgeObject {
  call: [number, string, string];
  answered: { connect(cb: (id: number, ok: boolean, payloadJson: string) => void): void };
  eventFired: { connect(cb: (name: string, payloadJson: string) => void): void };
}

interface Pending {
  resolve: (value: unknown) => void;
  reject: (reason: unknown) => void;
}

type Send = (id: number, command: string, argsJson: string) => void;

let nextCallId = 1;
let nextEventId = 1;
const pending = new Map<number, Pending>();
const listeners = new Map<string, Map<number, EventHandler<unknown>>>();
let send: Send | null = null;
let queued: Array<[number, string, string]> = [];
let connecting = false;

function parsePayload(json: string): unknown {
  if (json === '') return null;
  try {
    return JSON.parse(json);
  } catch {
    return json;
  }
}

function onAnswer(id: number, ok: boolean, payloadJson: string): void {
  const call = pending.get(id);
  if (!call) return;
  pending.delete(id);
  const value = parsePayload(payloadJson);
  if (ok) call.resolve(value);
  else call.reject(value);
}

function onEvent(name: string, payloadJson: string): void {
  const handlers = listeners.get(name);
  if (!handlers || handlers.size === 0) return;
  const payload = parsePayload(payloadJson);
  // A copy: a handler may unlisten while we walk the list.
  for (const [id, handler] of [...handlers]) {
    try {
      handler({ event: name, id, payload });
    } catch (err) {
      console.error(`listener for ${name} failed`, err);
    }
  }
}

/** Attaches a connected bridge object; flushes the calls that waited for it. */
export function attachBridge(bridge: BridgeObject): void {
  bridge.answered.connect(onAnswer);
  bridge.eventFired.connect(onEvent);
  send = (id, command, argsJson) => {
    bridge.call = [id, command, argsJson];
  };
  const waiting = queued;
  queued = [];
  for (const [id, command, argsJson] of waiting) send(id, command, argsJson);
}

function connect(): void {
  if (connecting || send) return;
  const w = window as any;
  const transport = w.qt?.webChannelTransport;
  const Channel = w.QWebChannel;
  if (!transport || typeof Channel !== 'function') return;
  connecting = true;
  new Channel(transport, (channel: any) => attachBridge(channel.objects.corvexa as BridgeObject));
}

/** Calls a command of the program or of the shell; resolves with its JSON answer. */
export function invoke<T = unknown>(
  command: string,
  args: Record<string, unknown> = {},
): Promise<T> {
  const id = nextCallId++;
  let argsJson: string;
  try {
    argsJson = JSON.stringify(args ?? {});
  } catch (err) {
    return Promise.reject(String(err));
  }
  return new Promise<T>((resolve, reject) => {
    pending.set(id, { resolve: resolve as (v: unknown) => void, reject });
    if (send) send(id, command, argsJson);
    else {
      queued.push([id, command, argsJson]);
      installDragRegions();
      connect();
    }
  });
}

/**
 * Listens to a native event. The shell is asked first (its grant covers listening), so a
 * refused subscription fails here like any other call.
 */
export async function listen<T>(event: string, handler: EventHandler<T>): Promise<UnlistenFn> {
  await invoke('shell:event.listen', { event });
  const id = nextEventId++;
  let handlers = listeners.get(event);
  if (!handlers) {
    handlers = new Map();
    listeners.set(event, handlers);
  }
  handlers.set(id, handler as EventHandler<unknown>);
  return () => {
    const current = listeners.get(event);
    if (!current || !current.delete(id)) return;
    if (current.size === 0) listeners.delete(event);
    invoke('shell:event.unlisten', { event }).catch(() => {});
  };
}

// ---- Key-value store files ----

/** One store file of the shell, opened by its file name. */
export class KeyValueStore {
  constructor(
    readonly path: string,
    private readonly rid: number,
  ) {}

  /** The value kept under `key`, or undefined when the key is absent. */
  async get<T = unknown>(key: string): Promise<T | undefined> {
    const answer = await invoke<unknown>('shell:store.get', { rid: this.rid, key });
    if (!Array.isArray(answer) || answer[1] !== true) return undefined;
    return answer[0] as T;
  }

  async set(key: string, value: unknown): Promise<void> {
    await invoke('shell:store.set', { rid: this.rid, key, value });
  }

  async save(): Promise<void> {
    await invoke('shell:store.save', { rid: this.rid });
  }
}

const openStores = new Map<string, Promise<KeyValueStore>>();

/**
 * Opens a store file. Every caller of one file shares one handle, so their writes reach the
 * shell in the order they were made. A failed open is not remembered: the next caller tries
 * again (the file may have been repaired by then).
 */
export function loadStore(
  path: string,
  options: { autoSave?: boolean } = {},
): Promise<KeyValueStore> {
  const known = openStores.get(path);
  if (known) return known;
  const opening = invoke<unknown>('shell:store.load', {
    path,
    autoSave: options.autoSave ?? true,
  }).then((rid) => {
    if (typeof rid !== 'number') throw `store ${path} answered no id`;
    return new KeyValueStore(path, rid);
  });
  openStores.set(path, opening);
  opening.catch(() => {
    if (openStores.get(path) === opening) openStores.delete(path);
  });
  return opening;
}

// ---- Desktop notifications ----

export async function isPermissionGranted(): Promise<boolean> {
  return (await invoke<unknown>('shell:notification.is_permission_granted')) === true;
}

/** The shell's answer: "granted", or another word when it refuses. */
export async function requestPermission(): Promise<string> {
  return String(await invoke<unknown>('shell:notification.request_permission'));
}

export async function sendNotification(options: { title: string; body: string }): Promise<void> {
  await invoke('shell:notification.notify', { title: options.title, body: options.body });
}

// ---- Window drag-and-drop ----

export interface DropPosition {
  x: number;
  y: number;
}

/** Files dragged over the window; positions are physical pixels of the window. */
export type DragDropEvent =
  | { type: 'enter'; paths: string[]; position: DropPosition }
  | { type: 'over'; position: DropPosition }
  | { type: 'drop'; paths: string[]; position: DropPosition }
  | { type: 'leave' };

function dropPaths(payload: any): string[] {
  const paths = payload?.paths;
  return Array.isArray(paths) ? paths.filter((p): p is string => typeof p === 'string') : [];
}

function dropPosition(payload: any): DropPosition {
  const x = Number(payload?.position?.x);
  const y = Number(payload?.position?.y);
  return { x: Number.isFinite(x) ? x : 0, y: Number.isFinite(y) ? y : 0 };
}

/**
 * Hears the window's file drags. Resolves once all four events are heard; when one of them
 * is refused, the others are let go again and the promise fails.
 */
export async function onDragDropEvent(
  handler: (event: DragDropEvent) => void,
): Promise<UnlistenFn> {
  const subscriptions = await Promise.allSettled([
    listen<any>('shell://drag-enter', (e) =>
      handler({ type: 'enter', paths: dropPaths(e.payload), position: dropPosition(e.payload) }),
    ),
    listen<any>('shell://drag-over', (e) =>
      handler({ type: 'over', position: dropPosition(e.payload) }),
    ),
    listen<any>('shell://drag-drop', (e) =>
      handler({ type: 'drop', paths: dropPaths(e.payload), position: dropPosition(e.payload) }),
    ),
    listen<any>('shell://drag-leave', () => handler({ type: 'leave' })),
  ]);
  const stops: UnlistenFn[] = [];
  let failure: unknown = null;
  for (const s of subscriptions) {
    if (s.status === 'fulfilled') stops.push(s.value);
    else if (failure === null) failure = s.reason ?? 'drag-and-drop listening failed';
  }
  const stopAll = () => stops.splice(0).forEach((stop) => stop());
  if (failure !== null) {
    stopAll();
    throw failure;
  }
  return stopAll;
}

// ---- Drag-region marker ----

/**
 * An element carrying this attribute is a handle for moving the window. The nearest marked
 * element decides, so a button inside a handle opts out with the value "false".
 */
export const DRAG_REGION_ATTRIBUTE = 'data-shell-drag-region';

/** The marked element that a press on `target` belongs to, or null when none applies. */
export function findDragRegion(target: EventTarget | null): Element | null {
  let node: Node | null = target instanceof Node ? target : null;
  while (node && node.nodeType !== 1) node = node.parentNode;
  const marked = node ? (node as Element).closest(`[${DRAG_REGION_ATTRIBUTE}]`) : null;
  if (!marked || marked.getAttribute(DRAG_REGION_ATTRIBUTE) === 'false') return null;
  return marked;
}

function onDragRegionPress(event: MouseEvent): void {
  if (event.button !== 0 || !findDragRegion(event.target)) return;
  // The grant refuses the move; the request still goes to the shell, which decides.
  if (event.detail === 2) invoke('shell:window.internal_toggle_maximize').catch(() => {});
  else if (event.detail <= 1) invoke('shell:window.start_dragging').catch(() => {});
}

let dragRegionsInstalled = false;

/** Makes marked elements act as window handles; done once when the page loads. */
export function installDragRegions(): void {
  if (dragRegionsInstalled || typeof document === 'undefined') return;
  dragRegionsInstalled = true;
  document.addEventListener('mousedown', onDragRegionPress);
}

/** For tests: forget every call, listener and the bridge. */
export function resetShellForTests(): void {
  pending.clear();
  listeners.clear();
  queued = [];
  send = null;
  connecting = false;
  nextCallId = 1;
  nextEventId = 1;
  openStores.clear();
}

// Test builds of the shell (the DevTools port is open) ask for a page-global handle, so that
// end-to-end tests can reach the commands; the shipped page exposes none.
if (typeof window !== 'undefined' && (window as any).__CORVEXA_DEVTOOLS__ === true) {
  (window as any).__corvexa = { invoke, listen };
}
installDragRegions();
connect();
