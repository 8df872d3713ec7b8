// A file drag from outside: a minimal X protocol client that acts as a drag source.
import { connect } from 'node:net';
import { pathToFileURL } from 'node:url';
import { windowGeometry } from './x11.mjs';

class XClient {
  static open(display = process.env.DISPLAY) {
    const m = /^[^:]*:(\d+)/.exec(display ?? '');
    if (!m) throw new Error(`no X display in ${display}`);
    return new Promise((resolve, reject) => {
      const sock = connect(`/tmp/.X11-unix/X${m[1]}`);
      const client = new XClient(sock);
      sock.once('error', reject);
      sock.once('connect', () => {
        // Little-endian, protocol 11.0, no authorisation (the harness's server takes local clients).
        const setup = Buffer.alloc(12);
        setup[0] = 0x6c;
        setup.writeUInt16LE(11, 2);
        sock.write(setup);
      });
      client.onSetup = (err) => (err ? reject(err) : resolve(client));
    });
  }

  constructor(sock) {
    this.sock = sock;
    this.buf = Buffer.alloc(0);
    this.seq = 0;
    this.replies = new Map();
    this.errors = [];
    this.handlers = [];
    this.ready = false;
    this.nextId = 1;
    sock.on('data', (d) => {
      this.buf = Buffer.concat([this.buf, d]);
      this.drain();
    });
  }

  drain() {
    if (!this.ready) {
      if (this.buf.length < 8) return;
      const total = 8 + 4 * this.buf.readUInt16LE(6);
      if (this.buf.length < total) return;
      const b = this.buf.subarray(0, total);
      this.buf = this.buf.subarray(total);
      if (b[0] !== 1) return this.onSetup(new Error(`the X server refused the connection: ${b.subarray(8, 8 + b[1]).toString()}`));
      this.idBase = b.readUInt32LE(12);
      const vendorLen = b.readUInt16LE(24);
      const formats = b[29];
      const screens = 40 + Math.ceil(vendorLen / 4) * 4 + 8 * formats;
      this.root = b.readUInt32LE(screens);
      this.ready = true;
      this.onSetup(null);
    }
    while (this.buf.length >= 32) {
      const type = this.buf[0];
      const total = type === 1 ? 32 + 4 * this.buf.readUInt32LE(4) : 32;
      if (this.buf.length < total) return;
      const b = Buffer.from(this.buf.subarray(0, total));
      this.buf = this.buf.subarray(total);
      const seq = b.readUInt16LE(2);
      if (type === 1 || type === 0) {
        const waiting = this.replies.get(seq);
        this.replies.delete(seq);
        if (type === 0) {
          const err = new Error(`X error ${b[1]} for request ${b[10]}`);
          if (waiting) waiting.reject(err);
          else this.errors.push(err);
        } else waiting?.resolve(b);
      } else {
        for (const h of [...this.handlers]) h(type & 0x7f, b);
      }
    }
  }

  /** Sends one request; with `reply`, resolves with the reply's bytes. */
  request(bytes, reply = false) {
    this.seq = (this.seq + 1) & 0xffff;
    this.sock.write(bytes);
    if (!reply) return Promise.resolve(null);
    return new Promise((resolve, reject) => this.replies.set(this.seq, { resolve, reject }));
  }

  static pad(n) {
    return (4 - (n % 4)) % 4;
  }

  async atom(name) {
    const n = Buffer.byteLength(name);
    const b = Buffer.alloc(8 + n + XClient.pad(n));
    b[0] = 16; // InternAtom
    b.writeUInt16LE(b.length / 4, 2);
    b.writeUInt16LE(n, 4);
    b.write(name, 8);
    return (await this.request(b, true)).readUInt32LE(8);
  }

  createInputOnlyWindow() {
    const wid = this.idBase | this.nextId++;
    const b = Buffer.alloc(32);
    b[0] = 1; // CreateWindow, depth copied from the parent
    b.writeUInt16LE(8, 2);
    b.writeUInt32LE(wid, 4);
    b.writeUInt32LE(this.root, 8);
    b.writeUInt16LE(1, 16);
    b.writeUInt16LE(1, 18);
    b.writeUInt16LE(2, 22); // InputOnly
    this.request(b);
    return wid;
  }

  setSelectionOwner(owner, selection) {
    const b = Buffer.alloc(16);
    b[0] = 22;
    b.writeUInt16LE(4, 2);
    b.writeUInt32LE(owner, 4);
    b.writeUInt32LE(selection, 8);
    return this.request(b);
  }

  changeProperty(window, property, type, format, data) {
    const n = data.length;
    const b = Buffer.alloc(24 + n + XClient.pad(n));
    b[0] = 18; // ChangeProperty, replace
    b.writeUInt16LE(b.length / 4, 2);
    b.writeUInt32LE(window, 4);
    b.writeUInt32LE(property, 8);
    b.writeUInt32LE(type, 12);
    b[16] = format;
    b.writeUInt32LE(n / (format / 8), 20);
    data.copy(b, 24);
    return this.request(b);
  }

  async getProperty(window, property) {
    const b = Buffer.alloc(24);
    b[0] = 20;
    b.writeUInt16LE(6, 2);
    b.writeUInt32LE(window, 4);
    b.writeUInt32LE(property, 8);
    b.writeUInt32LE(0, 12); // any type
    b.writeUInt32LE(0, 16);
    b.writeUInt32LE(64, 20);
    const r = await this.request(b, true);
    const format = r[1];
    const count = r.readUInt32LE(16);
    if (format === 0) return null;
    return r.subarray(32, 32 + count * (format / 8));
  }

  sendEvent(destination, event) {
    const b = Buffer.alloc(44);
    b[0] = 25; // SendEvent, no propagation, empty mask: to the window's creator
    b.writeUInt16LE(11, 2);
    b.writeUInt32LE(destination, 4);
    event.copy(b, 12);
    return this.request(b);
  }

  clientMessage(window, type, data32) {
    const e = Buffer.alloc(32);
    e[0] = 33;
    e[1] = 32;
    e.writeUInt32LE(window, 4);
    e.writeUInt32LE(type, 8);
    data32.forEach((v, i) => e.writeUInt32LE(v >>> 0, 12 + 4 * i));
    return this.sendEvent(window, e);
  }

  /** Waits for an event that `match(code, bytes)` accepts. */
  next(match, timeoutMs, what) {
    return new Promise((resolve, reject) => {
      const timer = setTimeout(() => {
        this.handlers = this.handlers.filter((h) => h !== handler);
        reject(new Error(`timed out waiting for ${what}`));
      }, timeoutMs);
      const handler = (code, b) => {
        if (!match(code, b)) return;
        clearTimeout(timer);
        this.handlers = this.handlers.filter((h) => h !== handler);
        resolve(b);
      };
      this.handlers.push(handler);
    });
  }

  /** A round trip (GetInputFocus): the server has handled every request sent before it. */
  sync() {
    const b = Buffer.alloc(4);
    b[0] = 43;
    b.writeUInt16LE(1, 2);
    return this.request(b, true);
  }

  close() {
    this.sock.destroy();
  }
}

/**
 * Drags `uris` from a window of our own onto X window `windowId` the way a file manager does
 * (the drag-and-drop protocol of X clients): it enters, moves to each root position of
 * `points` in turn (default: the window's centre), and then drops there, or leaves again with
 * `leave`. Answers the target's data requests with the list. Resolves with whether the target
 * accepted the drag and whether it took the drop.
 */
export async function xdndDrag(windowId, uris, { points = null, leave = false } = {}) {
  const target = Number(windowId);
  if (!points) {
    const g = windowGeometry(target);
    points = [{ x: g.x + Math.floor(g.width / 2), y: g.y + Math.floor(g.height / 2) }];
  }
  const x = await XClient.open();
  try {
    const names = ['XdndAware', 'XdndEnter', 'XdndPosition', 'XdndStatus', 'XdndDrop', 'XdndFinished', 'XdndLeave',
      'XdndSelection', 'XdndActionCopy', 'text/uri-list', 'TARGETS', 'ATOM'];
    const a = {};
    for (const n of names) a[n] = await x.atom(n);
    const aware = await x.getProperty(target, a.XdndAware);
    if (!aware) throw new Error(`window ${windowId} takes no drops (no XdndAware)`);
    const version = Math.min(5, aware.readUInt32LE(0));
    const source = x.createInputOnlyWindow();
    await x.setSelectionOwner(source, a.XdndSelection);
    const uriList = Buffer.from(uris.map((u) => `${u}\r\n`).join(''));

    // The target asks for the data while the drag is still over it, and again on the drop.
    x.handlers.push((code, b) => {
      if (code !== 30) return; // SelectionRequest
      const time = b.readUInt32LE(4);
      const requestor = b.readUInt32LE(12);
      const selection = b.readUInt32LE(16);
      const want = b.readUInt32LE(20);
      let property = b.readUInt32LE(24) || want;
      if (want === a.TARGETS) {
        const list = Buffer.alloc(8);
        list.writeUInt32LE(a.TARGETS, 0);
        list.writeUInt32LE(a['text/uri-list'], 4);
        x.changeProperty(requestor, property, a.ATOM, 32, list);
      } else if (want === a['text/uri-list']) {
        x.changeProperty(requestor, property, a['text/uri-list'], 8, uriList);
      } else {
        property = 0;
      }
      const e = Buffer.alloc(32);
      e[0] = 31; // SelectionNotify
      e.writeUInt32LE(time, 4);
      e.writeUInt32LE(requestor, 8);
      e.writeUInt32LE(selection, 12);
      e.writeUInt32LE(want, 16);
      e.writeUInt32LE(property, 20);
      x.sendEvent(requestor, e);
    });
    await x.sync();

    const fromTarget = (type) => (code, b) => code === 33 && b.readUInt32LE(8) === type;
    await x.clientMessage(target, a.XdndEnter, [source, version << 24, a['text/uri-list'], 0, 0]);
    let accepted = false;
    for (const point of points) {
      const status = x.next(fromTarget(a.XdndStatus), 10000, "the drop target's status");
      await x.clientMessage(target, a.XdndPosition, [source, 0, ((point.x & 0xffff) << 16) | (point.y & 0xffff), 0, a.XdndActionCopy]);
      accepted = ((await status).readUInt32LE(16) & 1) === 1;
    }
    if (leave || !accepted) {
      await x.clientMessage(target, a.XdndLeave, [source, 0, 0, 0, 0]);
      await x.sync();
      return { accepted, dropped: false };
    }
    const finished = x.next(fromTarget(a.XdndFinished), 10000, 'the end of the drop');
    await x.clientMessage(target, a.XdndDrop, [source, 0, 0, 0, 0]);
    const done = await finished;
    return { accepted, dropped: version < 5 || (done.readUInt32LE(16) & 1) === 1 };
  } finally {
    x.close();
  }
}

/** Drops local files onto an X window at its centre; resolves with whether it took them. */
export async function dropFiles(windowId, paths) {
  return (await xdndDrag(windowId, paths.map((p) => pathToFileURL(p).href))).dropped;
}
