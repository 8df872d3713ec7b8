// The web UI's root component against the real native tracker: the page starts the tracker
// and keeps it running, the tracker's ticks and day rollover reach the page, the day record is
// kept in the data folder, and the reset sends its summary to the desktop's notification server.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { startNotificationServer } from '../harness/notification_server.mjs';
import { startWidget } from './rig/program.mjs';
import { dataFolder, storedNotifications } from './rig/places.mjs';
import { waitFor } from './rig/wait.mjs';
import { forecastAnswer, jsonAnswer } from './rig/web.mjs';

let program;
let notifications;

const readJsonFile = (file) => JSON.parse(readFileSync(file, 'utf8'));
const savedStats = async () => JSON.parse(await program.evaluate(`localStorage.getItem('brindlecove_saved_stats')`));
const trackerState = async () => {
  const answer = await program.invoke('tracker_get_state');
  assert.ok(answer.ok, JSON.stringify(answer));
  return answer.value;
};

before(async () => {
  notifications = await startNotificationServer();
  program = await startWidget({
    routes: [[/^https:\/\/api\.open-meteo\.com\/v1\/forecast\?/, () => jsonAnswer(forecastAnswer())]],
  });
});

after(async () => {
  await program?.stop();
  notifications?.close();
});

test('the page starts the tracker and posts "Система активна" to its list and the list\'s store file', async () => {
  await waitFor(async () => (await trackerState()).isRunning, { what: 'the tracker running' });
  const entry = await waitFor(() => storedNotifications().find((n) => n.title === 'Система активна'), {
    what: 'the entry in notifications.json',
  });
  assert.equal(entry.source, 'Corvexa');
  assert.equal(entry.body, 'Учёт времени Corvexa запущен.');
  assert.equal(entry.level, 'success');
  assert.match(entry.id, /^notif-\d+-[0-9a-z]{1,5}$/);
  // The store file is mirrored into local storage.
  const mirrored = JSON.parse(await program.evaluate(`localStorage.getItem('corvex_notifications_v3')`));
  assert.ok(mirrored.some((n) => n.id === entry.id));
  await program.openTab('notifications');
  await program.waitForText('Учёт времени Corvexa запущен.');
});

test('a tracker stopped from the native side is started again by the page', async () => {
  const before = storedNotifications().filter((n) => n.title === 'Система активна').length;
  const stopped = await program.invoke('tracker_stop', { pauseOnly: false });
  assert.ok(stopped.ok, JSON.stringify(stopped));
  assert.equal(stopped.value.isRunning, false);
  await waitFor(async () => (await trackerState()).isRunning, { what: 'the tracker running again', timeoutMs: 8000 });
  // Each restart that found the tracker stopped says so once more.
  await waitFor(() => storedNotifications().filter((n) => n.title === 'Система активна').length > before, {
    what: 'a new "Система активна" entry',
  });
});

test('tracker ticks reach the root component, and its day record reaches the data folder', async () => {
  await program.collect('tracker://tick');
  // The page files the widget itself under another category than the tracker does, so work
  // seconds in the page's record can only come from the tracker's ticks.
  const tick = await waitFor(
    async () => (await program.events('tracker://tick')).find((t) => t.workSeconds >= 3),
    { what: 'a tick with three work seconds', timeoutMs: 15000 },
  );
  const stats = await waitFor(async () => {
    const s = await savedStats();
    return s.workSec >= tick.workSeconds && s;
  }, { what: 'the tick merged into the page\'s record' });
  assert.equal(stats.date, tick.date);
  assert.ok(stats.activeTimeSeconds >= tick.accumulatedSeconds, JSON.stringify(stats));
  assert.equal(stats.categories.find((c) => c.id === 'work').timeSeconds, stats.workSec);

  // The first change after the start-up load was saved at once.
  const file = path.join(dataFolder(), 'stats.json');
  await waitFor(() => existsSync(file), { what: 'stats.json' });
  assert.equal(readJsonFile(file).date, tick.date);

  // Leaving the page saves the current record whatever the save throttle says. That save is a
  // command the page sends as it goes, so it may reach the disk after the new page has loaded.
  await program.reload();
  let onDisk;
  const saved = await waitFor(
    () => {
      onDisk = readJsonFile(file);
      return onDisk.workSec >= tick.workSeconds && onDisk.activeTimeSeconds >= tick.accumulatedSeconds && onDisk;
    },
    { what: () => `the record saved as the page left, with the tick's seconds (${JSON.stringify(tick)}); on disk ${JSON.stringify(onDisk)}` },
  );
  // After the new load the page starts from that record, not from zero: the first record it
  // stores itself (its active time past the saved one) still holds the saved work seconds.
  await waitFor(() => program.evaluate(`!!document.querySelector('[data-testid="widget-shell"]')`), { what: 'the widget' });
  const reloaded = await waitFor(async () => {
    const s = await savedStats();
    return s.activeTimeSeconds > saved.activeTimeSeconds && s;
  }, { what: 'a record stored by the reloaded page' });
  assert.ok(reloaded.workSec >= tick.workSeconds, JSON.stringify(reloaded));
});

test('the tracker\'s day rollover reaches the page as the "Новый день" entry', async () => {
  const answer = await program.invoke('tracker_debug_force_midnight');
  assert.ok(answer.ok, JSON.stringify(answer));
  const rollover = answer.value;
  const body = `Новый день: вчера ${rollover.formattedYesterday}, счётчик сброшен.`;
  const entry = await waitFor(() => storedNotifications().find((n) => n.title === 'Новый день'), {
    what: 'the "Новый день" entry',
  });
  assert.equal(entry.body, body);
  assert.equal(entry.level, 'info');
  await program.openTab('notifications');
  await program.waitForText(body);
  await program.screenshot('webui-tracker-new-day');
});

test('opening the panel marks the list read; clearing it can be undone, and the store file follows', async () => {
  await program.openTab('home');
  // A new day's entry, posted while the panel is closed, is unread.
  const count = storedNotifications().length;
  assert.ok((await program.invoke('tracker_debug_force_midnight')).ok);
  await waitFor(() => storedNotifications().length > count && storedNotifications().some((n) => !n.read), {
    what: 'an unread entry',
  });
  await program.openTab('notifications');
  await waitFor(() => storedNotifications().every((n) => n.read), { what: 'every entry read in notifications.json' });
  const before = storedNotifications().map((n) => n.id);
  assert.ok(before.length >= 2);
  await program.clickText('Очистить');
  await program.waitForText('Нет уведомлений');
  await waitFor(() => storedNotifications().length === 0, { what: 'the emptied store file' });
  await program.screenshot('webui-notifications-undo');
  await program.clickText('Отменить (5 сек)');
  await waitFor(() => JSON.stringify(storedNotifications().map((n) => n.id)) === JSON.stringify(before), {
    what: 'the list restored in the store file',
  });
  assert.equal(await program.evaluate(`document.querySelectorAll('[data-testid="notification"]').length`), before.length);
});

test('the reset in the settings zeroes the day, posts the summary and sends the desktop notification', async () => {
  await program.openTab('ai');
  await program.clickText('Сбросить таймер и статистику');
  await program.waitForText('Сброшено • Сводка в уведомлениях');
  const toast = await notifications.waitFor((n) => n.summary === 'Таймер активности сброшен', 8000);
  assert.match(toast.body, /^Накоплено: .*\(Работа: .*, Игры: .*, Серфинг: .*, Связь: .*\)$/);
  const summary = await waitFor(() => storedNotifications().find((n) => n.source === 'timer'), { what: 'the summary entry' });
  assert.equal(summary.title, 'Таймер активности сброшен');
  // The day starts again from nothing, in the page and in the tracker.
  const stats = await savedStats();
  assert.ok(stats.activeTimeSeconds < 15 && stats.workSec < 15, JSON.stringify(stats));
  assert.ok((await trackerState()).accumulatedSeconds < 15);
  assert.equal(await program.evaluate(`document.querySelector('[data-testid="accumulated"]').textContent`), '0 ч');
  // The confirmation ends after two and a half seconds.
  await waitFor(() => program.evaluate(`document.body.innerText.includes('Сбросить таймер и статистику')`), {
    what: 'the reset button back',
    timeoutMs: 4000,
  });
});

test('the page\'s own weather request was answered from the fixture and nothing went out', async () => {
  const forecast = program.requests.filter((r) => r.url.startsWith('https://api.open-meteo.com/v1/forecast?'));
  assert.ok(forecast.length >= 1, JSON.stringify(program.requests));
  const query = new URL(forecast[0].url).searchParams;
  assert.equal(query.get('latitude'), '55.75');
  assert.equal(query.get('longitude'), '37.62');
  assert.equal(query.get('current'), 'temperature_2m,relative_humidity_2m,weather_code,wind_speed_10m');
  assert.equal(query.get('timezone'), 'auto');
  assert.deepEqual(program.requests.filter((r) => !r.answered), []);
});
