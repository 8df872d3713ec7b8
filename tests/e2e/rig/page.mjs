// The DevTools protocol channel to the program's page: evaluating script in it, calling the
// program's commands and collecting its events through the page's script interface, real pointer
// and keyboard input, and answering the page's web requests from fixtures. What the page says
// (its console, its uncaught errors, the engine's own log, its loads and crashes, the requests
// answered) goes to the program's run log.
import { createRequire } from 'node:module';
import { mkdirSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { SHOTS_DIR, SOURCE_DIR } from './places.mjs';
import { sleep, waitFor } from './wait.mjs';

const require = createRequire(path.join(SOURCE_DIR, 'frontend', 'package.json'));
const CDP = require('chrome-remote-interface');

/** A script expression: whether an element matches `selector`. */
export const has = (selector) => `!!document.querySelector(${JSON.stringify(selector)})`;
/** A script expression: whether the page's visible text contains `text`. */
export const shows = (text) => `document.body.innerText.includes(${JSON.stringify(text)})`;

/** The value of an expression in the page of a DevTools client; a thrown error is thrown here. */
export async function evaluateIn(client, expression) {
  const { result, exceptionDetails } = await client.Runtime.evaluate({
    expression,
    awaitPromise: true,
    returnByValue: true,
  });
  if (exceptionDetails) throw new Error(exceptionDetails.exception?.description ?? exceptionDetails.text);
  return result.value;
}

/** A console call's argument as text: a plain value as it is, an object by its preview. */
function argumentText(arg) {
  if (arg.type === 'string') return arg.value;
  if ('value' in arg) return JSON.stringify(arg.value);
  if (arg.unserializableValue) return arg.unserializableValue;
  const shown = arg.preview?.properties?.map((p) => `${p.name}: ${p.value ?? p.type}`);
  return shown && arg.subtype !== 'error' ? `${arg.description ?? arg.type} {${shown.join(', ')}}` : (arg.description ?? arg.type);
}

/** The page of the program whose DevTools port is `port`; attach() opens the channel. */
export class Page {
  /** `log`: the run log the page's messages go to (none: they are not kept). */
  constructor(port, log = null) {
    this.port = port;
    this.client = null;
    this.log = log;
  }

  /** Sends what the page says to the run log; before the domains are enabled, so that what came earlier is replayed into it. */
  async watchMessages(client) {
    const log = this.log;
    if (!log) return;
    client.Runtime.consoleAPICalled(({ type, args }) => log.add(`console.${type}`, args.map(argumentText).join(' ')));
    client.Runtime.exceptionThrown(({ exceptionDetails: d }) => {
      const where = d.url ? ` (${d.url}:${d.lineNumber + 1}:${d.columnNumber + 1})` : '';
      log.add('page error', `${d.exception?.description ?? d.text}${where}`);
    });
    client.Log.entryAdded(({ entry }) => log.add(`${entry.source}.${entry.level}`, `${entry.text}${entry.url ? ` (${entry.url})` : ''}`));
    client.Page.frameNavigated(({ frame }) => {
      if (!frame.parentId) log.add('page', `navigated to ${frame.url}`);
    });
    client.Page.loadEventFired(() => log.add('page', 'loaded'));
    client.Inspector.targetCrashed(() => log.add('page', 'its renderer crashed'));
    await client.Log.enable();
    await client.Inspector.enable().catch(() => {});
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
    await this.watchMessages(this.client);
    await this.client.Runtime.enable();
    await this.client.Page.enable();
    await waitFor(() => this.evaluate('document.readyState === "complete" && !!window.__corvexa'), {
      timeoutMs,
      what: 'the page and its script interface',
    });
    return this;
  }

  evaluate(expression) {
    return evaluateIn(this.client, expression);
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

  /**
   * Answers the page's web requests from fixtures through the DevTools protocol's Fetch domain.
   * `routes` is a list of [test(url) or RegExp, handler(url) => { status, headers, body } or
   * null]. A request that no route answers fails as if the network were gone. Every request seen
   * is kept in `page.requests`, in the order they were made, as { url, answered }.
   */
  async intercept(routes) {
    this.requests = this.requests ?? [];
    this.routes = routes;
    if (!this.intercepting) {
      this.intercepting = true;
      this.client.Fetch.requestPaused(async ({ requestId, request }) => {
        const url = request.url;
        const seen = { url, answered: false };
        this.requests.push(seen);
        // Logged as it is asked and as it is answered: a fixture may take its time.
        const n = this.requests.length;
        const asked = Date.now();
        this.log?.add('request', `#${n} ${request.method} ${url}`);
        let answer = null;
        for (const [test, handler] of this.routes) {
          const hit = typeof test === 'function' ? test(url) : test.test(url);
          if (!hit) continue;
          try {
            answer = await handler(url, request);
          } catch (err) {
            this.log?.add('request', `#${n}: its fixture failed: ${err?.message ?? err}`);
            answer = null;
          }
          if (answer) break;
        }
        seen.answered = !!answer;
        this.log?.add('request', `#${n} → ${answer ? (answer.status ?? 200) : 'failed: no fixture answers it'} after ${Date.now() - asked} ms`);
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
        } catch (err) {
          // The page went away, or gave the request up, meanwhile.
          this.log?.add('request', `#${n}: the answer was not delivered (${err.message})`);
        }
      });
    }
    await this.client.Fetch.enable({
      patterns: [
        { urlPattern: 'http://*', requestStage: 'Request' },
        { urlPattern: 'https://*', requestStage: 'Request' },
      ],
    });
  }

  /** Loads the page again (e.g. once interception is on, so that its start-up requests are seen). */
  async reload(timeoutMs = 20000) {
    await this.evaluate('window.__reloading = true');
    await this.client.Page.reload({ ignoreCache: false });
    await waitFor(
      () => this.evaluate('document.readyState === "complete" && !!window.__corvexa && !window.__reloading'),
      { timeoutMs, what: 'the reloaded page' },
    );
  }

  /** The centre of the first element matching `selector` (CSS pixels of the page), or null. */
  async centreOf(selector) {
    return this.evaluate(`(() => {
      const el = document.querySelector(${JSON.stringify(selector)});
      if (!el) return null;
      el.scrollIntoView({ block: 'nearest', inline: 'nearest' });
      const r = el.getBoundingClientRect();
      return { x: r.left + r.width / 2, y: r.top + r.height / 2, width: r.width, height: r.height };
    })()`);
  }

  /** A real pointer click (press and release) at a point of the page. */
  async clickAt(x, y) {
    await this.client.Input.dispatchMouseEvent({ type: 'mouseMoved', x, y });
    for (const type of ['mousePressed', 'mouseReleased'])
      await this.client.Input.dispatchMouseEvent({ type, x, y, button: 'left', buttons: type === 'mousePressed' ? 1 : 0, clickCount: 1 });
  }

  /** Clicks the centre of the element matching `selector` with the pointer; fails when it is not there. */
  async click(selector, { timeoutMs = 5000 } = {}) {
    const at = await waitFor(() => this.centreOf(selector), { timeoutMs, what: `the element ${selector}` });
    await this.clickAt(at.x, at.y);
  }

  /** The text of the first element matching `selector`, or null. */
  async textOf(selector) {
    return this.evaluate(`document.querySelector(${JSON.stringify(selector)})?.textContent ?? null`);
  }

  /** Waits until the page's visible text contains `text`. */
  async waitForText(text, opts = {}) {
    return waitFor(() => this.evaluate(shows(text)), {
      what: `the text ${JSON.stringify(text)}`,
      ...opts,
    });
  }

  /** Types text into the focused element, as keyboard input. */
  async typeText(text) {
    await this.client.Input.insertText({ text });
  }

  /** Presses, with the pointer, the first button whose text (trimmed) is `text`. */
  async clickText(text, { selector = 'button', timeoutMs = 5000 } = {}) {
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
  }

  /** Opens a tab of the widget by a pointer click on its button in the tab bar. */
  async openTab(id) {
    await this.click(`[data-tab="${id}"]`);
    await waitFor(() => this.evaluate(`document.querySelector('[data-tab="${id}"]')?.getAttribute('aria-pressed') === 'true'`), {
      what: `the ${id} tab`,
    });
    await sleep(400); // the view's entry motion ends
  }
}
