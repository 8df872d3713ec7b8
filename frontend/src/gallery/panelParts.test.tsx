import { act, cleanup, fireEvent, render } from '@testing-library/preact';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { withGallerySheet } from '../test/gallerySheet';
import { HistoryScreen } from './HistoryScreen';
import { MiniPlayer } from './MiniPlayer';
import { OnboardingScreen } from './OnboardingScreen';
import { ReminderToast } from './ReminderToast';
import { TrackToast } from './TrackToast';
import { GalleryButton, GalleryCard, GalleryChip } from './pieces';
import {
  SAMPLE_MEDIA_AD,
  SAMPLE_MEDIA_EMPTY,
  SAMPLE_MEDIA_LIVE,
  SAMPLE_MEDIA_PAUSED,
  SAMPLE_MEDIA_PLAYING,
  SAMPLE_REMINDER_NOTICE,
} from './samples';

afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

describe('MiniPlayer', () => {
  it('draws nothing for media with neither title nor application', () => {
    const view = render(<MiniPlayer media={SAMPLE_MEDIA_EMPTY} />);
    expect(view.container.innerHTML).toBe('');
  });

  it.each([
    [
      'playing',
      SAMPLE_MEDIA_PLAYING,
      'Midnight City (Extended Synthwave Mix)',
      'M83',
      'Пауза',
      false,
      '29.47',
    ],
    [
      'paused',
      SAMPLE_MEDIA_PAUSED,
      'Midnight City (Extended Synthwave Mix)',
      'M83',
      'Воспроизведение',
      false,
      '29.47',
    ],
    [
      'live',
      SAMPLE_MEDIA_LIVE,
      'lofi hip hop radio - beats to relax/study to',
      'Lofi Girl',
      'Пауза',
      false,
      '0',
    ],
    ['ad', SAMPLE_MEDIA_AD, 'Реклама', 'Spotify Sponsor', 'Пауза', true, '29.47'],
    [
      'untitled',
      { ...SAMPLE_MEDIA_EMPTY, appName: 'mpv' },
      'Без названия',
      'mpv',
      'Воспроизведение',
      true,
      '0',
    ],
  ])(
    '%s: title, subtitle, play button and next',
    (_name, media, title, subtitle, play, nextDisabled, progress) => {
      const view = render(<MiniPlayer media={media} />);
      const strip = view.getByTestId('mini-player');
      expect(strip.textContent).toContain(title);
      expect(strip.textContent).toContain(subtitle);
      expect(view.getByTitle(play)).toBeTruthy();
      const next = view.getByTitle('Следующий трек') as HTMLButtonElement;
      expect(next.disabled).toBe(nextDisabled);
      const dropSheet = withGallerySheet();
      expect(getComputedStyle(next).opacity === '0.25').toBe(nextDisabled);
      dropSheet();
      expect(view.getByTestId('mini-progress').style.width.startsWith(progress)).toBe(true);
    },
  );

  it('hands the presses up: cover and title open the player tab', () => {
    const onOpenPlayerTab = vi.fn();
    const onPlayPause = vi.fn();
    const onNext = vi.fn();
    const view = render(
      <MiniPlayer
        media={SAMPLE_MEDIA_PLAYING}
        onOpenPlayerTab={onOpenPlayerTab}
        onPlayPause={onPlayPause}
        onNext={onNext}
      />,
    );
    fireEvent.click(view.getByTestId('cover'));
    fireEvent.click(view.getByText('M83'));
    fireEvent.click(view.getByTitle('Пауза'));
    fireEvent.click(view.getByTitle('Следующий трек'));
    expect(onOpenPlayerTab).toHaveBeenCalledTimes(2);
    expect(onPlayPause).toHaveBeenCalledOnce();
    expect(onNext).toHaveBeenCalledOnce();
  });

  it('falls back to the music icon when the cover fails, until the cover changes', () => {
    const view = render(<MiniPlayer media={{ ...SAMPLE_MEDIA_PLAYING, cover: 'data:broken' }} />);
    fireEvent.error(view.container.querySelector('img')!);
    expect(view.container.querySelector('img')).toBeNull();
    expect(view.getByTestId('cover-icon')).toBeTruthy();
    view.rerender(<MiniPlayer media={SAMPLE_MEDIA_PLAYING} />);
    expect(view.container.querySelector('img')!.getAttribute('src')).toBe(
      SAMPLE_MEDIA_PLAYING.cover,
    );
  });
});

describe('TrackToast', () => {
  it('closes itself 3 s after it becomes visible', () => {
    vi.useFakeTimers();
    const onClose = vi.fn();
    const view = render(
      <TrackToast media={SAMPLE_MEDIA_PLAYING} isVisible={false} onClose={onClose} />,
    );
    expect(view.queryByTestId('track-toast')).toBeNull();
    act(() => void vi.advanceTimersByTime(5_000));
    expect(onClose).not.toHaveBeenCalled();
    view.rerender(<TrackToast media={SAMPLE_MEDIA_PLAYING} isVisible onClose={onClose} />);
    expect(view.getByTestId('track-toast').textContent).toContain('M83');
    act(() => void vi.advanceTimersByTime(2_999));
    expect(onClose).not.toHaveBeenCalled();
    act(() => void vi.advanceTimersByTime(1));
    expect(onClose).toHaveBeenCalledOnce();
  });

  it('starts its wait anew on another title, and shows nothing without one', () => {
    vi.useFakeTimers();
    const onClose = vi.fn();
    const view = render(<TrackToast media={SAMPLE_MEDIA_PLAYING} isVisible onClose={onClose} />);
    act(() => void vi.advanceTimersByTime(2_000));
    view.rerender(<TrackToast media={SAMPLE_MEDIA_LIVE} isVisible onClose={onClose} />);
    act(() => void vi.advanceTimersByTime(2_000));
    expect(onClose).not.toHaveBeenCalled();
    act(() => void vi.advanceTimersByTime(1_000));
    expect(onClose).toHaveBeenCalledOnce();
    view.rerender(
      <TrackToast media={{ ...SAMPLE_MEDIA_PLAYING, title: '' }} isVisible onClose={onClose} />,
    );
    expect(view.queryByTestId('track-toast')).toBeNull();
  });
});

describe('ReminderToast', () => {
  it('draws nothing without a reminder; otherwise the message, ok and snooze', () => {
    expect(render(<ReminderToast reminder={null} />).container.innerHTML).toBe('');
    cleanup();
    const onDismiss = vi.fn();
    const onSnooze15Min = vi.fn();
    const view = render(
      <ReminderToast
        reminder={SAMPLE_REMINDER_NOTICE}
        onDismiss={onDismiss}
        onSnooze15Min={onSnooze15Min}
      />,
    );
    expect(view.getByText(SAMPLE_REMINDER_NOTICE.message)).toBeTruthy();
    fireEvent.click(view.getByText('Ок'));
    fireEvent.click(view.getByTitle('Отложить на 15 минут'));
    expect(onDismiss).toHaveBeenCalledOnce();
    expect(onSnooze15Min).toHaveBeenCalledOnce();
  });
});

describe('HistoryScreen', () => {
  it('scales the chart to at least 8 hours and selects the last day first', () => {
    const onBack = vi.fn();
    const view = render(<HistoryScreen onBack={onBack} />);
    expect(view.getByText('Часов работы в день (макс. 8 ч)')).toBeTruthy();
    const bars = view.getAllByTestId('history-bar');
    expect(bars).toHaveLength(7);
    expect(bars[2].style.height).toBe('111px');
    expect(bars.map((b) => b.dataset.selected)).toEqual([
      'false',
      'false',
      'false',
      'false',
      'false',
      'false',
      'true',
    ]);
    const rows = view.getAllByTestId('history-row');
    expect(rows[0].textContent).toBe('03.11 (Пн)6.2 ч4 перер.');
    fireEvent.click(bars[1]);
    expect(rows[1].dataset.selected).toBe('true');
    fireEvent.click(rows[4]);
    expect(bars[4].dataset.selected).toBe('true');
    expect(bars[1].dataset.selected).toBe('false');
    fireEvent.click(view.getByTitle('Назад'));
    expect(onBack).toHaveBeenCalledOnce();
  });

  it('switches only the highlight between week and month', () => {
    const view = render(<HistoryScreen />);
    fireEvent.click(view.getByRole('tab', { name: 'Месяц' }));
    expect(view.getByRole('tab', { name: 'Месяц' }).getAttribute('aria-selected')).toBe('true');
    expect(view.getAllByTestId('history-bar')).toHaveLength(7);
  });
});

describe('OnboardingScreen', () => {
  it('walks three slides; connecting calls connect, then complete, and stays on the last slide', () => {
    const calls: string[] = [];
    const view = render(
      <OnboardingScreen
        onComplete={() => calls.push('complete')}
        onConnectAI={() => calls.push('connect')}
      />,
    );
    const screen = view.getByTestId('onboarding');
    expect(view.getByText('Это твоя линия')).toBeTruthy();
    fireEvent.click(view.getByText('Дальше'));
    expect(view.getByText('Что я считаю')).toBeTruthy();
    expect(screen.textContent).toContain(
      'Все данные хранятся исключительно на твоем ПК в локальной SQLite',
    );
    fireEvent.click(view.getByText('Дальше'));
    expect(view.queryByText('Дальше')).toBeNull();
    fireEvent.click(view.getByText('Подключить ИИ'));
    expect(calls).toEqual(['connect', 'complete']);
    fireEvent.click(view.getByText('Пропустить'));
    expect(calls).toEqual(['connect', 'complete', 'complete']);
    expect(screen.dataset.slide).toBe('3');
    const dots = view.getAllByTestId('onboarding-dot');
    expect(dots.map((d) => d.dataset.current)).toEqual([undefined, undefined, 'true']);
  });
});

describe('pieces', () => {
  it('draws the icon before the label, marks active icon buttons and chips, and passes attributes on', () => {
    const onClick = vi.fn();
    const view = render(
      <div>
        <GalleryButton
          variant="icon"
          active
          title="Пин"
          icon={<i data-testid="icon" />}
          onClick={onClick}
        >
          label
        </GalleryButton>
        <GalleryChip active>Активный чип</GalleryChip>
        <GalleryCard data-testid="card">content</GalleryCard>
      </div>,
    );
    const button = view.getByTitle('Пин');
    expect(button.firstElementChild).toBe(view.getByTestId('icon'));
    expect(button.dataset.active).toBe('true');
    fireEvent.click(button);
    expect(onClick).toHaveBeenCalledOnce();
    expect(view.getByText('Активный чип').getAttribute('aria-pressed')).toBe('true');
    expect(view.getByTestId('card').className).toBe('gl-card');
  });

  // A screen's own class adds to a piece's look; it must not take the piece's place.
  it.each([
    [
      'a primary button',
      <GalleryButton variant="primary" className="own" data-testid="piece" />,
      'gl-button gl-button-primary own',
    ],
    [
      'a secondary button',
      <GalleryButton className="own" data-testid="piece" />,
      'gl-button gl-button-secondary own',
    ],
    ['a chip', <GalleryChip className="own" data-testid="piece" />, 'gl-button gl-chip own'],
    ['a card', <GalleryCard className="own" data-testid="piece" />, 'gl-card own'],
  ])('%s keeps its own classes beside a given one', (_, piece, expected) => {
    const view = render(piece);
    expect(view.getByTestId('piece').className).toBe(expected);
  });
});
