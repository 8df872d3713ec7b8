// One run of a program under measurement: its process, started with a data folder of its own
// and its DevTools port open, and a DevTools client on its page when one is attached.
import { spawn } from 'node:child_process';
import { mkdirSync } from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { evaluateIn } from '../../tests/e2e/rig/page.mjs';
import { freePort } from '../../tests/e2e/rig/program.mjs';
import { waitFor } from '../../tests/e2e/rig/wait.mjs';
import { endTree } from './tree.mjs';

const SOURCE_DIR = path.resolve(import.meta.dirname, '../..');
const CDP = createRequire(path.join(SOURCE_DIR, 'frontend', 'package.json'))('chrome-remote-interface');

export class Run {
  constructor(kind, bin, dataDir) {
    this.kind = kind;
    this.bin = bin;
    this.dataDir = dataDir;
  }

  async start() {
    this.port = await freePort();
    mkdirSync(this.dataDir, { recursive: true });
    this.stderr = [];
    // Both get their own data folder, kept from run to run (a warm start, as a user's is).
    const env = { ...process.env, APPDATA: this.dataDir, QTWEBENGINE_REMOTE_DEBUGGING: `127.0.0.1:${this.port}` };
    this.spawnedAt = performance.timeOrigin + performance.now();
    this.proc = spawn(this.bin, [], { env, stdio: ['ignore', 'ignore', 'pipe'] });
    this.proc.stderr.on('data', (d) => this.stderr.push(d.toString()));
    this.exited = new Promise((resolve) => this.proc.on('exit', () => resolve()));
  }

  async attach(timeoutMs = 60000) {
    const target = await waitFor(
      async () => {
        const list = await CDP.List({ host: '127.0.0.1', port: this.port });
        return list.find((t) => t.type === 'page' && t.url.startsWith('corvexa://'));
      },
      { timeoutMs, intervalMs: 50, what: `the ${this.kind}'s page target` },
    );
    this.client = await CDP({ host: '127.0.0.1', port: this.port, target });
  }

  evaluate(expression) {
    return evaluateIn(this.client, expression);
  }

  /** Milliseconds from the spawn to the page's first contentful paint. */
  async firstPaint(timeoutMs = 60000) {
    await this.attach(timeoutMs);
    const paintAt = await waitFor(
      async () => {
        const { result } = await this.client.Runtime.evaluate({
          expression:
            "(() => { const e = performance.getEntriesByName('first-contentful-paint')[0];" +
            ' return e ? [performance.timeOrigin, e.startTime] : null; })()',
          returnByValue: true,
        });
        return result.value;
      },
      { timeoutMs, intervalMs: 50, what: `the ${this.kind}'s first contentful paint` },
    );
    // The page's navigation starts at its time origin: before it is the native start-up.
    return { total: paintAt[0] + paintAt[1] - this.spawnedAt, native: paintAt[0] - this.spawnedAt, page: paintAt[1] };
  }

  async detach() {
    try {
      await this.client?.close();
    } catch {}
    this.client = null;
  }

  async stop() {
    await this.detach();
    await endTree(this.proc, this.exited);
  }
}
