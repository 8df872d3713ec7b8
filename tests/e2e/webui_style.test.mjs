// The style sheet as the running program applies it: the design tokens, the page's resets (a
// transparent page that never scrolls, even under a rule that paints it), the buttons' motion
// and their shrink while pressed, the unread badge, tile names on one line, lists without a
// scroll bar, equal-width digits and the entry animations, all read back with getComputedStyle.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startWidget } from './rig/program.mjs';
import { has } from './rig/page.mjs';
import { sleep, waitFor } from './rig/wait.mjs';

const TILES = Array.from({ length: 12 }, (_, i) => ({
  id: `shelf-1-${i}`,
  name: i === 0 ? 'Очень длинное название ярлыка программы' : `Файл ${i}`,
  type: 'file',
  path: `/home/user/${i}.txt`,
  icon: '',
  addedAt: 1,
}));

let program;

/** The computed values of `props` of the first element matching `selector` (and its pseudo-element). */
const computed = (selector, props, pseudo = null) =>
  program.evaluate(`(() => {
    const el = document.querySelector(${JSON.stringify(selector)});
    if (!el) return null;
    const s = getComputedStyle(el, ${JSON.stringify(pseudo)});
    return Object.fromEntries(${JSON.stringify(props)}.map((p) => [p, p.startsWith('--') ? s.getPropertyValue(p).trim() : s[p]]));
  })()`);

/** Holds the primary button down at the centre of `selector`, reads `props`, then lets go outside the square. */
async function whilePressed(selector, props) {
  const at = await program.centreOf(selector);
  const input = program.client.Input;
  await input.dispatchMouseEvent({ type: 'mouseMoved', x: at.x, y: at.y });
  await input.dispatchMouseEvent({ type: 'mousePressed', x: at.x, y: at.y, button: 'left', buttons: 1, clickCount: 1 });
  try {
    await sleep(400); // the press's transition ends
    return await computed(selector, props);
  } finally {
    await input.dispatchMouseEvent({ type: 'mouseMoved', x: 1, y: 1, button: 'left', buttons: 1 });
    await input.dispatchMouseEvent({ type: 'mouseReleased', x: 1, y: 1, button: 'left', buttons: 0, clickCount: 1 });
  }
}

before(async () => {
  program = await startWidget();
  await program.evaluate(`localStorage.setItem('corvexa_shelf_v5', ${JSON.stringify(JSON.stringify(TILES))}), true`);
});
after(async () => program?.stop());

test('the design tokens on the root have the values of the visual rules', async () => {
  const tokens = {
    '--bg': '#000',
    '--fg': '#fff',
    '--fg-60': '#fff9',
    '--glass-border': '#ffffff14',
    '--ring-pink-end': '#fa114f',
    '--accent-orange': '#ff9f0a',
    '--accent-purple': '#af52de',
    '--space-12': '12px',
    '--radius-12': '12px',
    '--radius-full': '999px',
    '--font-13': '13px',
    // Numbers with their leading zero: engines differ in whether a custom property comes back
    // as the sheet wrote it (".14s") or re-serialised ("0.14s").
    '--ease-out': 'cubic-bezier(0.16, 1, 0.3, 1)',
    '--duration-fast': '0.14s',
  };
  const read = await computed(':root', Object.keys(tokens));
  for (const key of Object.keys(read)) read[key] = read[key].replace(/(^|[\s(,])\.(\d)/g, '$10.$2');
  assert.deepEqual(read, tokens);
  const family = await computed(':root', ['--font-family']);
  assert.equal(
    family['--font-family'].replace(/\s+/g, ' '),
    '-apple-system, BlinkMacSystemFont, "SF Pro Display", "Segoe UI Variable Display", "Segoe UI", Roboto, sans-serif',
  );
});

test('the page is transparent and never scrolls, also under a rule that paints it; its type is white, unselectable and smoothed', async () => {
  // Another rule paints the page's boxes: the sheet's transparency still wins.
  await program.evaluate(`(() => {
    const s = document.createElement('style');
    s.textContent = 'html, body, #root { background: #123456; }';
    document.head.append(s);
    return true;
  })()`);
  const page = { backgroundColor: 'rgba(0, 0, 0, 0)', backgroundImage: 'none', overflow: 'hidden', marginTop: '0px', paddingLeft: '0px' };
  for (const selector of ['html', 'body', '#root']) assert.deepEqual(await computed(selector, Object.keys(page)), page, selector);
  const body = await computed('body', ['fontFamily', 'color', 'userSelect', 'webkitUserSelect', 'webkitFontSmoothing']);
  const family = (await computed(':root', ['--font-family']))['--font-family'];
  assert.deepEqual(body, {
    fontFamily: family.replace(/\s+/g, ' '),
    color: 'rgb(255, 255, 255)',
    userSelect: 'none',
    webkitUserSelect: 'none',
    webkitFontSmoothing: 'antialiased',
  });
  // Every box, and its pseudo-elements, is sized by its border box.
  assert.equal((await computed('[data-testid="widget-shell"]', ['boxSizing'])).boxSizing, 'border-box');
  assert.equal((await computed('button[title="Свернуть"]', ['boxSizing'], '::before')).boxSizing, 'border-box');
});

test('buttons ease over 140 ms in the type of the page and shrink to 0.96 while pressed, the tab buttons and the tiles\' remove buttons too', async () => {
  await program.openTab('home');
  const family = (await computed('body', ['fontFamily'])).fontFamily;
  assert.deepEqual(await computed('button[title="Свернуть"]', ['transitionProperty', 'transitionDuration', 'transitionTimingFunction', 'fontFamily', 'transform']), {
    transitionProperty: 'all',
    transitionDuration: '0.14s',
    transitionTimingFunction: 'cubic-bezier(0.16, 1, 0.3, 1)',
    fontFamily: family,
    transform: 'none',
  });
  const pressed = { transform: 'matrix(0.96, 0, 0, 0.96, 0, 0)' };
  assert.deepEqual(await whilePressed('button[title="Свернуть"]', ['transform']), pressed, 'the collapse button');
  assert.deepEqual(await whilePressed('[data-tab="weather"]', ['transform']), pressed, 'a tab button');
  await program.openTab('shelf');
  assert.deepEqual(await whilePressed('[data-testid="shelf-tile"] button[title="Удалить"]', ['transform']), pressed, 'a remove button');
  assert.equal(await program.evaluate(`document.querySelectorAll('[data-testid="shelf-tile"]').length`), TILES.length, 'nothing was removed');
});

test('tile names keep to one line with an ellipsis, and the grid scrolls without a scroll bar', async () => {
  await program.openTab('shelf');
  const name = '[data-testid="shelf-tile"] [title]:not(button)';
  assert.deepEqual(await computed(name, ['whiteSpace', 'textOverflow', 'overflowX', 'maxWidth']), {
    whiteSpace: 'nowrap',
    textOverflow: 'ellipsis',
    overflowX: 'hidden',
    maxWidth: '60px',
  });
  const long = await program.evaluate(`(() => {
    const el = document.querySelector(${JSON.stringify(name)});
    return { text: el.textContent, lines: Math.round(el.getBoundingClientRect().height / parseFloat(getComputedStyle(el).lineHeight || 0) || 0), cut: el.scrollWidth > el.clientWidth, height: el.getBoundingClientRect().height, fontSize: parseFloat(getComputedStyle(el).fontSize) };
  })()`);
  assert.equal(long.text, TILES[0].name);
  assert.ok(long.cut, 'the long name is cut');
  assert.ok(long.height < long.fontSize * 2, `one line high (${long.height} px at ${long.fontSize} px type)`);
  // The grid holds more than it shows; it scrolls, and no bar takes its room.
  const grid = await program.evaluate(`(() => {
    const el = document.querySelector('[data-testid="shelf-tile"]').parentElement;
    return { scrolls: el.scrollHeight > el.clientHeight, bar: el.offsetWidth - el.clientWidth - el.clientLeft * 2 };
  })()`);
  assert.deepEqual(grid, { scrolls: true, bar: 0 });
});

test('the unread count badge is orange with black type of 8 px, 12 px high and fully rounded', async () => {
  await program.openTab('home');
  assert.ok((await program.invoke('tracker_debug_force_midnight')).ok);
  await waitFor(() => program.evaluate(has('[data-tab="notifications"] [data-testid="tab-count"]')), { what: 'the unread badge' });
  assert.deepEqual(
    await computed('[data-testid="tab-count"]', ['backgroundColor', 'color', 'fontSize', 'fontWeight', 'height', 'minWidth', 'borderTopLeftRadius', 'top', 'right']),
    {
      backgroundColor: 'rgb(255, 159, 10)',
      color: 'rgb(0, 0, 0)',
      fontSize: '8px',
      fontWeight: '800',
      height: '12px',
      minWidth: '12px',
      borderTopLeftRadius: '999px',
      top: '1px',
      right: '1px',
    },
  );
});

test('changing digits are of equal width, and the views enter with the sheet\'s animations', async () => {
  await program.openTab('reminders');
  await program.clickText('Таймер');
  assert.equal((await computed('[data-testid="timer-time"]', ['fontVariantNumeric'])).fontVariantNumeric, 'tabular-nums');
  // The timer tab enters with tabSwitch, whose frames the sheet defines as the rules say.
  const entry = await program.evaluate(`(() => {
    const s = getComputedStyle(document.querySelector('[data-testid="widget-content"]').firstElementChild);
    return [s.animationName, s.animationDuration, s.animationTimingFunction];
  })()`);
  assert.deepEqual(entry, ['tabSwitch', '0.22s', 'cubic-bezier(0.16, 1, 0.3, 1)']);
  const frames = await program.evaluate(`(() => {
    const found = {};
    for (const sheet of document.styleSheets) {
      if (sheet.ownerNode?.tagName !== 'LINK') continue; // the sheet itself, not a view's own keyframes
      for (const rule of sheet.cssRules) {
        if (rule.type !== CSSRule.KEYFRAMES_RULE) continue;
        found[rule.name] = [...rule.cssRules].map((f) => [f.keyText, f.style.opacity, f.style.transform]);
      }
    }
    return found;
  })()`);
  assert.deepEqual(
    { fadeIn: frames.fadeIn, tabSwitch: frames.tabSwitch, slideUp: frames.slideUp },
    {
      fadeIn: [['0%', '0', 'translateY(4px)'], ['100%', '1', 'translateY(0px)']],
      tabSwitch: [['0%', '0', 'scale(0.97) translateY(4px)'], ['100%', '1', 'scale(1) translateY(0px)']],
      slideUp: [['0%', '0', 'translateY(12px)'], ['100%', '1', 'translateY(0px)']],
    },
  );
});
