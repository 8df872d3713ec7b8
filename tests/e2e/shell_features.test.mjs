// The shell's own features as the page meets them: the grant, the key-value store file, the
// desktop notifications, the drag-region marker, the origin guard around the bridge, and what the
// page may not do on its own: leave the origin, use the clipboard, or leave a permission pending.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import { existsSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { startProgram } from './rig/program.mjs';
import { waitFor, sleep } from './rig/wait.mjs';
import { widgetWindowId, x11 } from './rig/x11.mjs';
import { startOutsideServer } from './rig/web.mjs';
import { startNotificationServer } from '../harness/notification_server.mjs';

const SHELL_DIR = path.join(process.env.APPDATA ?? '', 'com.brindlecove.app');

let program;
let outside; // a web server of another origin, counting the requests it gets
let notifications;

before(async () => {
  outside = await startOutsideServer();
  notifications = await startNotificationServer({ capabilities: ['body'] });
  // Stand-in capture devices, so that the page's requests for a camera and a microphone reach
  // the shell's answer (without any device the engine refuses them itself).
  const flags = [process.env.QTWEBENGINE_CHROMIUM_FLAGS, '--use-fake-device-for-media-stream'].filter(Boolean).join(' ');
  program = await startProgram({ env: { QTWEBENGINE_CHROMIUM_FLAGS: flags } });
});

after(async () => {
  await program?.stop();
  notifications?.close();
  outside?.close();
});

let windowId;
function geometry() {
  windowId ??= widgetWindowId();
  const info = x11('xwininfo', ['-id', windowId]);
  const num = (label) => Number(new RegExp(`${label}:\\s+(-?\\d+)`).exec(info)[1]);
  return { x: num('Absolute upper-left X'), y: num('Absolute upper-left Y'), w: num('Width'), h: num('Height') };
}

test('shell calls outside the grant are refused with the ACL text; granted ones answer', async () => {
  for (const command of ['shell:window.start_dragging', 'shell:window.set_size', 'shell:window.close', 'shell:event.emit']) {
    assert.deepEqual(await program.invoke(command, {}), { ok: false, error: `${command} not allowed by ACL` });
  }
  assert.deepEqual(await program.invoke('shell:notification.is_permission_granted'), { ok: true, value: true });
  assert.deepEqual(await program.invoke('shell:notification.request_permission'), { ok: true, value: 'granted' });
  // The program's own commands need no grant.
  const state = await program.invoke('tracker_get_state');
  assert.equal(state.ok, true, JSON.stringify(state));
});

test('the store file written by the page holds what it set, in the shell folder', async () => {
  const load = await program.invoke('shell:store.load', { path: 'e2e-store.json', autoSave: true });
  assert.equal(load.ok, true, JSON.stringify(load));
  const rid = load.value;
  const list = [{ id: 'notif-1', title: 'Заметка', body: 'строка 1\nстрока 2', createdAt: 1700000000123, read: false }];
  await program.evaluate(`(async () => {
    const rid = ${rid};
    const call = (c, a) => window.__corvexa.invoke(c, a);
    // Not awaited one by one, as the page's own persist does: they arrive in this order.
    await Promise.all([
      call('shell:store.set', { rid, key: 'notifications', value: ${JSON.stringify(list)} }),
      call('shell:store.set', { rid, key: 'dnd', value: false }),
      call('shell:store.set', { rid, key: 'dnd', value: true }),
      call('shell:store.save', { rid }),
    ]);
  })()`);
  const file = path.join(SHELL_DIR, 'e2e-store.json');
  assert.deepEqual(JSON.parse(readFileSync(file, 'utf8')), { dnd: true, notifications: list });
  assert.deepEqual(await program.invoke('shell:store.get', { rid, key: 'dnd' }), { ok: true, value: [true, true] });
  assert.deepEqual(await program.invoke('shell:store.get', { rid, key: 'nothing' }), { ok: true, value: [null, false] });
  // Not among the storage files that storage_wipe_all empties.
  assert.equal(existsSync(path.join(process.env.APPDATA, 'Corvexa', 'e2e-store.json')), false);
  // A second load of the name is the same store.
  assert.deepEqual(await program.invoke('shell:store.load', { path: 'e2e-store.json', autoSave: true }), { ok: true, value: rid });
});

test('a store file that does not parse fails the load and is left alone', async () => {
  mkdirSync(SHELL_DIR, { recursive: true });
  const file = path.join(SHELL_DIR, 'e2e-broken.json');
  writeFileSync(file, '{"notifications": [');
  const load = await program.invoke('shell:store.load', { path: 'e2e-broken.json', autoSave: true });
  assert.equal(load.ok, false);
  assert.equal(readFileSync(file, 'utf8'), '{"notifications": [');
  const escape = await program.invoke('shell:store.load', { path: '../escape.json', autoSave: true });
  assert.equal(escape.ok, false);
});

test('a notification shown by the page reaches the desktop notification server', async () => {
  const shown = await program.invoke('shell:notification.notify', { title: 'Фокус\nготов', body: 'Пора & отдохнуть' });
  assert.deepEqual(shown, { ok: true, value: null });
  const n = await notifications.waitFor((x) => x.summary === 'Фокус готов');
  assert.equal(n.appName, 'Corvexa');
  assert.equal(n.body, 'Пора & отдохнуть');
});

test('a press on a drag region neither moves nor resizes the window', async () => {
  const before = geometry();
  await program.evaluate(`(() => {
    const d = document.createElement('div');
    d.id = 'e2e-drag';
    d.setAttribute('data-shell-drag-region', 'true');
    d.style.cssText = 'position:fixed;left:0;top:0;width:60px;height:20px;z-index:2147483647';
    document.body.appendChild(d);
  })()`);
  const press = async (clickCount) => {
    for (const type of ['mousePressed', 'mouseReleased'])
      await program.client.Input.dispatchMouseEvent({ type, x: 20, y: 10, button: 'left', clickCount });
  };
  await press(1);
  await press(2); // the double press asks for the maximize toggle
  assert.deepEqual(await program.invoke('shell:window.internal_toggle_maximize'), { ok: true, value: null });
  await sleep(500);
  assert.deepEqual(geometry(), before);
  await program.evaluate(`document.getElementById('e2e-drag').remove()`);
});

test('the page keeps its zoom under Ctrl with the wheel and the zoom keys', async () => {
  windowId ??= widgetWindowId();
  const zoom = () => program.evaluate(`[devicePixelRatio, innerWidth, visualViewport.scale].join(',')`);
  const before = await zoom();
  x11('xdotool', ['mousemove', '--window', windowId, '150', '150']);
  x11('xdotool', ['keydown', 'ctrl', 'click', '4', 'click', '4', 'keyup', 'ctrl']);
  x11('xdotool', ['keydown', 'ctrl', 'click', '5', 'keyup', 'ctrl']);
  x11('xdotool', ['key', 'ctrl+plus', 'ctrl+minus', 'ctrl+equal']);
  await sleep(500);
  assert.equal(await zoom(), before);
});

test('a page of another origin cannot reach the script interface', async () => {
  // The main frame does not leave the application's origin, even when told to.
  await program.client.Page.navigate({ url: `${outside.origin}/main` });
  await sleep(1000);
  assert.equal(await program.evaluate('location.href'), 'corvexa://app/index.html');
  assert.equal(await program.evaluate('typeof window.__corvexa'), 'object');

  // A frame of another origin gets no bridge transport at all.
  const contexts = [];
  program.client.Runtime.executionContextCreated(({ context }) => contexts.push(context));
  await program.evaluate(`new Promise((resolve) => {
    const f = document.createElement('iframe');
    f.id = 'e2e-outside';
    f.onload = () => resolve(true);
    f.src = '${outside.origin}/frame';
    document.body.appendChild(f);
  })`);
  const frame = await waitFor(() => contexts.find((c) => c.origin === outside.origin), { what: 'the outside frame' });
  const { result } = await program.client.Runtime.evaluate({
    contextId: frame.id,
    returnByValue: true,
    expression: `[typeof window.qt, typeof window.__corvexa, typeof window.QWebChannel].join(',')`,
  });
  assert.equal(result.value, 'undefined,undefined,undefined');
  await program.evaluate(`document.getElementById('e2e-outside').remove()`);
  assert.equal(outside.requests(), 1, 'only the frame was loaded from the outside server');
});

test('an outside link does nothing and no new window opens', async () => {
  const targetsBefore = (await program.client.Target.getTargets()).targetInfos.filter((t) => t.type === 'page').length;
  const requestsBefore = outside.requests();
  const opened = await program.evaluate(`(() => {
    for (const target of ['', '_blank']) {
      const a = document.createElement('a');
      a.href = '${outside.origin}/link';
      if (target) a.target = target;
      document.body.appendChild(a);
      a.click();
      a.remove();
    }
    return window.open('${outside.origin}/popup') === null;
  })()`);
  assert.equal(opened, true, 'window.open gives no window');
  await sleep(1000);
  assert.equal(await program.evaluate('location.href'), 'corvexa://app/index.html');
  assert.equal(outside.requests(), requestsBefore);
  const targetsAfter = (await program.client.Target.getTargets()).targetInfos.filter((t) => t.type === 'page').length;
  assert.equal(targetsAfter, targetsBefore);
  // The page still answers: it was never replaced.
  assert.deepEqual(await program.invoke('shell:notification.is_permission_granted'), { ok: true, value: true });
});

test('the main frame stays on the application origin whatever the scheme it is sent to', async () => {
  const blob = `URL.createObjectURL(new Blob(['<p>x</p>'], { type: 'text/html' }))`;
  const attempts = [
    `location.href = 'about:blank'`,
    `location.replace('about:blank#x')`,
    `location.href = 'about:srcdoc'`,
    `location.href = 'data:text/html,<p>data</p>'`,
    `location.href = ${blob}`,
    `location.href = 'view-source:corvexa://app/index.html'`,
    `location.href = 'chrome://version'`,
    `location.href = 'file:///etc/hostname'`,
    `(() => { const a = document.createElement('a'); a.href = 'about:blank'; document.body.appendChild(a); a.click(); a.remove(); })()`,
  ];
  await program.evaluate(`window.__sameDocument = 'kept'`);
  for (const attempt of attempts) {
    await program.evaluate(`(${attempt}, true)`);
    await sleep(700);
    assert.equal(await program.evaluate('location.href'), 'corvexa://app/index.html', attempt);
    // The same document, with its state and its script interface: nothing was loaded anew.
    assert.equal(await program.evaluate('window.__sameDocument'), 'kept', attempt);
    assert.deepEqual(await program.invoke('shell:notification.is_permission_granted'), { ok: true, value: true }, attempt);
  }
});

/** The X clipboard's text as another program reads it; null when nothing owns it. */
function clipboardText() {
  try {
    return execFileSync('xclip', ['-selection', 'clipboard', '-o'], { encoding: 'utf8', timeout: 5000, stdio: ['ignore', 'pipe', 'ignore'] });
  } catch {
    return null;
  }
}

/** Puts `text` on the X clipboard from another program, which holds it until stopped. */
async function ownClipboard(text) {
  const holder = spawn('xclip', ['-selection', 'clipboard', '-quiet'], { stdio: ['pipe', 'ignore', 'ignore'] });
  holder.stdin.end(text);
  await waitFor(() => clipboardText() === text, { what: 'the text on the clipboard' });
  return holder;
}

test('a script can neither read nor write the clipboard on its own; a press still copies', async () => {
  const holder = await ownClipboard('the user\'s secret');
  try {
    // Reading: the asynchronous interface and the paste command both give nothing.
    const read = await program.evaluate(`navigator.clipboard.readText().then((t) => 'read: ' + t, (e) => 'refused: ' + e.name)`);
    assert.match(read, /^refused: /, read);
    const pasted = await program.evaluate(`(() => {
      const f = document.createElement('textarea');
      document.body.appendChild(f);
      f.focus();
      const done = document.execCommand('paste');
      const text = f.value;
      f.remove();
      return { done, text };
    })()`);
    assert.deepEqual(pasted, { done: false, text: '' });

    // Writing: neither way replaces what the user put there.
    const written = await program.evaluate(`navigator.clipboard.writeText('planted').then(() => 'written', (e) => 'refused: ' + e.name)`);
    assert.match(written, /^refused: /, written);
    const copied = await program.evaluate(`(() => {
      const f = document.createElement('textarea');
      f.value = 'planted by copy';
      document.body.appendChild(f);
      f.select();
      const done = document.execCommand('copy');
      f.remove();
      return done;
    })()`);
    assert.equal(copied, false);
    await sleep(300);
    assert.equal(clipboardText(), 'the user\'s secret');

    // A button the user presses copies, as the gallery's copy button does.
    await program.evaluate(`(() => {
      const b = document.createElement('button');
      b.id = 'e2e-copy';
      b.textContent = 'copy';
      b.style.cssText = 'position:fixed;left:10px;top:10px;width:80px;height:30px;z-index:2147483647';
      b.onclick = () => {
        const f = document.createElement('textarea');
        f.value = 'copied on a press';
        document.body.appendChild(f);
        f.select();
        window.__copied = document.execCommand('copy');
        f.remove();
      };
      document.body.appendChild(b);
    })()`);
    await program.click('#e2e-copy');
    await waitFor(() => clipboardText() === 'copied on a press', { what: () => `the pressed copy on the clipboard (${clipboardText()})` });
    assert.equal(await program.evaluate('window.__copied'), true);
    await program.evaluate(`document.getElementById('e2e-copy').remove()`);
  } finally {
    holder.kill();
  }
});

test('requests for the camera, the microphone, the position and web notifications are refused at once', async () => {
  // Each answer within a few seconds: a request left pending never answers.
  const within = (expr) =>
    program.evaluate(`Promise.race([
      (${expr}),
      new Promise((resolve) => setTimeout(() => resolve('still pending'), 4000)),
    ])`);
  const media = (constraints) =>
    `navigator.mediaDevices.getUserMedia(${JSON.stringify(constraints)}).then((s) => { s.getTracks().forEach((t) => t.stop()); return 'granted'; }, (e) => 'refused: ' + e.name)`;
  assert.equal(await within(media({ audio: true })), 'refused: NotAllowedError');
  assert.equal(await within(media({ video: true })), 'refused: NotAllowedError');
  assert.equal(await within(media({ audio: true, video: true })), 'refused: NotAllowedError');
  assert.equal(
    await within(`new Promise((resolve) => navigator.geolocation.getCurrentPosition(() => resolve('granted'), (e) => resolve('refused: ' + e.code)))`),
    'refused: 1',
  );
  assert.equal(await within(`Notification.requestPermission()`), 'denied');
  // The desktop notifications the page shows go through the shell, which still grants them.
  assert.deepEqual(await program.invoke('shell:notification.is_permission_granted'), { ok: true, value: true });
  const shown = await program.invoke('shell:notification.notify', { title: 'После отказа', body: 'всё ещё' });
  assert.equal(shown.ok, true, JSON.stringify(shown));
  await notifications.waitFor((x) => x.summary === 'После отказа');
});
