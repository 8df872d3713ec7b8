// The two pieces that run inside the desktop shells, in stand-ins for what the shells give
// them: the KWin script (its workspace, windows and callDBus) and the GNOME Shell extension
// (Gio's exported objects and the shell's display).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import vm from 'node:vm';

const SRC = process.env.CORVEXA_SOURCE_DIR;
const KWIN = readFileSync(path.join(SRC, 'data/kwin/active_window.js'), 'utf8');
const EXT_DIR = path.join(SRC, 'data/gnome-shell/extensions/corvexa-focus@brindlecove.com');
const EXTENSION = readFileSync(path.join(EXT_DIR, 'extension.js'), 'utf8');

function signal() {
  const handlers = [];
  return {
    connect(f) { handlers.push(f); },
    disconnect(f) { const i = handlers.indexOf(f); if (i >= 0) handlers.splice(i, 1); },
    emit(...a) { for (const f of [...handlers]) f(...a); },
  };
}

function kwinWindow(caption, pid) {
  return { caption, pid, captionChanged: signal() };
}

// Runs the script in a KWin of the given generation; gives its reports.
function runKwinScript(generation, active) {
  const calls = [];
  const workspace = generation === 6
    ? { windowActivated: signal(), activeWindow: active }
    : { clientActivated: signal(), activeClient: active };
  const context = vm.createContext({
    workspace,
    callDBus: (...a) => calls.push(a),
  });
  vm.runInContext(KWIN.replace('@DESTINATION@', ':1.5'), context);
  const activated = generation === 6 ? workspace.windowActivated : workspace.clientActivated;
  return { calls, activate: (w) => activated.emit(w) };
}

const report = (caption, pid) => [':1.5', '/com/brindlecove/Corvexa/ActiveWindow',
  'com.brindlecove.Corvexa.ActiveWindow', 'Report', caption, pid];

for (const generation of [5, 6]) {
  test(`KWin ${generation}: the script reports the active window, its caption changes and no window`, () => {
    const editor = kwinWindow('notes.txt — Kate', 4242);
    const term = kwinWindow('Konsole', 77);
    const k = runKwinScript(generation, editor);
    assert.deepEqual(k.calls, [report('notes.txt — Kate', '4242')]);

    editor.caption = 'notes.txt * — Kate';
    editor.captionChanged.emit();
    k.activate(term);
    // The window left behind changes its caption: no report for it.
    editor.caption = 'other.txt — Kate';
    editor.captionChanged.emit();
    term.caption = 'Konsole — make';
    term.captionChanged.emit();
    k.activate(null);
    term.captionChanged.emit();
    assert.deepEqual(k.calls.slice(1), [
      report('notes.txt * — Kate', '4242'),
      report('Konsole', '77'),
      report('Konsole — make', '77'),
      report('', ''),
    ]);
  });
}

test('KWin: started with no active window, the script says so', () => {
  const k = runKwinScript(5, null);
  assert.deepEqual(k.calls, [report('', '')]);
});

function loadExtension(display) {
  const exported = [];
  const Gio = {
    DBus: { session: 'session-bus' },
    DBusExportedObject: {
      wrapJSObject(xml, impl) {
        const o = { xml, impl, path: null, bus: null,
          export(bus, p) { this.bus = bus; this.path = p; },
          unexport() { this.path = null; } };
        exported.push(o);
        return o;
      },
    },
  };
  const context = vm.createContext({ imports: { gi: { Gio } }, global: { display } });
  vm.runInContext(EXTENSION, context);
  return { extension: context.init(), exported };
}

test('GNOME: the extension answers with the focused window while enabled', () => {
  const display = { focus_window: null };
  const { extension, exported } = loadExtension(display);
  extension.enable();
  assert.equal(exported.length, 1);
  const o = exported[0];
  assert.equal(o.bus, 'session-bus');
  assert.equal(o.path, '/com/brindlecove/Corvexa/FocusedWindow');
  // The answer's shape is what the program reads: (bsu).
  assert.match(o.xml, /interface name="com\.brindlecove\.Corvexa\.FocusedWindow"/);
  const outs = [...o.xml.matchAll(/<arg type="(\w)" direction="out"/g)].map((m) => m[1]);
  assert.deepEqual(outs, ['b', 's', 'u']);

  const win = (title, pid) => ({ get_title: () => title, get_pid: () => pid });
  const cases = [
    [null, [false, '', 0]],
    [win('Files', 1234), [true, 'Files', 1234]],
    [win(null, 1234), [true, '', 1234]],
    [win('Wayland client', -1), [true, 'Wayland client', 0]],
  ];
  for (const [focus, want] of cases) {
    display.focus_window = focus;
    assert.deepEqual(Array.from(o.impl.Get()), want);
  }
  extension.disable();
  assert.equal(o.path, null);
});

test('GNOME: the extension metadata names it and the shells it is written for', () => {
  const meta = JSON.parse(readFileSync(path.join(EXT_DIR, 'metadata.json'), 'utf8'));
  assert.equal(meta.uuid, 'corvexa-focus@brindlecove.com');
  assert.ok(meta['shell-version'].includes('43'));
});
