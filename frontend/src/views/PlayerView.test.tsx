import { act, cleanup, fireEvent, render } from '@testing-library/preact';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { fake } from '../test/fakeShell';
import { freshPage } from '../test/fixtures';
import type { MediaInfo, VolumeInfo } from '../types';
import { PlayerTab, formatRemaining, formatTime } from './PlayerView';

vi.mock('../lib/shell', async () => (await import('../test/fakeShell')).shellModule);

const TRACK: MediaInfo = {
  title: 'Song <One>',
  artist: 'Band & Co',
  sourceApp: 'mpv',
  status: 'playing',
  positionMs: 30_000,
  durationMs: 200_000,
  thumbnail: 'data:image/png;base64,AAAA',
  canNext: true,
  canPrev: false,
  canPlayPause: true,
  canSeek: true,
  canShuffle: false,
  canRepeat: false,
  shuffle: false,
  repeat: 'none',
};

async function settle() {
  await act(async () => {
    for (let i = 0; i < 10; i++) await Promise.resolve();
  });
}

async function renderPlayer(
  media: Partial<MediaInfo> | null,
  volume: VolumeInfo = { volume: 40, muted: false },
) {
  fake.on('get_media_info', () => (media ? { ...TRACK, ...media } : null));
  fake.on('get_volume', () => volume);
  fake.on('set_volume', (args) => ({ volume: args.volume, muted: false }));
  fake.on('toggle_mute', () => ({ volume: volume.volume, muted: !volume.muted }));
  const view = render(<PlayerTab media={{ title: 'ignored' }} />);
  await settle();
  return view;
}

function rect(el: Element, r: { left?: number; top?: number; width: number; height: number }) {
  const left = r.left ?? 0;
  const top = r.top ?? 0;
  el.getBoundingClientRect = () =>
    ({
      left,
      top,
      width: r.width,
      height: r.height,
      right: left + r.width,
      bottom: top + r.height,
      x: left,
      y: top,
      toJSON() {},
    }) as DOMRect;
}

const sliders = (view: ReturnType<typeof render>) => ({
  seek: view.getByLabelText('Позиция'),
  volume: view.getByLabelText('Громкость'),
});

beforeEach(() => {
  freshPage();
});
afterEach(cleanup);

describe('times', () => {
  it.each([
    [0, '0:00'],
    [-1, '0:00'],
    [Number.NaN, '0:00'],
    [59_999, '0:59'],
    [3_599_999, '59:59'],
    [4_500_000, '75:00'],
  ])('formatTime(%s) = %s', (ms, text) => expect(formatTime(ms)).toBe(text));

  it.each([
    [30_000, 200_000, '-2:50'],
    [250_000, 200_000, '-0:00'],
    [-5, 60_000, '-1:00'],
    [0, 0, '-0:00'],
    [0, Number.POSITIVE_INFINITY, '-0:00'],
  ])('formatRemaining(%s, %s) = %s', (p, d, text) => expect(formatRemaining(p, d)).toBe(text));
});

describe('what the player shows', () => {
  it('the title, artist and cover of the current track, as text', async () => {
    const view = await renderPlayer({});
    expect(view.getByTestId('player-title').textContent).toBe('Song <One>');
    expect(view.getByTestId('player-artist').textContent).toBe('Band & Co');
    expect(view.getByAltText('Cover').getAttribute('src')).toBe(TRACK.thumbnail);
    expect(view.getByTestId('time-left').textContent).toBe('0:30');
    expect(view.getByTestId('time-right').textContent).toBe('-2:50');
    expect(view.getByTestId('seek-fill').style.width).toBe('15%');
  });

  it('with no session: "Нет трека", no artist, the note icon, buttons disabled, seek disabled', async () => {
    const view = await renderPlayer(null);
    expect(view.getByTestId('player-title').textContent).toBe('Нет трека');
    expect(view.queryByTestId('player-artist')).toBeNull();
    expect(view.queryByAltText('Cover')).toBeNull();
    for (const t of ['Предыдущий', 'Воспроизвести', 'Следующий']) {
      expect((view.getByTitle(t) as HTMLButtonElement).disabled).toBe(true);
      expect(view.getByTitle(t).style.opacity).toBe('0.9');
    }
    expect(view.getByTestId('time-left').textContent).toBe('0:00');
    expect(view.getByTestId('time-right').textContent).toBe('-0:00');
    fireEvent.pointerDown(sliders(view).seek, { clientX: 50, pointerId: 1 });
    fireEvent.pointerUp(sliders(view).seek, { clientX: 50, pointerId: 1 });
    expect(fake.callsOf('seek')).toEqual([]);
  });

  it('a live stream: full red bar, no remaining time, no seeking, play-pause still usable', async () => {
    const view = await renderPlayer({ durationMs: 0, positionMs: 12_000 });
    const fill = view.getByTestId('seek-fill');
    expect(fill.style.width).toBe('100%');
    expect(fill.style.background).toMatch(/ff453a|255, 69, 58/i);
    expect(view.getByTestId('time-right').textContent).toBe('');
    fireEvent.pointerDown(sliders(view).seek, { clientX: 50, pointerId: 1 });
    fireEvent.pointerUp(sliders(view).seek, { clientX: 50, pointerId: 1 });
    expect(fake.callsOf('seek')).toEqual([]);
    fireEvent.click(view.getByTitle('Пауза'));
    expect(fake.callsOf('play_pause')).toHaveLength(1);
  });

  it('a cover that fails to load falls back to the icon until the next track brings another', async () => {
    const view = await renderPlayer({});
    fireEvent.error(view.getByAltText('Cover'));
    expect(view.queryByAltText('Cover')).toBeNull();
    const next = 'data:image/png;base64,BBBB';
    await act(async () =>
      fake.emit('media://update', { ...TRACK, title: 'Song Two', thumbnail: next }),
    );
    expect(view.getByAltText('Cover').getAttribute('src')).toBe(next);
  });

  it('a closed session shows neither its title nor its artist nor its cover', async () => {
    const view = await renderPlayer({ status: 'closed' });
    expect(view.getByTestId('player-title').textContent).toBe('Нет трека');
    expect(view.queryByTestId('player-artist')).toBeNull();
    expect(view.queryByAltText('Cover')).toBeNull();
  });

  it('buttons follow the capabilities and send their commands', async () => {
    const view = await renderPlayer({});
    const prev = view.getByTitle('Предыдущий') as HTMLButtonElement;
    expect(prev.disabled).toBe(true);
    expect(prev.style.opacity).toBe('0.35');
    fireEvent.click(view.getByTitle('Следующий'));
    fireEvent.click(view.getByTitle('Пауза'));
    expect(
      fake.calls.map((c) => c.command).filter((c) => ['next', 'play_pause', 'prev'].includes(c)),
    ).toEqual(['next', 'play_pause']);
  });

  it('sizes follow the stored scale', async () => {
    localStorage.setItem('brindlecove_scale', '75');
    const view = await renderPlayer({});
    const coverBox = view.getByAltText('Cover').parentElement!;
    expect(coverBox.style.width).toBe('56px');
    expect(coverBox.style.borderRadius).toBe('10px');
    expect(view.getByTitle('Пауза').style.width).toBe('26px');
    expect(sliders(view).volume.style.height).toBe('39px');
  });
});

describe('seeking', () => {
  it('a drag follows the pointer, clamps outside the track and sends one whole-number seek on release', async () => {
    const view = await renderPlayer({ durationMs: 200_001 });
    const { seek } = sliders(view);
    rect(view.getByTestId('seek-fill').parentElement!, { left: 10, width: 200, height: 3 });
    fireEvent.pointerDown(seek, { clientX: 60, pointerId: 1, buttons: 1 });
    expect(view.getByTestId('time-left').textContent).toBe('0:50');
    fireEvent.pointerMove(seek, { clientX: -40, pointerId: 1, buttons: 1 });
    expect(view.getByTestId('time-left').textContent).toBe('0:00');
    fireEvent.pointerMove(seek, { clientX: 900, pointerId: 1, buttons: 1 });
    expect(view.getByTestId('seek-fill').style.width).toBe('100%');
    expect(fake.callsOf('seek')).toEqual([]);
    fireEvent.pointerUp(seek, { clientX: 77, pointerId: 1 });
    await settle();
    expect(fake.callsOf('seek')).toEqual([{ command: 'seek', args: { positionMs: 67_000 } }]);
    // the bar stays where the user let go while the native side catches up
    expect(view.getByTestId('time-left').textContent).toBe('1:07');
  });
});

describe('volume', () => {
  it('a drag from top to bottom sends one set_volume per new whole percent and one more on release', async () => {
    const view = await renderPlayer({});
    const { volume } = sliders(view);
    rect(volume, { top: 0, width: 12, height: 100 });
    fireEvent.pointerDown(volume, { clientY: 0, pointerId: 1, buttons: 1 });
    for (const y of [0.3, 10, 10.2, 20, 250])
      fireEvent.pointerMove(volume, { clientY: y, pointerId: 1, buttons: 1 });
    expect(volume.getAttribute('title')).toBe('Громкость: 0%');
    fireEvent.pointerUp(volume, { clientY: 250, pointerId: 1 });
    await settle();
    expect(fake.callsOf('set_volume').map((c) => c.args.volume)).toEqual([100, 90, 80, 0, 0]);
  });

  it.each([
    ['with the button up', 0],
    ['with the button held from a press elsewhere', 1],
  ])(
    'moving over the bar %s and letting go there sends nothing and keeps the reported volume',
    async (_, buttons) => {
      const view = await renderPlayer({});
      const { volume } = sliders(view);
      rect(volume, { top: 0, width: 12, height: 100 });
      fireEvent.pointerDown(view.getByAltText('Cover'), { clientY: 30, pointerId: 1, buttons });
      for (const y of [30, 20, 10])
        fireEvent.pointerMove(volume, { clientY: y, pointerId: 1, buttons });
      fireEvent.pointerUp(volume, { clientY: 10, pointerId: 1 });
      await settle();
      expect(fake.callsOf('set_volume')).toEqual([]);
      expect(volume.getAttribute('title')).toBe('Громкость: 40%');
      // Another mixer's change shows at once.
      await act(async () => fake.emit('media://volume', { volume: 15, muted: false }));
      expect(volume.getAttribute('title')).toBe('Громкость: 15%');
      expect(view.getByTestId('volume-fill').style.height).toBe('15%');
    },
  );

  it('while muted the bar shows 0 % and the crossed speaker, whatever the volume', async () => {
    const view = await renderPlayer({}, { volume: 70, muted: true });
    expect(sliders(view).volume.getAttribute('title')).toBe('Громкость: 0%');
    expect(view.getByTestId('volume-fill').style.height).toBe('0%');
    const mute = view.getByTitle('Включить звук приложения');
    expect(mute.querySelector('[data-icon="muted"]')).not.toBeNull();
    fireEvent.click(mute);
    await settle();
    expect(fake.callsOf('toggle_mute')).toHaveLength(1);
    expect(view.getByTestId('volume-fill').style.height).toBe('70%');
    expect(
      view.getByTitle('Выключить звук приложения').querySelector('[data-icon="sound"]'),
    ).not.toBeNull();
  });
});

describe('the end of a drag', () => {
  // Seek track: 200 px from x = 10 over 200 s; volume bar: 100 px from y = 0. Each drag presses
  // at one point, moves to a second and ends at a third.
  const drags = {
    seek: {
      axis: 'clientX',
      at: [30, 50, 77],
      sent: () => fake.callsOf('seek').map((c) => c.args.positionMs),
    },
    volume: {
      axis: 'clientY',
      at: [50, 30, 80],
      sent: () => fake.callsOf('set_volume').map((c) => c.args.volume),
    },
  } as const;

  it.each([
    ['seek', 'released', [67_000]],
    ['seek', 'cancelled', [40_000]],
    ['volume', 'released', [50, 70, 20]],
    ['volume', 'cancelled', [50, 70, 70]],
  ] as const)(
    'a %s drag %s sends where it ended (a cancel: where the pointer last was), then shows the reports again',
    async (bar, end, sent) => {
      const view = await renderPlayer({});
      const slider = sliders(view)[bar];
      rect(view.getByTestId('seek-fill').parentElement!, { left: 10, width: 200, height: 3 });
      rect(sliders(view).volume, { top: 0, width: 12, height: 100 });
      const { axis, at } = drags[bar];
      const point = (i: number) => ({ [axis]: at[i], pointerId: 1, buttons: 1 });
      fireEvent.pointerDown(slider, point(0));
      fireEvent.pointerMove(slider, point(1));
      if (end === 'released') fireEvent.pointerUp(slider, point(2));
      else fireEvent.pointerCancel(slider, point(2));
      await settle();
      expect(drags[bar].sent()).toEqual(sent);

      await act(async () => {
        fake.emit('media://update', { ...TRACK, title: 'Song Two', positionMs: 5_000 });
        fake.emit('media://volume', { volume: 15, muted: false });
      });
      expect(view.getByTestId('time-left').textContent).toBe('0:05');
      expect(view.getByTestId('seek-fill').style.width).toBe('2.5%');
      expect(sliders(view).volume.getAttribute('title')).toBe('Громкость: 15%');
      expect(view.getByTestId('volume-fill').style.height).toBe('15%');
    },
  );
});
