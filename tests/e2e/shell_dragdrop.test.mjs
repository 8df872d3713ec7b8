// Files dragged onto the window from another X client (a drag source of our own that speaks
// XDND) reach the page as the shell's drag events with their local paths; a drop never
// navigates the view.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { writeFileSync } from 'node:fs';
import { createConnection } from 'node:net';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { startProgram, widgetWindowId, waitFor, x11, sleep } from './rig.mjs';

const EVENTS = ['shell://drag-enter', 'shell://drag-over', 'shell://drag-drop', 'shell://drag-leave'];

// ---- a drag source: just enough of the X protocol, spoken over the display's socket ----

const pad4 = (n) => (4 - (n % 4)) % 4;

/** A minimal X client: a window, a selection, client messages and the target's data requests. */
class XClient {
  static async connect(display = process.env.DISPLAY) {
    const m = /^:(\d+)/.exec(display ?? '');
    if (!m) throw new Error(`cannot use DISPLAY ${display}`);
    const c = new XClient(createConnection(`/tmp/.X11-unix/X${m[1]}`));
    await c.#setup();
    return c;
  }

  constructor(socket) {
    this.socket = socket;
    this.buf = Buffer.alloc(0);
    this.seq = 0;
    this.replies = new Map();
    this.waiters = [];
    this.events = [];
    this.onSelectionRequest = null;
    socket.on('data', (d) => {
      this.buf = Buffer.concat([this.buf, d]);
      this.#pump();
    });
  }

  #setupResolve = null;
  async #setup() {
    const req = Buffer.alloc(12);
    req.write('l', 0);
    req.writeUInt16LE(11, 2);
    const setup = new Promise((r) => (this.#setupResolve = r));
    this.socket.write(req);
    await setup;
  }

  #pump() {
    for (;;) {
      if (this.#setupResolve) {
        if (this.buf.length < 8) return;
        const total = 8 + this.buf.readUInt16LE(6) * 4;
        if (this.buf.length < total) return;
        const b = this.buf.subarray(0, total);
        this.buf = this.buf.subarray(total);
        if (b[0] !== 1) throw new Error('X connection refused');
        this.idBase = b.readUInt32LE(12);
        const vendorLen = b.readUInt16LE(24);
        const formats = b[29];
        const screenAt = 40 + vendorLen + pad4(vendorLen) + formats * 8;
        this.root = b.readUInt32LE(screenAt);
        this.nextId = 1;
        const r = this.#setupResolve;
        this.#setupResolve = null;
        r();
        continue;
      }
      if (this.buf.length < 32) return;
      const type = this.buf[0];
      const total = type === 1 ? 32 + this.buf.readUInt32LE(4) * 4 : 32;
      if (this.buf.length < total) return;
      const b = Buffer.from(this.buf.subarray(0, total));
      this.buf = this.buf.subarray(total);
      const seq = b.readUInt16LE(2);
      if (type === 0 || type === 1) {
        const w = this.replies.get(seq);
        if (w) {
          this.replies.delete(seq);
          if (type === 0) w.reject(new Error(`X error ${b[1]} for request ${seq}`));
          else w.resolve(b);
        }
        continue;
      }
      this.#event(b);
    }
  }

  #event(b) {
    const code = b[0] & 0x7f;
    if (code === 30 && this.onSelectionRequest) {
      this.onSelectionRequest({
        time: b.readUInt32LE(4),
        owner: b.readUInt32LE(8),
        requestor: b.readUInt32LE(12),
        selection: b.readUInt32LE(16),
        target: b.readUInt32LE(20),
        property: b.readUInt32LE(24),
      });
      return;
    }
    const ev = { code, raw: b };
    if (code === 33) {
      ev.window = b.readUInt32LE(4);
      ev.type = b.readUInt32LE(8);
      ev.data = [0, 1, 2, 3, 4].map((i) => b.readUInt32LE(12 + i * 4));
    }
    this.events.push(ev);
    for (const w of [...this.waiters]) {
      if (w.match(ev)) {
        this.waiters.splice(this.waiters.indexOf(w), 1);
        w.resolve(ev);
      }
    }
  }

  /** Resolves with the first client message (already received or coming) that `match` accepts. */
  waitEvent(match, timeoutMs = 5000) {
    const seen = this.events.find(match);
    if (seen) return Promise.resolve(seen);
    return new Promise((resolve, reject) => {
      const w = { match, resolve };
      this.waiters.push(w);
      setTimeout(() => {
        const i = this.waiters.indexOf(w);
        if (i >= 0) {
          this.waiters.splice(i, 1);
          reject(new Error('timed out waiting for an X event'));
        }
      }, timeoutMs);
    });
  }

  #send(opcode, data1, body, wantReply = false) {
    const len = 4 + body.length;
    const req = Buffer.alloc(len + pad4(len));
    req[0] = opcode;
    req[1] = data1;
    req.writeUInt16LE(req.length / 4, 2);
    body.copy(req, 4);
    const seq = (this.seq = (this.seq + 1) & 0xffff);
    const reply = wantReply ? new Promise((resolve, reject) => this.replies.set(seq, { resolve, reject })) : null;
    this.socket.write(req);
    return reply;
  }

  newId() {
    return this.idBase | this.nextId++;
  }

  async atom(name) {
    const n = Buffer.from(name, 'latin1');
    const body = Buffer.alloc(4 + n.length);
    body.writeUInt16LE(n.length, 0);
    n.copy(body, 4);
    const r = await this.#send(16, 0, body, true);
    return r.readUInt32LE(8);
  }

  createInputOnlyWindow() {
    const id = this.newId();
    const body = Buffer.alloc(28);
    body.writeUInt32LE(id, 0);
    body.writeUInt32LE(this.root, 4);
    body.writeInt16LE(-10, 8);
    body.writeInt16LE(-10, 10);
    body.writeUInt16LE(1, 12);
    body.writeUInt16LE(1, 14);
    body.writeUInt16LE(0, 16);
    body.writeUInt16LE(2, 18); // InputOnly
    body.writeUInt32LE(0, 20); // visual: CopyFromParent
    body.writeUInt32LE(0, 24); // no attributes
    this.#send(1, 0, body);
    return id;
  }

  setSelectionOwner(owner, selection) {
    const body = Buffer.alloc(12);
    body.writeUInt32LE(owner, 0);
    body.writeUInt32LE(selection, 4);
    this.#send(22, 0, body);
  }

  changeProperty(window, property, type, format, data) {
    const body = Buffer.alloc(20 + data.length);
    body.writeUInt32LE(window, 0);
    body.writeUInt32LE(property, 4);
    body.writeUInt32LE(type, 8);
    body[12] = format;
    body.writeUInt32LE(data.length / (format / 8), 16);
    data.copy(body, 20);
    this.#send(18, 0, body);
  }

  sendEvent(destination, event32) {
    const body = Buffer.alloc(40);
    body.writeUInt32LE(destination, 0);
    body.writeUInt32LE(0, 4);
    event32.copy(body, 8);
    this.#send(25, 0, body);
  }

  clientMessage(destination, window, type, data) {
    const e = Buffer.alloc(32);
    e[0] = 33;
    e[1] = 32;
    e.writeUInt32LE(window, 4);
    e.writeUInt32LE(type, 8);
    data.forEach((v, i) => e.writeUInt32LE(v >>> 0, 12 + i * 4));
    this.sendEvent(destination, e);
  }

  selectionNotify(req, property) {
    const e = Buffer.alloc(32);
    e[0] = 31;
    e.writeUInt32LE(req.time, 4);
    e.writeUInt32LE(req.requestor, 8);
    e.writeUInt32LE(req.selection, 12);
    e.writeUInt32LE(req.target, 16);
    e.writeUInt32LE(property, 20);
    this.sendEvent(req.requestor, e);
  }

  async sync() {
    await this.#send(43, 0, Buffer.alloc(0), true); // GetInputFocus: a round trip
  }

  close() {
    this.socket.destroy();
  }
}

/**
 * Drags `uris` from a window of our own onto X window `target` at root position (x, y), and
 * drops them there unless `leave` is set. Answers the target's data requests with the list.
 */
async function xdndDrag({ target, x, y, uris, leave = false }) {
  const c = await XClient.connect();
  try {
    const names = ['XdndAware', 'XdndSelection', 'XdndEnter', 'XdndPosition', 'XdndStatus', 'XdndLeave',
      'XdndDrop', 'XdndFinished', 'XdndActionCopy', 'text/uri-list', 'TARGETS', 'ATOM'];
    const a = Object.fromEntries(await Promise.all(names.map(async (n) => [n, await c.atom(n)])));
    const source = c.createInputOnlyWindow();
    c.setSelectionOwner(source, a.XdndSelection);
    const list = Buffer.from(uris.map((u) => `${u}\r\n`).join(''), 'utf8');
    c.onSelectionRequest = (req) => {
      if (req.target === a['text/uri-list']) {
        c.changeProperty(req.requestor, req.property, a['text/uri-list'], 8, list);
        c.selectionNotify(req, req.property);
      } else if (req.target === a.TARGETS) {
        const atoms = Buffer.alloc(8);
        atoms.writeUInt32LE(a.TARGETS, 0);
        atoms.writeUInt32LE(a['text/uri-list'], 4);
        c.changeProperty(req.requestor, req.property, 4, 32, atoms);
        c.selectionNotify(req, req.property);
      } else {
        c.selectionNotify(req, 0);
      }
    };
    await c.sync();
    const isStatus = (e) => e.code === 33 && e.type === a.XdndStatus;
    c.clientMessage(target, target, a.XdndEnter, [source, 5 << 24, a['text/uri-list'], 0, 0]);
    c.clientMessage(target, target, a.XdndPosition, [source, 0, (x << 16) | y, 0, a.XdndActionCopy]);
    const status = await c.waitEvent(isStatus);
    const accepted = (status.data[1] & 1) === 1;
    // A second position: the target now sees the drag move over it.
    c.events.length = 0;
    c.clientMessage(target, target, a.XdndPosition, [source, 0, ((x + 3) << 16) | (y + 2), 0, a.XdndActionCopy]);
    await c.waitEvent(isStatus);
    if (leave) {
      c.clientMessage(target, target, a.XdndLeave, [source, 0, 0, 0, 0]);
      await c.sync();
      return { accepted };
    }
    c.clientMessage(target, target, a.XdndDrop, [source, 0, 0, 0, 0]);
    const finished = await c.waitEvent((e) => e.code === 33 && e.type === a.XdndFinished);
    return { accepted, dropped: (finished.data[1] & 1) === 1 };
  } finally {
    c.close();
  }
}

// ---- the tests ----

let program;
let target; // { id, x, y }: the widget window and its place on the screen

before(async () => {
  program = await startProgram();
  const id = await waitFor(() => widgetWindowId(), { what: 'the widget window' });
  const info = x11('xwininfo', ['-id', id]);
  const num = (label) => Number(new RegExp(`${label}:\\s+(-?\\d+)`).exec(info)[1]);
  target = { id: Number(id), x: num('Absolute upper-left X'), y: num('Absolute upper-left Y') };
  for (const e of EVENTS) await program.collect(e);
});

after(async () => program?.stop());

async function takeEvents() {
  const got = {};
  for (const e of EVENTS) got[e.slice('shell://drag-'.length)] = await program.events(e);
  await program.evaluate(`(${JSON.stringify(EVENTS)}).forEach((e) => { window.__collected[e].length = 0; })`);
  return got;
}

test('a dropped file reaches the page with its path, and the view stays where it was', async () => {
  const file = path.join(process.env.CORVEXA_TEST_TMP ?? '/tmp', 'отчёт за май.txt');
  writeFileSync(file, 'dropped');
  const result = await xdndDrag({
    target: target.id,
    x: target.x + 100,
    y: target.y + 120,
    // Only local files count: the web address travels along but is left out.
    uris: [pathToFileURL(file).href, 'https://example.com/page'],
  });
  assert.deepEqual(result, { accepted: true, dropped: true });
  const got = await waitFor(async () => {
    const ev = await takeEvents();
    return ev.drop.length > 0 && ev;
  }, { what: 'the drop event' });
  assert.deepEqual(got.enter, [{ paths: [file], position: { x: 100, y: 120 } }]);
  assert.ok(got.over.length >= 1);
  assert.deepEqual(got.over.at(-1), { position: { x: 103, y: 122 } });
  assert.deepEqual(got.drop, [{ paths: [file], position: { x: 103, y: 122 } }]);
  assert.deepEqual(got.leave, []);
  await sleep(500);
  assert.equal(await program.evaluate('location.href'), 'corvexa://app/index.html');
});

test('a drag that leaves again ends with the leave event and drops nothing', async () => {
  const file = path.join(process.env.CORVEXA_TEST_TMP ?? '/tmp', 'left.txt');
  writeFileSync(file, 'not dropped');
  const result = await xdndDrag({ target: target.id, x: target.x + 50, y: target.y + 50, uris: [pathToFileURL(file).href], leave: true });
  assert.equal(result.accepted, true);
  const got = await waitFor(async () => {
    const ev = await takeEvents();
    return ev.leave.length > 0 && ev;
  }, { what: 'the leave event' });
  assert.deepEqual(got.enter, [{ paths: [file], position: { x: 50, y: 50 } }]);
  assert.deepEqual(got.leave, [null]);
  assert.deepEqual(got.drop, []);
});
