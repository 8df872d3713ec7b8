// The page as an attacker's canvas: text that comes from outside the program (a player's track
// tags, the foreground window's title and program name, the notification list's store file,
// shelf items from the form and from local storage) carries markup and script. The running
// program shows it as text, builds no element from it and runs none of it, and nothing the
// page itself is made to do afterwards (assign its address, submit a form, a refresh tag)
// takes the main frame away from the application's origin.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, mkdirSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { startNotificationServer } from '../harness/notification_server.mjs';
import { startWidget } from './rig/program.mjs';
import { BUILD_DIR, shellFolder } from './rig/places.mjs';
import { sleep, waitFor } from './rig/wait.mjs';
import { startNamedWindow, x11 } from './rig/x11.mjs';
import { startPlayer, toneFile } from './rig/player.mjs';
import { startOutsideServer } from './rig/web.mjs';
import { recordingOpeners } from './rig/openers.mjs';

const TMP = process.env.CORVEXA_TEST_TMP;
const TEST_WINDOW = path.join(BUILD_DIR, 'tests', 'integration', 'tracker', 'corvexa_test_window');
const APP_URL = 'corvexa://app/index.html';

// Every payload sets the same marker, to a value naming where it came from.
const TITLE = `<img src=x onerror="window.__pwned='title'">`;
const ARTIST = `<script>window.__pwned='artist'</script><svg onload="window.__pwned='artist-svg'"></svg>`;
const NOTE_SOURCE = `<b onmouseover="window.__pwned='source'">Чужой</b>`;
const NOTE_TITLE = `<iframe src="javascript:window.parent.__pwned='note-title'"></iframe>`;
const NOTE_BODY = `Тело & <img src=x onerror="window.__pwned='note-body'"> <a href="javascript:window.__pwned='note-link'">ссылка</a>`;
// Objects shaped like the view library's elements, as a store file can hold them.
const VNODE_IMG = { type: 'img', props: { src: 'x', onerror: "window.__pwned='vnode'" } };
const VNODE_HTML = { type: 'div', props: { dangerouslySetInnerHTML: { __html: `<img src=x onerror="window.__pwned='vnode-html'">` } }, constructor: null };
const SHELF_NAME = `<img src=x onerror="window.__pwned='shelf-name'">`;
const SHELF_TARGET = `javascript:window.__pwned='shelf-target'`;
const SITE_ADDRESS = `javascript:window.__pwned='site'`;
const STORED_NAME = `<svg onload="window.__pwned='stored-name'">`;
const STORED_TARGET = `javascript:window.__pwned='stored-target'`;
const WINDOW_TITLE = `<img src=x onerror="window.__pwned='window-title'"> — Документ`;
// A program file name cannot hold a slash; everything else is fair.
const WINDOW_APP = `<svg onload=window.__pwned=7>`;

let program;
let player;
let notifications;
let testWindow;
let outside; // a web server of another origin, counting the requests it gets
let openers; // the desktop's openers, recording instead of opening

// Elements and attributes that markup taken as markup would have made; the page's own
// elements carry their handlers as properties, never as attributes.
const INJECTED = [
  '[onerror]', '[onload]', '[onmouseover]', '[onclick]', 'img[src="x"]', 'iframe', 'object', 'embed',
  'form', 'meta[http-equiv]', 'a[href^="javascript:" i]', 'svg[onload]', 'b',
].join(',');

async function assertNothingRan(where) {
  assert.equal(await program.evaluate('typeof window.__pwned'), 'undefined', `a payload ran (${where})`);
  const injected = await program.evaluate(`[...document.querySelectorAll(${JSON.stringify(INJECTED)})].map((e) => e.outerHTML.slice(0, 120))`);
  assert.deepEqual(injected, [], `elements made from outside text (${where})`);
  assert.equal(await program.evaluate(`document.querySelectorAll('script:not([src])').length`), inlineScripts, `a script element appeared (${where})`);
  assert.equal(await program.evaluate('location.href'), APP_URL);
}
let inlineScripts = 0;

const opened = () => openers.opened();

/** The notification list's store file as a foreign program could have left it. */
function hostileNotificationStore() {
  mkdirSync(shellFolder(), { recursive: true });
  const at = Date.now() - 60_000;
  const entry = (id, fields) => ({ id, source: 'Corvexa', title: 'Запись', body: '', level: 'info', createdAt: at, read: false, ...fields });
  const list = [
    entry('notif-1-hostl', { source: NOTE_SOURCE, title: NOTE_TITLE, body: NOTE_BODY }),
    entry('notif-2-vnode', { title: 'Объект вместо текста', body: VNODE_IMG }),
    entry('notif-3-vnhtm', { title: VNODE_HTML, body: VNODE_HTML }),
  ];
  writeFileSync(path.join(shellFolder(), 'notifications.json'), JSON.stringify({ notifications: list, dnd: false }));
}

/** Starts the test window under a hostile program name with a hostile title; resolves with its X id. */
async function startTestWindow() {
  const { proc, id } = await startNamedWindow(TEST_WINDOW, path.join(TMP, 'apps'), WINDOW_APP, WINDOW_TITLE);
  testWindow = proc;
  return id;
}

before(async () => {
  assert.ok(existsSync(TEST_WINDOW), `${TEST_WINDOW} is built with the tracker's integration tests`);
  outside = await startOutsideServer();
  notifications = await startNotificationServer({ capabilities: ['body', 'body-markup'] });
  hostileNotificationStore();
  const file = toneFile(path.join(TMP, 'hostile.ogg'), { title: TITLE, artist: ARTIST, seconds: 60 });
  player = await startPlayer([file]);
  openers = recordingOpeners(TMP, path.join(TMP, 'opened.log'));
  program = await startWidget({ env: { PATH: openers.PATH } });
  // Shelf items as local storage can hold them, seen by the page from its start.
  const stored = [
    { id: 'shelf-h1', name: STORED_NAME, type: 'url', path: STORED_TARGET, icon: "javascript:window.__pwned='stored-icon'", addedAt: 1 },
    { id: 'shelf-h2', name: 'Данные', type: 'file', path: 'file:///etc/hostname', icon: "data:text/html,<script>window.__pwned='data-icon'</script>", addedAt: 2 },
    { id: 'shelf-h3', name: VNODE_IMG, type: 'file', path: '/tmp/x', icon: '', addedAt: 3 },
  ];
  await program.evaluate(`localStorage.setItem('corvexa_shelf_v5', ${JSON.stringify(JSON.stringify(stored))})`);
  await program.reload();
  await waitFor(() => program.evaluate(`!!document.querySelector('[data-testid="widget-shell"]')`), { what: 'the widget' });
  inlineScripts = await program.evaluate(`document.querySelectorAll('script:not([src])').length`);
});

after(async () => {
  await program?.stop();
  await player?.stop();
  if (testWindow && testWindow.exitCode === null) testWindow.kill('SIGTERM');
  notifications?.close();
  outside?.close();
});

test('a player\'s title and artist with markup are shown as their literal text', async () => {
  await program.openTab('player');
  await waitFor(async () => (await program.textOf('[data-testid="player-title"]')) === TITLE, {
    what: async () => `the title (${await program.textOf('[data-testid="player-title"]')})`,
    timeoutMs: 10000,
  });
  assert.equal(await program.textOf('[data-testid="player-artist"]'), ARTIST);
  assert.equal(await program.evaluate(`document.querySelector('[data-testid="player-title"]').title`), TITLE);
  assert.equal(await program.evaluate(`document.querySelector('[data-testid="player-title"]').childElementCount`), 0);
  assert.equal(await program.evaluate(`document.querySelector('[data-testid="player-artist"]').childElementCount`), 0);
  // The pointer over the texts and a click on them trigger nothing either.
  await program.click('[data-testid="player-title"]');
  await program.click('[data-testid="player-artist"]');
  await sleep(300);
  await assertNothingRan('player');
  await program.screenshot('hostile-player');
});

test('notifications with markup or element-shaped objects in the store file are shown as text or not at all', async () => {
  await program.openTab('notifications');
  const entries = () =>
    program.evaluate(`[...document.querySelectorAll('[data-testid="notification"]')].map((n) => ({
      head: n.firstElementChild.firstElementChild.textContent,
      title: n.children[1].textContent,
      body: n.querySelector('[data-testid="notification-body"]').textContent,
      elements: n.querySelector('[data-testid="notification-body"]').childElementCount + n.children[1].childElementCount,
    }))`);
  const hostile = await waitFor(async () => (await entries()).find((e) => e.body === NOTE_BODY), {
    what: 'the hostile entry drawn',
  });
  assert.equal(hostile.title, NOTE_TITLE);
  assert.ok(hostile.head.startsWith(`${NOTE_SOURCE} · `), hostile.head);
  assert.equal(hostile.elements, 0);
  // Entries whose texts are element-shaped objects are dropped when the list is read; the
  // rest of the list stays, and nothing draws an element.
  const shown = await entries();
  assert.ok(!shown.some((e) => e.title === 'Объект вместо текста'), JSON.stringify(shown));
  assert.ok(shown.every((e) => e.elements === 0), JSON.stringify(shown));
  // Opened in full, the body is still the same text.
  await program.evaluate(`[...document.querySelectorAll('[data-testid="notification-body"]')].find((b) => b.textContent === ${JSON.stringify(NOTE_BODY)}).scrollIntoView()`);
  const at = await program.evaluate(`(() => {
    const b = [...document.querySelectorAll('[data-testid="notification-body"]')].find((b) => b.textContent === ${JSON.stringify(NOTE_BODY)});
    const r = b.getBoundingClientRect();
    return { x: r.left + 10, y: r.top + r.height / 2 };
  })()`);
  await program.clickAt(at.x, at.y);
  await waitFor(
    () => program.evaluate(`[...document.querySelectorAll('[data-testid="notification-body"]')].some((b) => getComputedStyle(b).whiteSpace === 'pre-wrap' && b.textContent === ${JSON.stringify(NOTE_BODY)})`),
    { what: 'the entry opened' },
  );
  await sleep(300);
  await assertNothingRan('notifications');
  await program.screenshot('hostile-notifications');
});

test('a desktop notification from the page carries markup escaped to a server that reads markup', async () => {
  const cases = [
    ['show_system_notification', { title: NOTE_TITLE, body: NOTE_BODY }],
    ['shell:notification.notify', { title: `${NOTE_TITLE}!`, body: NOTE_BODY }],
  ];
  const escaped = NOTE_BODY.replaceAll('&', '&amp;').replaceAll('<', '&lt;').replaceAll('>', '&gt;');
  for (const [command, args] of cases) {
    const answer = await program.invoke(command, args);
    assert.equal(answer.ok, true, `${command}: ${JSON.stringify(answer)}`);
    // The summary is plain text to every server; only the body is read as markup.
    const n = await notifications.waitFor((x) => x.summary === args.title);
    assert.equal(n.body, escaped, command);
  }
  await assertNothingRan('desktop notifications');
});

test('shelf items with markup names and javascript: targets are text, and a click only hands the target to the opener', async () => {
  await program.openTab('shelf');
  const tiles = () =>
    program.evaluate(`[...document.querySelectorAll('[data-testid="shelf-tile"]')].map((t) => {
      const label = t.querySelector('[title]:not(button)');
      return { name: label.textContent, title: label.title, elements: label.childElementCount, img: t.querySelector('img')?.getAttribute('src') ?? null };
    })`);
  // From local storage: the markup name is text, a script or page address is never a picture,
  // and an item whose name is an element-shaped object is dropped when the shelf is read.
  const first = await waitFor(async () => ((await tiles()).length === 2 ? tiles() : null), { what: 'the stored tiles' });
  assert.deepEqual(first.map((t) => [t.name, t.title, t.elements]), [
    [STORED_NAME, STORED_NAME, 0],
    ['Данные', 'Данные', 0],
  ]);
  for (const t of first) assert.ok(!/^javascript:/i.test(t.img ?? ''), t.img);

  // Through the form: a site with a markup name whose address is a script address, and a
  // shortcut whose path is one.
  const fill = async (mode, fields) => {
    await program.clickText('Добавить');
    await waitFor(() => program.evaluate(`!!document.querySelector('[data-testid="shelf-form"]')`), { what: 'the form' });
    await program.clickText(mode);
    for (const [placeholder, value] of fields) {
      await program.click(`input[placeholder="${placeholder}"]`);
      await program.typeText(value);
    }
    await program.clickText('Сохранить');
  };
  await fill('URL / Сайт', [['https://youtube.com или сайт...', SITE_ADDRESS], ['Название (необязательно)...', SHELF_NAME]]);
  await waitFor(async () => (await tiles()).length === 3, { what: 'the third tile' });
  await fill('Ярлык', [['Или вставьте путь к файлу...', SHELF_TARGET]]);
  await waitFor(async () => (await tiles()).length === 4, { what: 'the fourth tile' });
  const [shortcut, site] = await tiles();
  assert.deepEqual([site.name, site.title, site.elements], [SHELF_NAME, SHELF_NAME, 0]);
  assert.equal(shortcut.elements, 0);
  assert.equal(shortcut.img, null);
  const saved = JSON.parse(await program.evaluate(`localStorage.getItem('corvexa_shelf_v5')`));
  assert.deepEqual([saved[0].path, saved[0].type], [SHELF_TARGET, 'exe']);
  // A script address typed as a site becomes a web address, never a script one.
  assert.deepEqual([saved[1].name, saved[1].path], [SHELF_NAME, `https://${SITE_ADDRESS}`]);
  await program.screenshot('hostile-shelf');

  // A click hands the target, as it stands, to the desktop's opener; the page runs none of it.
  const clickTile = async (i) => {
    const at = await program.evaluate(`(() => {
      const r = document.querySelectorAll('[data-testid="shelf-tile"]')[${i}].getBoundingClientRect();
      return { x: r.left + r.width / 2, y: r.bottom - 6 };
    })()`);
    await program.clickAt(at.x, at.y);
  };
  await clickTile(0);
  await waitFor(() => opened().includes(SHELF_TARGET), { what: () => `the form's target opened (${opened()})` });
  await clickTile(2);
  await waitFor(() => opened().includes(STORED_TARGET), { what: () => `the stored target opened (${opened()})` });
  await clickTile(3);
  await waitFor(() => opened().includes('file:///etc/hostname'), { what: () => `the file address opened (${opened()})` });
  await sleep(300);
  await assertNothingRan('shelf');
});

test('the foreground window\'s title and program name with markup reach the page as text only', async () => {
  const id = await startTestWindow();
  x11('xdotool', ['windowactivate', '--sync', id]);
  const info = await waitFor(
    async () => {
      const a = await program.invoke('get_current_active_window');
      return a.ok && a.value?.title === WINDOW_TITLE && a.value;
    },
    { what: 'the test window in the foreground', timeoutMs: 15000 },
  );
  assert.equal(info.appName, WINDOW_APP);
  // The page files the seconds under the program's name: it is kept as that text.
  const app = await waitFor(
    async () => {
      const stats = JSON.parse(await program.evaluate(`localStorage.getItem('brindlecove_saved_stats')`));
      return stats?.topApps?.find((a) => a.exeName === WINDOW_APP);
    },
    { what: 'the program in the day record', timeoutMs: 15000 },
  );
  assert.equal(app.name, WINDOW_APP);
  await program.openTab('home');
  await assertNothingRan('foreground window');
  await program.screenshot('hostile-home');
});

test('after the hostile texts, the page cannot be sent away by address assignment, a form or a refresh tag', async () => {
  const before = outside.requests();
  const pages = async () => (await program.client.Target.getTargets()).targetInfos.filter((t) => t.type === 'page').length;
  const pagesBefore = await pages();
  const attempts = [
    `location.href = '${outside.origin}/assign'`,
    `location.replace('${outside.origin}/replace')`,
    `location.assign('file:///etc/hostname')`,
    `location.href = 'file:///etc/passwd'`,
    `(() => { const f = document.createElement('form'); f.action = '${outside.origin}/get'; document.body.appendChild(f); f.submit(); f.remove(); })()`,
    `(() => { const f = document.createElement('form'); f.method = 'post'; f.target = '_blank'; f.action = '${outside.origin}/post';
       const i = document.createElement('input'); i.name = 'q'; i.value = 'x'; f.appendChild(i); document.body.appendChild(f); f.submit(); f.remove(); })()`,
    `(() => { const m = document.createElement('meta'); m.httpEquiv = 'refresh'; m.content = '0;url=${outside.origin}/refresh'; document.head.appendChild(m); setTimeout(() => m.remove(), 1500); })()`,
  ];
  for (const attempt of attempts) {
    await program.evaluate(`(${attempt}, true)`);
    await sleep(700);
    assert.equal(await program.evaluate('location.href'), APP_URL, attempt);
  }
  await sleep(1500);
  assert.equal(outside.requests(), before, 'nothing was fetched from the outside server');
  assert.equal(await pages(), pagesBefore, 'no new window');
  // The page was never replaced: its state and its script interface are still there.
  assert.deepEqual(await program.invoke('shell:notification.is_permission_granted'), { ok: true, value: true });
  assert.equal(await program.evaluate(`!!document.querySelector('[data-testid="widget-shell"]')`), true);
  await assertNothingRan('navigation attempts');
});
