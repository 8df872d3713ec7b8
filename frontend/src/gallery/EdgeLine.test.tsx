import { act, cleanup, fireEvent, render } from '@testing-library/preact';
import { afterAll, afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import { withGallerySheet } from '../test/gallerySheet';
import { EdgeLine, lineColour, type EdgeLineState } from './EdgeLine';

const STATE: EdgeLineState = {
  isTrackingPaused: false,
  continuousWorkMinutes: 45,
  focusProgressPercent: 0,
  focusIsPaused: false,
  focusIsLastMinute: false,
  trackProgressPercent: 65,
  trackIsPlaying: true,
};

let dropSheet: () => void;
beforeAll(() => {
  dropSheet = withGallerySheet();
});
afterAll(() => dropSheet());
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

describe('the line', () => {
  it.each([
    [0, 'var(--status-green)'],
    [59, 'var(--status-green)'],
    [60, 'var(--status-amber)'],
    [89, 'var(--status-amber)'],
    [90, 'var(--status-red)'],
  ])('%s minutes of continuous work colour the border %s', (minutes, colour) => {
    expect(lineColour(minutes)).toBe(colour);
    const view = render(<EdgeLine state={{ ...STATE, continuousWorkMinutes: minutes }} />);
    expect(view.getByTestId('edge-line').style.borderColor).toBe(colour);
  });

  it('draws the focus bar from the top in place of the track bar', () => {
    const view = render(
      <EdgeLine state={{ ...STATE, focusProgressPercent: 55, focusIsPaused: true }} />,
    );
    const look = () => getComputedStyle(view.getByTestId('edge-focus'));
    expect(view.getByTestId('edge-focus').style.height).toBe('55%');
    expect(look().top).toBe('0px');
    expect(look().animation).toContain('line-pause-blink');
    expect(view.queryByTestId('edge-track')).toBeNull();
    view.rerender(
      <EdgeLine state={{ ...STATE, focusProgressPercent: 95, focusIsLastMinute: true }} />,
    );
    expect(look().animation).toContain('line-soft-pulse');
    view.rerender(<EdgeLine state={{ ...STATE, focusProgressPercent: 40 }} />);
    expect(look().animation).toBe('');
  });

  it('fills the track bar from the bottom, at half opacity while the track is paused, and none without a track', () => {
    const view = render(<EdgeLine state={{ ...STATE, trackIsPlaying: false }} />);
    const track = view.getByTestId('edge-track');
    expect(track.style.height).toBe('65%');
    expect(getComputedStyle(track).bottom).toBe('0px');
    expect(getComputedStyle(track).opacity).toBe('0.5');
    view.rerender(<EdgeLine state={STATE} />);
    expect(getComputedStyle(view.getByTestId('edge-track')).opacity).toBe('1');
    view.rerender(<EdgeLine state={{ ...STATE, trackProgressPercent: undefined }} />);
    expect(view.queryByTestId('edge-track')).toBeNull();
  });

  it('is drawn dashed while tracking is paused', () => {
    const view = render(<EdgeLine state={{ ...STATE, isTrackingPaused: true }} />);
    const line = view.getByTestId('edge-line');
    expect(line.dataset.paused).toBe('true');
    expect(line.classList.contains('gl-dashed')).toBe(true);
    view.rerender(<EdgeLine state={STATE} />);
    expect(view.getByTestId('edge-line').classList.contains('gl-dashed')).toBe(false);
  });
});

describe('the hover zone and its menu', () => {
  it('expands 80 ms after the pointer enters, and not when it leaves before', () => {
    vi.useFakeTimers();
    const onExpand = vi.fn();
    const view = render(<EdgeLine state={STATE} onExpand={onExpand} />);
    const zone = view.getByTestId('edge-zone');
    expect(zone.title).toBe('Tessel (Наведите для открытия панели)');
    fireEvent.mouseEnter(zone);
    expect(view.getByTestId('edge-line').dataset.hovered).toBe('true');
    act(() => void vi.advanceTimersByTime(79));
    fireEvent.mouseLeave(zone);
    act(() => void vi.advanceTimersByTime(100));
    expect(onExpand).not.toHaveBeenCalled();
    expect(view.getByTestId('edge-line').dataset.hovered).toBe('false');
    fireEvent.mouseEnter(zone);
    act(() => void vi.advanceTimersByTime(80));
    expect(onExpand).toHaveBeenCalledOnce();
  });

  it("opens its menu on a right click at the pointer's height; each item closes it and acts", () => {
    const handlers = {
      onExpand: vi.fn(),
      onStartFocus: vi.fn(),
      onTogglePauseTracking: vi.fn(),
      onOpenSettings: vi.fn(),
      onQuit: vi.fn(),
    };
    const view = render(<EdgeLine state={STATE} {...handlers} />);
    const openMenu = () => {
      const event = fireEvent.contextMenu(view.getByTestId('edge-zone'), { clientY: 300 });
      expect(event).toBe(false);
      return view.getByTestId('edge-menu');
    };
    expect(openMenu().style.top).toBe('300px');
    expect(view.getAllByRole('menuitem').map((i) => i.textContent)).toEqual([
      'Показать панель',
      'Фокус 25 мин',
      'Пауза учёта',
      'Настройки',
      'Выход',
    ]);
    fireEvent.click(view.getByText('Фокус 25 мин'));
    expect(handlers.onStartFocus).toHaveBeenCalledWith(25);
    expect(view.queryByTestId('edge-menu')).toBeNull();
    for (const [label, handler] of [
      ['Показать панель', handlers.onExpand],
      ['Пауза учёта', handlers.onTogglePauseTracking],
      ['Настройки', handlers.onOpenSettings],
      ['Выход', handlers.onQuit],
    ] as const) {
      openMenu();
      fireEvent.click(view.getByText(label));
      expect(handler).toHaveBeenCalledOnce();
      expect(view.queryByTestId('edge-menu')).toBeNull();
    }
  });

  it('closes the menu on a click elsewhere, and names the pause item by the paused flag', () => {
    const view = render(<EdgeLine state={{ ...STATE, isTrackingPaused: true }} />);
    fireEvent.contextMenu(view.getByTestId('edge-zone'), { clientY: 10 });
    expect(view.getByText('Продолжить учёт')).toBeTruthy();
    fireEvent.click(view.getByRole('separator'));
    expect(view.queryByTestId('edge-menu')).not.toBeNull();
    act(() => void fireEvent.click(document.body));
    expect(view.queryByTestId('edge-menu')).toBeNull();
  });
});
