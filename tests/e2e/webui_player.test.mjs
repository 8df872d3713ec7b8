// The player tab against a real player: mpv with its MPRIS script plays a tagged tone on the
// harness's sound server; the tab shows its track, and its buttons and bars drive the player.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import path from 'node:path';
import { startWidget } from './rig/program.mjs';
import { has } from './rig/page.mjs';
import { sleep, waitFor } from './rig/wait.mjs';
import { playerctl, startPlayer, toneFile } from './rig/player.mjs';
import { sinkInputs } from './rig/sound.mjs';

const TITLE = 'Тестовая мелодия';
const ARTIST = 'Оркестр <b>e2e</b>';

let player;
let program;

const mpvStream = () => sinkInputs().find((s) => s.props['application.process.id'] === String(player.proc.pid));
const position = () => Number(playerctl('mpv', 'position'));

before(async () => {
  const file = toneFile(path.join(process.env.CORVEXA_TEST_TMP, 'tone.ogg'), { title: TITLE, artist: ARTIST, seconds: 30 });
  player = await startPlayer([file]);
  program = await startWidget();
});

after(async () => {
  await program?.stop();
  await player?.stop();
});

test('the player tab shows the playing track, its artist as plain text, and the times', async () => {
  // On another tab the player button carries the playing dot.
  await program.openTab('home');
  await waitFor(() => program.evaluate(has('[data-tab="player"] [data-testid="tab-dot"]')), { what: 'the playing dot' });
  await program.openTab('player');
  await waitFor(async () => (await program.textOf('[data-testid="player-title"]')) === TITLE, { what: 'the title', timeoutMs: 8000 });
  assert.equal(await program.textOf('[data-testid="player-artist"]'), ARTIST);
  assert.equal(await program.evaluate(`document.querySelector('[data-testid="player-artist"] b')`), null);
  assert.ok(await program.evaluate(has('button[title="Пауза"]')));
  // 30 seconds long: the remaining time counts down from at most -0:30.
  assert.match(await program.textOf('[data-testid="time-right"]'), /^-0:[0-3]\d$/);
  const left = await program.textOf('[data-testid="time-left"]');
  // The position moves while playing.
  await waitFor(async () => (await program.textOf('[data-testid="time-left"]')) !== left, { what: 'the position moving on from ' + left });
  await program.screenshot('webui-player-playing');
});

test('the play button pauses the player and starts it again', async () => {
  await program.click('button[title="Пауза"]');
  await waitFor(() => playerctl('mpv', 'status') === 'Paused', { what: 'mpv paused' });
  await waitFor(() => program.evaluate(has('button[title="Воспроизвести"]')), { what: 'the play button' });
  await program.click('button[title="Воспроизвести"]');
  await waitFor(() => playerctl('mpv', 'status') === 'Playing', { what: 'mpv playing again' });
  await waitFor(() => program.evaluate(has('button[title="Пауза"]')), { what: 'the pause button' });
});

test('a click on the seek bar moves the player to that point of the track', async () => {
  const bar = await program.evaluate(`(() => {
    const r = document.querySelector('[aria-label="Позиция"]').getBoundingClientRect();
    return { left: r.left, width: r.width, y: r.top + r.height / 2 };
  })()`);
  // The bar's track spans the whole slider.
  await program.clickAt(bar.left + bar.width * 0.6, bar.y);
  await waitFor(() => Math.abs(position() - 18) < 1.5, { what: () => `mpv near 18 s (at ${playerctl('mpv', 'position')})` });
  await waitFor(async () => /^0:1[89]$/.test(await program.textOf('[data-testid="time-left"]')), { what: 'the shown position near 0:18' });
});

test('a pass over the volume bar from a press beside it leaves the volume, and the bar follows another mixer', async () => {
  await waitFor(() => mpvStream(), { what: 'mpv\'s stream' });
  execFileSync('pactl', ['set-sink-input-volume', String(mpvStream().index), '40%']);
  const shownVolume = () => program.evaluate(`document.querySelector('[aria-label="Громкость"]').title`);
  await waitFor(async () => (await shownVolume()) === 'Громкость: 40%', { what: 'the bar at 40 %', timeoutMs: 8000 });
  const bar = await program.evaluate(`(() => {
    const r = document.querySelector('[aria-label="Громкость"]').getBoundingClientRect();
    return { left: r.left, right: r.right, top: r.top, height: r.height };
  })()`);
  // Pressed 20 px left of the bar on the cover, across the bar a fifth of the way down, released
  // just beyond it: too short a move for a swipe of the tabs.
  const y = bar.top + bar.height * 0.2;
  const input = program.client.Input;
  await input.dispatchMouseEvent({ type: 'mouseMoved', x: bar.left - 20, y });
  await input.dispatchMouseEvent({ type: 'mousePressed', x: bar.left - 20, y, button: 'left', buttons: 1, clickCount: 1 });
  for (let x = bar.left - 17; x <= bar.right + 4; x += 3) await input.dispatchMouseEvent({ type: 'mouseMoved', x, y, button: 'left', buttons: 1 });
  await input.dispatchMouseEvent({ type: 'mouseReleased', x: bar.right + 4, y, button: 'left', buttons: 0, clickCount: 1 });
  await sleep(1500);
  assert.equal(await program.evaluate(`document.querySelector('[data-tab][aria-pressed="true"]')?.dataset.tab`), 'player');
  assert.equal(mpvStream().volumePercent, 40);
  assert.equal(await shownVolume(), 'Громкость: 40%');
  // Another mixer sets the stream: the bar shows it at the listener's next refresh.
  execFileSync('pactl', ['set-sink-input-volume', String(mpvStream().index), '15%']);
  await waitFor(async () => (await shownVolume()) === 'Громкость: 15%', { what: async () => `the bar at 15 % (${await shownVolume()})`, timeoutMs: 8000 });
});

test('the volume bar and the mute button set the player\'s own stream on the sound server', async () => {
  await waitFor(() => mpvStream(), { what: 'mpv\'s stream' });
  const bar = await program.evaluate(`(() => {
    const r = document.querySelector('[aria-label="Громкость"]').getBoundingClientRect();
    return { x: r.left + r.width / 2, top: r.top, height: r.height };
  })()`);
  // A quarter of the way up from the bottom.
  await program.clickAt(bar.x, bar.top + bar.height * 0.75);
  await waitFor(() => Math.abs(mpvStream().volumePercent - 25) <= 2, { what: () => `mpv's stream near 25 % (${mpvStream()?.volumePercent})` });
  const shown = Number(await program.evaluate(`document.querySelector('[aria-label="Громкость"]').getAttribute('aria-valuenow')`));
  assert.ok(Math.abs(shown - 25) <= 2, `shown ${shown}`);

  await program.click('button[title="Выключить звук приложения"]');
  await waitFor(() => mpvStream().mute, { what: 'mpv\'s stream muted' });
  await waitFor(() => program.evaluate(has('button[title="Включить звук приложения"]')), { what: 'the unmute button' });
  assert.equal(await program.evaluate(`document.querySelector('[aria-label="Громкость"]').title`), 'Громкость: 0%');
  await program.screenshot('webui-player-muted');
  await program.click('button[title="Включить звук приложения"]');
  await waitFor(() => !mpvStream().mute, { what: 'mpv\'s stream unmuted' });
  assert.equal(playerctl('mpv', 'status'), 'Playing');
});
