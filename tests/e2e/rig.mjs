// The end-to-end rig: starts the real program under the harness's services with its DevTools
// port open, attaches a DevTools protocol client to its page, and drives it as a user would.
import { spawn, execFileSync } from 'node:child_process';
import { createRequire } from 'node:module';
import { createServer, connect } from 'node:net';
import { chmodSync, existsSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { createServer as createHttpServer } from 'node:http';
import path from 'node:path';
import { deflateSync } from 'node:zlib';
import { pathToFileURL } from 'node:url';

const SOURCE_DIR = process.env.CORVEXA_SOURCE_DIR ?? path.resolve(import.meta.dirname, '../..');
const require = createRequire(path.join(SOURCE_DIR, 'frontend', 'package.json'));
const CDP = require('chrome-remote-interface');

export const BIN = process.env.CORVEXA_BIN;
export const BUILD_DIR = process.env.CORVEXA_BUILD_DIR ?? path.join(SOURCE_DIR, 'build');
export const SHOTS_DIR = path.join(BUILD_DIR, 'screenshots');

export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

export async function freePort() {
  return new Promise((resolve, reject) => {
    const srv = createServer();
    srv.unref();
    srv.on('error', reject);
    srv.listen(0, '127.0.0.1', () => {
      const { port } = srv.address();
      srv.close(() => resolve(port));
    });
  });
}

/** Polls `fn` until it returns a truthy value or `timeoutMs` passes. */
export async function waitFor(fn, { timeoutMs = 10000, intervalMs = 50, what = 'condition' } = {}) {
  const end = Date.now() + timeoutMs;
  let lastErr;
  while (Date.now() < end) {
    try {
      const v = await fn();
      if (v) return v;
    } catch (err) {
      lastErr = err;
    }
    await sleep(intervalMs);
  }
  throw new Error(`timed out waiting for ${what}${lastErr ? `: ${lastErr.message}` : ''}`);
}

/** Runs an X tool (xprop, xwininfo, xdotool) on the harness display. */
export function x11(cmd, args) {
  return execFileSync(cmd, args, { encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'] });
}

/** The X window id of the program's widget window, found by its title and class. */
export function widgetWindowId() {
  const out = x11('xdotool', ['search', '--classname', '--onlyvisible', '^corvexa$']);
  const ids = out.split('\n').filter(Boolean);
  for (const id of ids) {
    if (x11('xprop', ['-id', id, 'WM_NAME']).includes('"Corvexa"')) return id;
  }
  return null;
}

export class Program {
  constructor(proc, port, stderr) {
    this.proc = proc;
    this.port = port;
    this.stderr = stderr;
    this.client = null;
    this.exited = new Promise((resolve) => proc.on('exit', (code, signal) => resolve({ code, signal })));
  }

  async attach(timeoutMs = 30000) {
    const target = await waitFor(
      async () => {
        const list = await CDP.List({ host: '127.0.0.1', port: this.port });
        return list.find((t) => t.type === 'page' && t.url.startsWith('corvexa://app'));
      },
      { timeoutMs, what: 'the page target' },
    );
    this.client = await CDP({ host: '127.0.0.1', port: this.port, target });
    await this.client.Runtime.enable();
    await this.client.Page.enable();
    await waitFor(() => this.evaluate('document.readyState === "complete" && !!window.__corvexa'), {
      timeoutMs,
      what: 'the page and its script interface',
    });
    return this;
  }

  async evaluate(expression) {
    const { result, exceptionDetails } = await this.client.Runtime.evaluate({
      expression,
      awaitPromise: true,
      returnByValue: true,
    });
    if (exceptionDetails) throw new Error(exceptionDetails.exception?.description ?? exceptionDetails.text);
    return result.value;
  }

  /** Calls a command through the page's script interface: { ok, value } or { ok: false, error }. */
  async invoke(command, args = {}) {
    return this.evaluate(
      `window.__corvexa.invoke(${JSON.stringify(command)}, ${JSON.stringify(args)})` +
        `.then(v => ({ ok: true, value: v }), e => ({ ok: false, error: e }))`,
    );
  }

  /** Starts collecting the payloads of a native event in the page; read them with events(). */
  async collect(event) {
    const key = JSON.stringify(event);
    await this.evaluate(
      `(window.__collected = window.__collected || {}, window.__collected[${key}] = [],` +
        ` window.__corvexa.listen(${key}, e => window.__collected[${key}].push(e.payload)).then(() => true))`,
    );
  }

  async events(event) {
    return this.evaluate(`(window.__collected || {})[${JSON.stringify(event)}] || []`);
  }

  async screenshot(name) {
    mkdirSync(SHOTS_DIR, { recursive: true });
    const { data } = await this.client.Page.captureScreenshot({ format: 'png' });
    const file = path.join(SHOTS_DIR, `${name}.png`);
    writeFileSync(file, Buffer.from(data, 'base64'));
    return file;
  }

  async close() {
    try {
      await this.client?.close();
    } catch {}
    this.client = null;
  }

  /** Stops the program: asks nicely, then kills it. */
  async stop() {
    await this.close();
    if (this.proc.exitCode === null && this.proc.signalCode === null) {
      this.proc.kill('SIGTERM');
      const done = await Promise.race([this.exited, sleep(5000).then(() => null)]);
      if (!done) this.proc.kill('SIGKILL');
    }
    return this.exited;
  }
}

/** Starts the program; `attach` (default true) waits until its page can be driven. */
export async function startProgram({ env = {}, attach = true, args = [] } = {}) {
  if (!BIN) throw new Error('CORVEXA_BIN is not set: run this test through CTest');
  const port = await freePort();
  const stderr = [];
  const proc = spawn(BIN, args, {
    env: { ...process.env, QTWEBENGINE_REMOTE_DEBUGGING: `127.0.0.1:${port}`, ...env },
    stdio: ['ignore', 'ignore', 'pipe'],
  });
  proc.stderr.on('data', (d) => stderr.push(d.toString()));
  const program = new Program(proc, port, stderr);
  if (attach) {
    try {
      await program.attach();
    } catch (err) {
      proc.kill('SIGKILL');
      throw new Error(`${err.message}\n--- program stderr ---\n${stderr.join('').slice(-4000)}`);
    }
  }
  return program;
}

// ---- Shared helpers of the web UI tests ----

/** The geometry of an X window in root coordinates: { x, y, width, height }. */
export function windowGeometry(id) {
  const out = x11('xwininfo', ['-id', String(id)]);
  const num = (label) => Number(out.match(new RegExp(`${label}:\\s+(-?\\d+)`))[1]);
  return { x: num('Absolute upper-left X'), y: num('Absolute upper-left Y'), width: num('Width'), height: num('Height') };
}

/** The root window's size (the work area of the harness's openbox is the whole screen). */
export function screenSize() {
  const out = x11('xwininfo', ['-root']);
  return { width: Number(out.match(/Width:\s+(\d+)/)[1]), height: Number(out.match(/Height:\s+(\d+)/)[1]) };
}

/**
 * Chromium switches for a test run: the web view's own requests go to a proxy on a closed
 * loopback port, so that whatever request interception does not answer fails on this machine
 * instead of reaching the internet.
 */
export const OFFLINE_FLAGS = '--proxy-server=127.0.0.1:9';

/**
 * Answers the page's web requests from fixtures through the DevTools protocol's Fetch domain.
 * `routes` is a list of [test(url) or RegExp, handler(url) => { status, headers, body } or
 * null]. A request that no route answers fails as if the network were gone. Every request seen
 * is kept in `program.requests`, in the order they were made, as { url, answered }.
 */
Program.prototype.intercept = async function intercept(routes) {
  this.requests = this.requests ?? [];
  this.routes = routes;
  if (!this.intercepting) {
    this.intercepting = true;
    this.client.Fetch.requestPaused(async ({ requestId, request }) => {
      const url = request.url;
      const seen = { url, answered: false };
      this.requests.push(seen);
      let answer = null;
      for (const [test, handler] of this.routes) {
        const hit = typeof test === 'function' ? test(url) : test.test(url);
        if (!hit) continue;
        try {
          answer = await handler(url, request);
        } catch {
          answer = null;
        }
        if (answer) break;
      }
      seen.answered = !!answer;
      try {
        if (!answer) {
          await this.client.Fetch.failRequest({ requestId, errorReason: 'InternetDisconnected' });
          return;
        }
        const body = Buffer.isBuffer(answer.body) ? answer.body : Buffer.from(String(answer.body ?? ''));
        const headers = Object.entries({ 'Access-Control-Allow-Origin': '*', ...(answer.headers ?? {}) }).map(
          ([name, value]) => ({ name, value: String(value) }),
        );
        await this.client.Fetch.fulfillRequest({
          requestId,
          responseCode: answer.status ?? 200,
          responseHeaders: headers,
          body: body.toString('base64'),
        });
      } catch {
        // The page went away meanwhile.
      }
    });
  }
  await this.client.Fetch.enable({
    patterns: [
      { urlPattern: 'http://*', requestStage: 'Request' },
      { urlPattern: 'https://*', requestStage: 'Request' },
    ],
  });
};

/** Loads the page again (e.g. once interception is on, so that its start-up requests are seen). */
Program.prototype.reload = async function reload(timeoutMs = 20000) {
  await this.evaluate('window.__reloading = true');
  await this.client.Page.reload({ ignoreCache: false });
  await waitFor(
    () => this.evaluate('document.readyState === "complete" && !!window.__corvexa && !window.__reloading'),
    { timeoutMs, what: 'the reloaded page' },
  );
};

/** The centre of the first element matching `selector` (CSS pixels of the page), or null. */
Program.prototype.centreOf = async function centreOf(selector) {
  return this.evaluate(`(() => {
    const el = document.querySelector(${JSON.stringify(selector)});
    if (!el) return null;
    el.scrollIntoView({ block: 'nearest', inline: 'nearest' });
    const r = el.getBoundingClientRect();
    return { x: r.left + r.width / 2, y: r.top + r.height / 2, width: r.width, height: r.height };
  })()`);
};

/** A real pointer click (press and release) at a point of the page. */
Program.prototype.clickAt = async function clickAt(x, y) {
  await this.client.Input.dispatchMouseEvent({ type: 'mouseMoved', x, y });
  for (const type of ['mousePressed', 'mouseReleased'])
    await this.client.Input.dispatchMouseEvent({ type, x, y, button: 'left', buttons: type === 'mousePressed' ? 1 : 0, clickCount: 1 });
};

/** Clicks the centre of the element matching `selector` with the pointer; fails when it is not there. */
Program.prototype.click = async function click(selector, { timeoutMs = 5000 } = {}) {
  const at = await waitFor(() => this.centreOf(selector), { timeoutMs, what: `the element ${selector}` });
  await this.clickAt(at.x, at.y);
};

/** Waits until the page's visible text contains `text`. */
Program.prototype.waitForText = async function waitForText(text, opts = {}) {
  return waitFor(() => this.evaluate(`document.body.innerText.includes(${JSON.stringify(text)})`), {
    what: `the text ${JSON.stringify(text)}`,
    ...opts,
  });
};

/** Types text into the focused element, as keyboard input. */
Program.prototype.typeText = async function typeText(text) {
  await this.client.Input.insertText({ text });
};

/** Presses, with the pointer, the first button whose text (trimmed) is `text`. */
Program.prototype.clickText = async function clickText(text, { selector = 'button', timeoutMs = 5000 } = {}) {
  const at = await waitFor(
    () =>
      this.evaluate(`(() => {
        const el = [...document.querySelectorAll(${JSON.stringify(selector)})].find((b) => b.textContent.trim() === ${JSON.stringify(text)});
        if (!el) return null;
        el.scrollIntoView({ block: 'nearest', inline: 'nearest' });
        const r = el.getBoundingClientRect();
        return r.width > 0 ? { x: r.left + r.width / 2, y: r.top + r.height / 2 } : null;
      })()`),
    { timeoutMs, what: `the button ${JSON.stringify(text)}` },
  );
  await this.clickAt(at.x, at.y);
};

/** Opens a tab of the widget by a pointer click on its button in the tab bar. */
Program.prototype.openTab = async function openTab(id) {
  await this.click(`[data-tab="${id}"]`);
  await waitFor(() => this.evaluate(`document.querySelector('[data-tab="${id}"]')?.getAttribute('aria-pressed') === 'true'`), {
    what: `the ${id} tab`,
  });
  await sleep(400); // the view's entry motion ends
};

/**
 * Starts the program for a web UI test: no web request can leave the machine, `routes` answer
 * them (see intercept), and the page is loaded again once interception is on, so that its
 * start-up requests are answered too. Resolves once the widget is drawn.
 */
export async function startWidget({ env = {}, routes = [], args = [] } = {}) {
  const flags = [process.env.QTWEBENGINE_CHROMIUM_FLAGS, env.QTWEBENGINE_CHROMIUM_FLAGS, OFFLINE_FLAGS].filter(Boolean).join(' ');
  const program = await startProgram({ env: { ...env, QTWEBENGINE_CHROMIUM_FLAGS: flags }, args });
  try {
    await program.intercept(routes);
    await program.reload();
    await waitFor(() => program.evaluate(`!!document.querySelector('[data-testid="widget-shell"]')`), { what: 'the widget' });
  } catch (err) {
    await program.stop();
    throw new Error(`${err.message}\n--- program stderr ---\n${program.stderr.join('').slice(-4000)}`);
  }
  return program;
}

/** The program's data folder and the shell's folder under the harness's APPDATA. */
/**
 * Recording stand-ins for the desktop's openers (xdg-open and gio) in `dir`/bin: each start
 * appends its arguments, as one line, to the file `log` and opens nothing. Gives the PATH that
 * puts them first, and the lines recorded so far.
 */
export function recordingOpeners(dir, log) {
  const bin = path.join(dir, 'bin');
  mkdirSync(bin, { recursive: true });
  for (const name of ['xdg-open', 'gio']) {
    const file = path.join(bin, name);
    writeFileSync(file, `#!/bin/sh\nprintf '%s\\n' "$*" >> '${log}'\n`);
    chmodSync(file, 0o755);
  }
  return {
    PATH: `${bin}:${process.env.PATH}`,
    opened: () => (existsSync(log) ? readFileSync(log, 'utf8').split('\n').filter(Boolean) : []),
  };
}

/** A web server of another origin: answers every request with a small page and counts them. */
export async function startOutsideServer() {
  let requests = 0;
  const server = createHttpServer((req, res) => {
    requests += 1;
    res.setHeader('content-type', 'text/html');
    res.end('<!doctype html><title>outside</title><p>outside</p>');
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return { origin: `http://127.0.0.1:${server.address().port}`, requests: () => requests, close: () => server.close() };
}

export const dataFolder = () => path.join(process.env.APPDATA, 'Corvexa');
export const shellFolder = () => path.join(process.env.APPDATA, 'com.brindlecove.app');

// ---- Fixtures ----

const CRC_TABLE = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});
function crc32(buf) {
  let c = 0xffffffff;
  for (const b of buf) c = CRC_TABLE[(c ^ b) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

/** A PNG picture of one colour, `width` × `height`, colour [r, g, b, a]. */
export function solidPng(width, height, [r, g, b, a = 255]) {
  const chunk = (type, data) => {
    const len = Buffer.alloc(4);
    len.writeUInt32BE(data.length);
    const body = Buffer.concat([Buffer.from(type), data]);
    const crc = Buffer.alloc(4);
    crc.writeUInt32BE(crc32(body));
    return Buffer.concat([len, body, crc]);
  };
  const ihdr = Buffer.alloc(13);
  ihdr.writeUInt32BE(width, 0);
  ihdr.writeUInt32BE(height, 4);
  ihdr[8] = 8; // bit depth
  ihdr[9] = 6; // RGBA
  const row = Buffer.concat([Buffer.from([0]), Buffer.from(Array(width).fill([r, g, b, a]).flat())]);
  const raw = Buffer.concat(Array(height).fill(row));
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk('IHDR', ihdr),
    chunk('IDAT', deflateSync(raw)),
    chunk('IEND', Buffer.alloc(0)),
  ]);
}

/** A JSON answer for intercept. */
export const jsonAnswer = (value, status = 200) => ({ status, headers: { 'Content-Type': 'application/json' }, body: JSON.stringify(value) });

/**
 * A recorded-style answer of the forecast service: hourly series from the city's midnight
 * (`hours` entries) with the temperature i - 20 (plus a fraction) at index i, so that each
 * column tells which hour it shows, and seven days. `offsetSeconds` is the city's offset to UTC.
 */
export function forecastAnswer({ offsetSeconds = 0, hours = 48, code = 0 } = {}) {
  const cityNow = new Date(Date.now() + offsetSeconds * 1000);
  const midnight = Date.UTC(cityNow.getUTCFullYear(), cityNow.getUTCMonth(), cityNow.getUTCDate());
  const iso = (ms) => new Date(ms).toISOString().slice(0, 16);
  return {
    latitude: 55.75,
    longitude: 37.625,
    utc_offset_seconds: offsetSeconds,
    timezone: 'Fixture/Zone',
    current: { temperature_2m: 7.6, relative_humidity_2m: 71, weather_code: code, wind_speed_10m: 4.44 },
    hourly: {
      time: Array.from({ length: hours }, (_, i) => iso(midnight + i * 3600000)),
      temperature_2m: Array.from({ length: hours }, (_, i) => i - 20 + 0.2),
      weather_code: Array.from({ length: hours }, () => code),
    },
    daily: {
      time: Array.from({ length: 7 }, (_, i) => iso(midnight + i * 86400000).slice(0, 10)),
      weather_code: [0, 61, 3, 71, 80, 2, 95],
      temperature_2m_min: [-5.4, 8, 1, 2, 3, 4, 5],
      temperature_2m_max: [3.4, 9, 11, 12, 13, 14, 15],
      precipitation_sum: [0, 0.2, 0.25, 1.25, 11, 0, 7.2],
    },
  };
}

/** The hour of the city's clock now, for an offset to UTC in seconds. */
export const cityHour = (offsetSeconds) => new Date(Date.now() + offsetSeconds * 1000).getUTCHours();

// ---- A real media player ----

/** Writes a tagged tone of `seconds` to `file` with sox (Ogg Vorbis comments for the tags). */
export function toneFile(file, { title, artist, seconds = 30, frequency = 440 } = {}) {
  const tags = [];
  if (title !== undefined) tags.push('--add-comment', `TITLE=${title}`);
  if (artist !== undefined) tags.push('--add-comment', `ARTIST=${artist}`);
  execFileSync('sox', ['-n', '-r', '44100', '-c', '2', ...tags, file, 'synth', String(seconds), 'sine', String(frequency)], {
    stdio: ['ignore', 'ignore', 'pipe'],
  });
  return file;
}

/** What playerctl says about a player (`status`, `position`, `metadata title` …), or null. */
export function playerctl(player, ...args) {
  try {
    return execFileSync('playerctl', ['-p', player, ...args], { encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'] }).trim();
  } catch {
    return null;
  }
}

export const MPRIS_SCRIPT = '/usr/lib/mpv-mpris/mpris.so';

/**
 * Starts mpv on the harness's sound server with its MPRIS script, playing `files`, and waits
 * until it reports Playing on the session bus. Stop it with `player.stop()` (by its pid).
 */
export async function startPlayer(files, { args = [] } = {}) {
  const proc = spawn('mpv', ['--no-config', '--no-video', '--ao=pulse', `--script=${MPRIS_SCRIPT}`, '--really-quiet', ...args, ...files], {
    stdio: ['ignore', 'ignore', 'pipe'],
  });
  const stderr = [];
  proc.stderr.on('data', (d) => stderr.push(d.toString()));
  const exited = new Promise((resolve) => proc.on('exit', resolve));
  const player = {
    proc,
    async stop() {
      if (proc.exitCode !== null || proc.signalCode !== null) return;
      proc.kill('SIGTERM');
      if (!(await Promise.race([exited.then(() => true), sleep(3000)]))) proc.kill('SIGKILL');
    },
  };
  try {
    await waitFor(() => playerctl('mpv', 'status') === 'Playing', { what: 'mpv playing', timeoutMs: 10000 });
  } catch (err) {
    await player.stop();
    throw new Error(`${err.message}\n--- mpv stderr ---\n${stderr.join('').slice(-2000)}`);
  }
  return player;
}

/** The sound server's playback streams, each as { index, mute, volumePercent, props }. */
export function sinkInputs() {
  const out = execFileSync('pactl', ['list', 'sink-inputs'], { encoding: 'utf8' });
  return out
    .split(/^Sink Input #/m)
    .slice(1)
    .map((block) => ({
      index: Number(block.split('\n')[0]),
      mute: /^\s*Mute: yes/m.test(block),
      volumePercent: Number((block.match(/^\s*Volume:.*?(\d+)%/m) ?? [])[1]),
      props: Object.fromEntries([...block.matchAll(/^\s*([\w.]+) = "(.*)"$/gm)].map((m) => [m[1], m[2]])),
    }));
}

// ---- A file drag from outside: a minimal X protocol client that acts as a drag source ----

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

  close() {
    this.sock.destroy();
  }
}

/**
 * Drops local files onto an X window the way a file manager does (the drag-and-drop protocol
 * of X clients), at the root position `at` (default: the window's centre). Resolves with
 * whether the target accepted the drop.
 */
export async function dropFiles(windowId, paths, at = null) {
  const target = Number(windowId);
  const geometry = windowGeometry(target);
  const point = at ?? { x: geometry.x + Math.floor(geometry.width / 2), y: geometry.y + Math.floor(geometry.height / 2) };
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
    const uriList = Buffer.from(paths.map((p) => pathToFileURL(p).href + '\r\n').join(''));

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

    const fromTarget = (type) => (code, b) => code === 33 && b.readUInt32LE(8) === type;
    await x.clientMessage(target, a.XdndEnter, [source, version << 24, a['text/uri-list'], 0, 0]);
    const status = x.next(fromTarget(a.XdndStatus), 10000, 'the drop target\'s status');
    await x.clientMessage(target, a.XdndPosition, [source, 0, ((point.x & 0xffff) << 16) | (point.y & 0xffff), 0, a.XdndActionCopy]);
    const accepted = ((await status).readUInt32LE(16) & 1) === 1;
    if (!accepted) {
      await x.clientMessage(target, a.XdndLeave, [source, 0, 0, 0, 0]);
      return false;
    }
    const finished = x.next(fromTarget(a.XdndFinished), 10000, 'the end of the drop');
    await x.clientMessage(target, a.XdndDrop, [source, 0, 0, 0, 0]);
    const done = await finished;
    return version < 5 || (done.readUInt32LE(16) & 1) === 1;
  } finally {
    x.close();
  }
}
