// A desktop notification server for tests: owns org.freedesktop.Notifications on the session
// bus (DBUS_SESSION_BUS_ADDRESS) and records every Notify call. It speaks the D-Bus wire
// protocol itself over the bus's unix socket, so it needs nothing beyond Node.
//
//   const server = await startNotificationServer({ capabilities: ['body'] });
//   const n = await server.waitFor((n) => n.summary === 'Title');
//   server.close();
import { createConnection } from 'node:net';

const NAME = 'org.freedesktop.Notifications';

function socketPath(address) {
  for (const part of (address ?? '').split(';')) {
    const m = /^unix:(.*)$/.exec(part);
    if (!m) continue;
    const kv = Object.fromEntries(m[1].split(',').map((p) => p.split('=')));
    if (kv.path) return kv.path;
    if (kv.abstract) return `\0${kv.abstract}`;
  }
  throw new Error(`no unix socket in the bus address ${address}`);
}

// ---- marshalling (little endian) ----

class Writer {
  constructor() {
    this.parts = [];
    this.length = 0;
  }
  #push(buf) {
    this.parts.push(buf);
    this.length += buf.length;
  }
  align(n) {
    const pad = (n - (this.length % n)) % n;
    if (pad) this.#push(Buffer.alloc(pad));
  }
  byte(v) {
    this.#push(Buffer.from([v]));
  }
  u32(v) {
    this.align(4);
    const b = Buffer.alloc(4);
    b.writeUInt32LE(v >>> 0);
    this.#push(b);
  }
  string(s) {
    const b = Buffer.from(s, 'utf8');
    this.u32(b.length);
    this.#push(Buffer.concat([b, Buffer.alloc(1)]));
  }
  signature(s) {
    const b = Buffer.from(s, 'latin1');
    this.byte(b.length);
    this.#push(Buffer.concat([b, Buffer.alloc(1)]));
  }
  // An array whose elements `fill` writes; `elementAlign` is the alignment of the element type.
  array(elementAlign, fill) {
    this.u32(0);
    const lengthAt = this.length - 4;
    this.align(elementAlign);
    const start = this.length;
    fill();
    this.patch = this.patch ?? [];
    this.patch.push([lengthAt, this.length - start]);
  }
  bytes() {
    const out = Buffer.concat(this.parts);
    for (const [at, len] of this.patch ?? []) out.writeUInt32LE(len, at);
    return out;
  }
}

class Reader {
  constructor(buf, offset = 0) {
    this.buf = buf;
    this.pos = offset;
  }
  align(n) {
    this.pos += (n - (this.pos % n)) % n;
  }
  byte() {
    return this.buf[this.pos++];
  }
  u32() {
    this.align(4);
    const v = this.buf.readUInt32LE(this.pos);
    this.pos += 4;
    return v;
  }
  string() {
    const len = this.u32();
    const s = this.buf.toString('utf8', this.pos, this.pos + len);
    this.pos += len + 1;
    return s;
  }
  signature() {
    const len = this.byte();
    const s = this.buf.toString('latin1', this.pos, this.pos + len);
    this.pos += len + 1;
    return s;
  }
}

const FIELD = { path: 1, interface: 2, member: 3, errorName: 4, replySerial: 5, destination: 6, sender: 7, signature: 8 };
const FIELD_TYPE = { 1: 'o', 2: 's', 3: 's', 4: 's', 5: 'u', 6: 's', 7: 's', 8: 'g' };

function encodeMessage({ type, serial, fields, signature = '', body = () => {} }) {
  const bodyWriter = new Writer();
  body(bodyWriter);
  const bodyBytes = bodyWriter.bytes();
  const w = new Writer();
  w.byte(0x6c); // 'l'
  w.byte(type);
  w.byte(0);
  w.byte(1);
  w.u32(bodyBytes.length);
  w.u32(serial);
  const all = { ...fields };
  if (signature) all.signature = signature;
  w.array(8, () => {
    for (const [name, value] of Object.entries(all)) {
      if (value === undefined) continue;
      const code = FIELD[name];
      w.align(8);
      w.byte(code);
      w.signature(FIELD_TYPE[code]);
      if (FIELD_TYPE[code] === 'u') w.u32(value);
      else if (FIELD_TYPE[code] === 'g') w.signature(value);
      else w.string(value);
    }
  });
  w.align(8);
  return Buffer.concat([w.bytes(), bodyBytes]);
}

// The length of the first complete message in `buf`, or 0 when more bytes are needed.
function messageLength(buf) {
  if (buf.length < 16) return 0;
  const bodyLen = buf.readUInt32LE(4);
  const fieldsLen = buf.readUInt32LE(12);
  const headerEnd = 16 + fieldsLen;
  const total = headerEnd + ((8 - (headerEnd % 8)) % 8) + bodyLen;
  return buf.length >= total ? total : 0;
}

function decodeMessage(buf) {
  if (buf[0] !== 0x6c) throw new Error('big-endian D-Bus messages are not handled');
  const r = new Reader(buf, 12);
  const fieldsLen = r.u32();
  r.align(8);
  const end = r.pos + fieldsLen;
  const fields = {};
  while (r.pos < end) {
    r.align(8);
    const code = r.byte();
    const sig = r.signature();
    let value;
    if (sig === 'u') value = r.u32();
    else if (sig === 'g') value = r.signature();
    else if (sig === 's' || sig === 'o') value = r.string();
    else throw new Error(`header field of type ${sig}`);
    const name = Object.keys(FIELD).find((k) => FIELD[k] === code);
    if (name) fields[name] = value;
  }
  r.align(8);
  return { type: buf[1], flags: buf[2], serial: buf.readUInt32LE(8), fields, body: new Reader(buf, r.pos) };
}

// ---- the server ----

export async function startNotificationServer({ capabilities = ['body'], address = process.env.DBUS_SESSION_BUS_ADDRESS } = {}) {
  const socket = createConnection(socketPath(address));
  await new Promise((resolve, reject) => {
    socket.once('connect', resolve);
    socket.once('error', reject);
  });

  // Authentication: the kernel tells the bus who we are.
  const uid = String(process.getuid());
  socket.write(Buffer.from([0]));
  socket.write(`AUTH EXTERNAL ${Buffer.from(uid).toString('hex')}\r\n`);
  let buf = Buffer.alloc(0);
  await new Promise((resolve, reject) => {
    const onData = (d) => {
      buf = Buffer.concat([buf, d]);
      const nl = buf.indexOf('\r\n');
      if (nl < 0) return;
      const line = buf.toString('latin1', 0, nl);
      buf = buf.subarray(nl + 2);
      socket.off('data', onData);
      if (line.startsWith('OK')) resolve();
      else reject(new Error(`the bus refused us: ${line}`));
    };
    socket.on('data', onData);
  });
  socket.write('BEGIN\r\n');

  let serial = 0;
  const pendingReplies = new Map();
  const received = [];
  const waiters = [];

  const send = (msg) => {
    msg.serial = ++serial;
    socket.write(encodeMessage(msg));
    return msg.serial;
  };
  const call = (member, signature, body, { destination = 'org.freedesktop.DBus', path = '/org/freedesktop/DBus', iface = 'org.freedesktop.DBus' } = {}) =>
    new Promise((resolve, reject) => {
      const s = send({ type: 1, fields: { path, interface: iface, member, destination }, signature, body });
      pendingReplies.set(s, { resolve, reject });
    });
  const reply = (to, signature, body) =>
    send({ type: 2, fields: { replySerial: to.serial, destination: to.fields.sender }, signature, body });

  const onCall = (msg) => {
    const { member, interface: iface } = msg.fields;
    if (iface === NAME && member === 'GetCapabilities') {
      return reply(msg, 'as', (w) => w.array(4, () => capabilities.forEach((c) => w.string(c))));
    }
    if (iface === NAME && member === 'GetServerInformation') {
      return reply(msg, 'ssss', (w) => ['recorder', 'corvexa-tests', '1', '1.2'].forEach((s) => w.string(s)));
    }
    if (iface === NAME && member === 'Notify') {
      const b = msg.body;
      const n = { appName: b.string(), replacesId: b.u32(), icon: b.string(), summary: b.string(), body: b.string() };
      received.push(n);
      for (const w of [...waiters]) {
        if (w.match(n)) {
          waiters.splice(waiters.indexOf(w), 1);
          w.resolve(n);
        }
      }
      return reply(msg, 'u', (w) => w.u32(received.length));
    }
    send({
      type: 3,
      fields: { replySerial: msg.serial, destination: msg.fields.sender, errorName: 'org.freedesktop.DBus.Error.UnknownMethod' },
      signature: 's',
      body: (w) => w.string(`no method ${iface}.${member}`),
    });
  };

  socket.on('data', (d) => {
    buf = Buffer.concat([buf, d]);
    for (let len = messageLength(buf); len > 0; len = messageLength(buf)) {
      const msg = decodeMessage(buf.subarray(0, len));
      buf = buf.subarray(len);
      if (msg.type === 1) onCall(msg);
      else if (msg.type === 2 || msg.type === 3) {
        const p = pendingReplies.get(msg.fields.replySerial);
        if (!p) continue;
        pendingReplies.delete(msg.fields.replySerial);
        if (msg.type === 2) p.resolve(msg);
        else p.reject(new Error(`${msg.fields.errorName}`));
      }
    }
  });
  if (buf.length) socket.emit('data', Buffer.alloc(0));

  await call('Hello', '', undefined);
  const owned = await call('RequestName', 'su', (w) => {
    w.string(NAME);
    w.u32(4); // do not queue: fail at once when someone else has the name
  });
  const result = owned.body.u32();
  if (result !== 1) {
    socket.destroy();
    throw new Error(`could not own ${NAME} (answer ${result})`);
  }

  return {
    received,
    /** The first notification (already received or coming) that `match` accepts. */
    waitFor(match, timeoutMs = 10000) {
      const seen = received.find(match);
      if (seen) return Promise.resolve(seen);
      return new Promise((resolve, reject) => {
        const w = { match, resolve };
        waiters.push(w);
        setTimeout(() => {
          const i = waiters.indexOf(w);
          if (i < 0) return;
          waiters.splice(i, 1);
          reject(new Error(`no matching notification within ${timeoutMs} ms; got ${JSON.stringify(received)}`));
        }, timeoutMs);
      });
    },
    close() {
      socket.destroy();
    },
  };
}
