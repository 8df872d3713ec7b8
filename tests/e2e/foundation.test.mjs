// The program starts, shows its window with the configured flags, serves its page from the
// embedded assets and answers the page over the script bridge.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync } from 'node:fs';
import { startProgram } from './rig/program.mjs';
import { waitFor, sleep } from './rig/wait.mjs';
import { widgetWindowId, x11 } from './rig/x11.mjs';

let program;
after(async () => program?.stop());

test('window main is frameless, on top, kept out of taskbar and pager, and not resizable', async () => {
  program = await startProgram();
  const id = await waitFor(() => widgetWindowId(), { what: 'the widget window' });
  const state = x11('xprop', ['-id', id, '_NET_WM_STATE']);
  for (const atom of ['_NET_WM_STATE_ABOVE', '_NET_WM_STATE_SKIP_TASKBAR', '_NET_WM_STATE_SKIP_PAGER'])
    assert.match(state, new RegExp(atom), `${atom} in ${state}`);
  // No frame: the Motif hints ask for no decorations.
  const motif = x11('xprop', ['-id', id, '_MOTIF_WM_HINTS']);
  const fields = motif.split('=')[1].split(',').map((s) => Number(s.trim()));
  assert.equal(fields[2], 0, `decorations in ${motif}`);
  // Not resizable: the minimum and maximum sizes are the same.
  const hints = x11('xprop', ['-id', id, 'WM_NORMAL_HINTS']);
  const min = hints.match(/minimum size: (\d+) by (\d+)/);
  const max = hints.match(/maximum size: (\d+) by (\d+)/);
  assert.ok(min && max, hints);
  assert.deepEqual(min.slice(1), max.slice(1));
});

test('the page is served from the embedded assets under the application origin', async () => {
  const page = await program.evaluate(`({
    title: document.title,
    href: location.href,
    lang: document.documentElement.lang,
    modules: [...document.querySelectorAll('script[type=module]')].map(s => s.src),
    rendered: document.getElementById('root').childElementCount > 0,
  })`);
  assert.equal(page.title, 'Corvexa 3.0');
  assert.equal(page.href, 'corvexa://app/index.html');
  assert.equal(page.lang, 'ru');
  assert.equal(page.modules.length, 1);
  assert.ok(page.rendered, 'the script rendered into #root');
  // An unknown path falls back to the page; the icon is served as a picture.
  const probe = await program.evaluate(`Promise.all([
    new Promise((resolve, reject) => {
      const f = document.createElement('iframe');
      f.style.display = 'none';
      f.onload = () => { resolve(f.contentDocument.title); f.remove(); };
      f.onerror = reject;
      f.src = '/gallery';
      document.body.appendChild(f);
    }),
    new Promise((resolve, reject) => {
      const img = new Image();
      img.onload = () => resolve(img.naturalWidth);
      img.onerror = () => reject(new Error('icon did not load'));
      img.src = '/icon.png';
    }),
  ])`);
  assert.equal(probe[0], 'Corvexa 3.0');
  assert.equal(probe[1], 512);
});

test('invoke answers unknown commands and wrong arguments with the shell\'s texts', async () => {
  const unknown = await program.invoke('tracker_get_statE');
  assert.deepEqual(unknown, { ok: false, error: 'unknown command: tracker_get_statE' });
  const wrong = await program.invoke('storage_load', { key: 5 });
  assert.equal(wrong.ok, false);
  assert.equal(wrong.error, 'invalid argument key for command storage_load: expected a string, found integer 5');
});

test('an event emitted on the native side reaches a page listener', async () => {
  await program.collect('tracker://tick');
  const ticks = await waitFor(async () => {
    const got = await program.events('tracker://tick');
    return got.length > 0 && got;
  }, { what: 'a tracker tick', timeoutMs: 8000 });
  assert.equal(typeof ticks[0].accumulatedSeconds, 'number');
});

test('a screenshot of the window is written', async () => {
  const file = await program.screenshot('foundation-window');
  assert.ok(existsSync(file));
});

test('local storage survives a restart', async () => {
  await program.evaluate(`localStorage.setItem('corvexa_e2e_probe', 'kept')`);
  // Ended at once, the way the user would: the quit commits what the web engine still holds.
  await program.invoke('app_quit').catch(() => {});
  const exit = await Promise.race([program.exited, sleep(8000).then(() => null)]);
  assert.ok(exit, 'the program ended after app_quit');
  assert.equal(exit.code, 0);
  program = await startProgram();
  assert.equal(await program.evaluate(`localStorage.getItem('corvexa_e2e_probe')`), 'kept');
});
