// The end-to-end rig: starts the real program under the harness's services with its DevTools
// port open, attaches a DevTools protocol client to its page, and drives it as a user would.
import { spawn, execFileSync } from 'node:child_process';
import { createRequire } from 'node:module';
import { createServer } from 'node:net';
import { mkdirSync, writeFileSync } from 'node:fs';
import path from 'node:path';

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
