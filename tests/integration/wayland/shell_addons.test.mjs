// The two pieces that run inside the desktop shells, in stand-ins for what the shells give
// them: the KWin script (its workspace, windows and callDBus) and both forms of the GNOME
// Shell extension the build makes (Gio's exported objects and the shell's display; the
// module form also the shell's Extension class). Run with --experimental-vm-modules.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import vm from 'node:vm';

const SRC = process.env.CORVEXA_SOURCE_DIR;
const KWIN = readFileSync(path.join(SRC, 'data/kwin/active_window.js'), 'utf8');
const UUID = 'corvexa-focus@brindlecove.com';
const formDir = (form) => path.join(process.env.CORVEXA_BUILD_DIR, 'gnome-shell', form, UUID);
const formFile = (form, file) => readFileSync(path.join(formDir(form), file), 'utf8');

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

function fakeGio() {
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
  return { Gio, exported };
}

// GNOME Shell 43 and 44: a script whose init() gives the extension.
async function loadLegacy(display) {
  const { Gio, exported } = fakeGio();
  const context = vm.createContext({ imports: { gi: { Gio } }, global: { display } });
  vm.runInContext(formFile('legacy', 'extension.js'), context);
  return { extension: context.init(), exported };
}

// GNOME Shell 45 and later: a module whose default export, made with the metadata, is the
// extension; its imports are the shell's own modules.
async function loadModule(display) {
  const { Gio, exported } = fakeGio();
  const context = vm.createContext({ global: { display } });
  const shellModules = {
    'gi://Gio': { default: Gio },
    'resource:///org/gnome/shell/extensions/extension.js': {
      Extension: vm.runInContext('(class Extension { constructor(m) { this.metadata = m; } })', context),
    },
  };
  const mod = new vm.SourceTextModule(formFile('module', 'extension.js'), { context });
  await mod.link((specifier) => {
    const exports = shellModules[specifier];
    assert.ok(exports, `the extension imports ${specifier}, which the stand-in does not offer`);
    return new vm.SyntheticModule(Object.keys(exports), function () {
      for (const [k, v] of Object.entries(exports)) this.setExport(k, v);
    }, { context });
  });
  await mod.evaluate();
  const metadata = JSON.parse(formFile('module', 'metadata.json'));
  const extension = new mod.namespace.default(metadata);
  assert.equal(extension.metadata, metadata);
  return { extension, exported };
}

for (const [form, load] of [['legacy', loadLegacy], ['module', loadModule]]) {
  test(`GNOME (${form} form): the extension answers with the focused window while enabled`, async () => {
    const display = { focus_window: null };
    const { extension, exported } = await load(display);
    assert.equal(exported.length, 0, 'nothing is exported before the shell enables it');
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
    // Enabled again (the shell does so after a screen lock): one new export, and it goes again.
    extension.enable();
    assert.equal(exported.length, 2);
    assert.equal(exported[1].path, '/com/brindlecove/Corvexa/FocusedWindow');
    extension.disable();
    assert.equal(exported[1].path, null);
  });
}

// A shell loads only an extension that declares its version, and only in the form it takes:
// scripts up to 44, modules from 45 on, each of them up to Debian 13's 48.
test('GNOME: each form declares the shells that load it, the module form every one from 45 to 48', () => {
  const declared = (form) => {
    const meta = JSON.parse(formFile(form, 'metadata.json'));
    assert.equal(meta.uuid, UUID);
    return meta['shell-version'].map(Number);
  };
  assert.deepEqual(declared('legacy'), [43, 44]);
  const modules = declared('module');
  assert.ok(modules.every((v) => v >= 45), `module form declared for ${modules}`);
  for (let v = 45; v <= 48; v++) assert.ok(modules.includes(v), `module form not declared for ${v}`);
});
