// The timer tab in the running program: notes are kept in local storage and shown as text,
// and the focus timer set through its dialog counts down in the root component, badges its tab
// while it runs, posts its end to the notification list and beeps through the sound server.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startWidget } from './rig/program.mjs';
import { has } from './rig/page.mjs';
import { storedNotifications } from './rig/places.mjs';
import { sleep, waitFor } from './rig/wait.mjs';
import { sinkInputs } from './rig/sound.mjs';

let program;

/** Replaces the text of an input field the way a user does: select it all, then type. */
async function typeInto(selector, value) {
  await program.click(selector);
  await program.evaluate(`document.querySelector(${JSON.stringify(selector)}).select()`);
  await program.typeText(value);
}

before(async () => {
  program = await startWidget();
});
after(async () => program?.stop());

test('a note added through the form is shown as text, first, and kept in local storage', async () => {
  await program.openTab('reminders');
  // The sample notes are stored on the first start, by an effect after the view's first render.
  const notes = async () => JSON.parse(await program.evaluate(`localStorage.getItem('brindlecove_notes_v2')`));
  const samples = await waitFor(notes, { what: 'the sample notes in local storage' });
  assert.deepEqual(samples.map((n) => n.id), ['note-1', 'note-2']);

  await program.clickText('Добавить');
  const title = 'Купить <img src=x onerror="window.__markup=1">хлеб';
  await typeInto('input[placeholder="Название заметки..."]', title);
  await typeInto('input[placeholder="Время (напр. 18:00, 45 мин)..."]', '  19:30 ');
  await program.clickText('Сохранить');
  await waitFor(() => program.evaluate(`document.querySelectorAll('[data-testid="note-card"]').length === 3`), { what: 'three notes' });
  const first = await program.evaluate(`document.querySelector('[data-testid="note-card"]').innerText`);
  assert.ok(first.includes(title), first);
  assert.ok(first.includes('19:30'), first);
  assert.equal(await program.evaluate(`document.querySelector('[data-testid="note-card"] img') === null && window.__markup === undefined`), true);

  // The list is written by an effect after the render that shows it: wait for that write.
  const stored = await waitFor(
    async () => {
      const list = await notes();
      return list?.length === 3 && list;
    },
    { what: 'the three notes in local storage' },
  );
  assert.equal(stored[0].title, title);
  assert.equal(stored[0].time, '19:30');
  assert.equal(stored[0].done, false);
  // The view is made anew on the next visit and reads the list back.
  await program.openTab('home');
  await program.openTab('reminders');
  assert.ok((await program.evaluate(`document.querySelector('[data-testid="note-card"]').innerText`)).includes(title));
  await program.screenshot('webui-timer-notes');
});

test('the focus timer set in its dialog runs on other tabs, badges its tab, and at its end posts and beeps', async () => {
  await program.openTab('reminders');
  await program.clickText('Таймер');
  await waitFor(() => program.evaluate(has('[data-testid="timer-ring"]')), { what: 'the timer' });
  assert.equal(await program.textOf('[data-testid="timer-time"]'), '00:25:00');

  await program.clickText('Изменить');
  await waitFor(() => program.evaluate(has('[data-testid="timer-dialog"]')), { what: 'the dialog' });
  await typeInto('input[aria-label="Минуты"]', '0');
  await typeInto('input[aria-label="Секунды"]', '3');
  await program.clickText('Применить');
  await waitFor(async () => (await program.textOf('[data-testid="timer-time"]')) === '00:00:03', { what: '00:00:03' });
  assert.equal(await program.textOf('[data-testid="timer-status"]'), 'Пауза');
  await program.screenshot('webui-timer-set');

  const streamsBefore = sinkInputs().length;
  await program.click('[data-testid="timer-ring"]');
  await waitFor(async () => (await program.textOf('[data-testid="timer-status"]')) === 'Идёт отсчёт', { what: 'the timer running' });
  // It goes on while another tab is shown, which badges the timer button. The badge is noted
  // by the page as it appears: the three seconds may be over by the time the tab has settled.
  await program.evaluate(`(() => {
    window.__timerDotSeen = false;
    const seen = () => document.querySelector('[data-tab="reminders"] [data-testid="tab-dot"]');
    const watch = new MutationObserver(() => seen() && ((window.__timerDotSeen = true), watch.disconnect()));
    watch.observe(document.body, { childList: true, subtree: true });
    return true;
  })()`);
  await program.openTab('home');
  assert.ok(await program.evaluate('window.__timerDotSeen'), 'the running-timer dot');

  const entry = await waitFor(() => storedNotifications().find((n) => n.title === 'Сессия Pomodoro завершена!'), {
    what: 'the end of the session in notifications.json',
    timeoutMs: 8000,
  });
  assert.equal(entry.source, 'Фокус-Таймер');
  assert.equal(entry.level, 'success');
  assert.equal(entry.body, 'Отличная работа! Рекомендуем сделать 5-минутный перерыв для отдыха глаз.');
  assert.equal(await program.evaluate(has('[data-tab="reminders"] [data-testid="tab-dot"]')), false);

  // The beep plays through the sound server, and its stream is let go once it has played.
  await waitFor(() => sinkInputs().length > streamsBefore, { what: 'the beep\'s stream', timeoutMs: 3000 });
  await waitFor(() => sinkInputs().length <= streamsBefore, { what: 'the beep\'s stream closed', timeoutMs: 8000 });

  await program.openTab('reminders');
  await program.clickText('Таймер');
  assert.equal(await program.textOf('[data-testid="timer-time"]'), '00:00:00');
  assert.equal(await program.textOf('[data-testid="timer-status"]'), 'Готово');
  // A minute step from there sets the timer without starting it.
  await program.click('button[title="+5 мин"]');
  await waitFor(async () => (await program.textOf('[data-testid="timer-time"]')) === '00:05:00', { what: '00:05:00' });
  assert.equal(await program.textOf('[data-testid="timer-status"]'), 'Пауза');
  await sleep(1200);
  assert.equal(await program.textOf('[data-testid="timer-time"]'), '00:05:00');
});
