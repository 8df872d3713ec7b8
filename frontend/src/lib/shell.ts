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

/** The object the shell publishes on the channel under the name "corvexa". */
interface BridgeObject {
  invoke(id: number, command: string, argsJson: string): void;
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
  send = (id, command, argsJson) => bridge.invoke(id, command, argsJson);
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
export function invoke<T = unknown>(command: string, args: Record<string, unknown> = {}): Promise<T> {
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

/** For tests: forget every call, listener and the bridge. */
export function resetShellForTests(): void {
  pending.clear();
  listeners.clear();
  queued = [];
  send = null;
  connecting = false;
  nextCallId = 1;
  nextEventId = 1;
}

// Test builds of the shell (the DevTools port is open) ask for a page-global handle, so that
// end-to-end tests can reach the commands; the shipped page exposes none.
if (typeof window !== 'undefined' && (window as any).__CORVEXA_DEVTOOLS__ === true) {
  (window as any).__corvexa = { invoke, listen };
}
connect();
