// Starting the real program under the harness's services with its DevTools port open, and
// stopping it. A started program is also its page (see page.mjs). Its output and its page's
// messages go to its run log, which a failing test prints (run_log.mjs).
import { spawn } from 'node:child_process';
import { createServer } from 'node:net';
import path from 'node:path';
import { Page } from './page.mjs';
import { BIN } from './places.mjs';
import { openRunLog } from './run_log.mjs';
import { sleep, waitFor } from './wait.mjs';

/** A loopback TCP port that is free now (for the program's DevTools port). */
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

/**
 * Chromium switches for a test run: the web view's own requests go to a proxy on a closed
 * loopback port, so that whatever request interception does not answer fails on this machine
 * instead of reaching the internet.
 */
export const OFFLINE_FLAGS = '--proxy-server=127.0.0.1:9';

export class Program extends Page {
  constructor(proc, port, stderr, log) {
    super(port, log);
    this.proc = proc;
    this.stderr = stderr;
    this.exited = new Promise((resolve) => proc.on('exit', (code, signal) => resolve({ code, signal })));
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

/**
 * Starts the program; `attach` (default true) waits up to `attachMs` until its page can be
 * driven. With `offline` no web request of its page can leave the machine; `prefix` is a
 * command that ends by running the program (e.g. nsenter).
 */
export async function startProgram({ env = {}, attach = true, args = [], offline = false, prefix = [], attachMs = 30000 } = {}) {
  if (!BIN) throw new Error('CORVEXA_BIN is not set: run this test through CTest');
  if (offline) {
    const flags = [process.env.QTWEBENGINE_CHROMIUM_FLAGS, env.QTWEBENGINE_CHROMIUM_FLAGS, OFFLINE_FLAGS].filter(Boolean).join(' ');
    env = { ...env, QTWEBENGINE_CHROMIUM_FLAGS: flags };
  }
  const port = await freePort();
  const stderr = [];
  const [cmd, ...cmdArgs] = [...prefix, BIN, ...args];
  const proc = spawn(cmd, cmdArgs, {
    env: { ...process.env, QTWEBENGINE_REMOTE_DEBUGGING: `127.0.0.1:${port}`, ...env },
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  const log = openRunLog(`${path.basename(BIN)} (pid ${proc.pid}, DevTools port ${port})`);
  proc.stdout.on('data', (d) => log.chunk('stdout', d));
  proc.stderr.on('data', (d) => {
    stderr.push(d.toString());
    log.chunk('stderr', d);
  });
  proc.on('error', (err) => log.add('program', `could not be started: ${err.message}`));
  proc.on('exit', (code, signal) => log.end(`ended: code ${code}, signal ${signal}`));
  const program = new Program(proc, port, stderr, log);
  if (attach) {
    try {
      await program.attach(attachMs);
    } catch (err) {
      proc.kill('SIGKILL');
      await program.exited;
      throw new Error(`${err.message}\n--- program stderr ---\n${stderr.join('').slice(-4000)}`);
    }
  }
  return program;
}

/**
 * Starts the program for a web UI test: no web request can leave the machine, `routes` answer
 * them (see intercept), and the page is loaded again once interception is on, so that its
 * start-up requests are answered too. Resolves once the widget is drawn.
 */
export async function startWidget({ env = {}, routes = [], args = [] } = {}) {
  const program = await startProgram({ env, args, offline: true });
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
