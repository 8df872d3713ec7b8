import { act, cleanup, render } from '@testing-library/preact';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { HomeView, activeTimeText, ringPercent } from './HomeView';
import { DEFAULT_LIMITS } from './ringLimits';

vi.mock('../lib/shell', () => ({
  invoke: vi.fn(() => Promise.resolve(null)),
  listen: vi.fn(() => Promise.resolve(() => {})),
}));

const DASH = [543.5, 458.7, 373.8, 289];

function fills(container: Element) {
  return [1, 2, 3, 4].map(
    (i) => container.querySelector(`[data-ring-fill="${i}"]`) as SVGCircleElement,
  );
}

/** The percent a drawn ring shows, read back from its dash offset. */
function shownPercent(circle: SVGCircleElement, ring: number): number {
  const offset = Number(circle.getAttribute('stroke-dashoffset'));
  return Math.round(((DASH[ring] - offset) / DASH[ring]) * 10000) / 100;
}

beforeEach(() => localStorage.clear());
afterEach(cleanup);

describe('ring percentages', () => {
  it.each([
    ['one second of work shows 1 %, not 0.01 %', 1, { w: 5.5 }, 1],
    ['a quarter of the goal', 4950, { w: 5.5 }, 25],
    ['two decimals kept', 1000, { w: 5.5 }, 5.05],
    ['twice the goal is one full turn', 39600, { w: 5.5 }, 100],
    ['a goal of 0 takes its default', 9900, { w: 0 }, 50],
    ['a missing goal takes its default', 9900, {}, 50],
    ['a negative goal gives an empty ring', 9900, { w: -2 }, 0],
    ['no time gives an empty ring', 0, { w: 5.5 }, 0],
    ['negative time gives an empty ring', -5, { w: 5.5 }, 0],
  ])('%s', (_name, seconds, limits, expected) => {
    expect(ringPercent(seconds, limits, 'w')).toBe(expected);
  });

  it('draws each category against its own stored goal', () => {
    localStorage.setItem('brindlecove_limits', JSON.stringify({ w: 2, g: 1, b: 4, c: 0.5 }));
    const { container } = render(
      <HomeView
        stats={{ activeTimeSeconds: 9000, workSec: 3600, gameSec: 3600, webSec: 0, chatSec: 900 }}
      />,
    );
    const circles = fills(container);
    expect(circles.map((c, i) => shownPercent(c, i))).toEqual([50, 100, 0, 50]);
    // An empty ring hides its cap dot; its track and label stay.
    expect(circles[2].getAttribute('stroke-opacity')).toBe('0');
    expect(circles[0].getAttribute('stroke-opacity')).toBe('1');
    expect(container.textContent).toContain('СЕРФИНГ');
  });

  it.each([
    ['null', 'null'],
    ['a text', '"abc"'],
    ['a list', '[1,2,3,4]'],
    ['broken JSON', '{w:'],
  ])('stored goals of the wrong type (%s) leave the defaults', (_name, stored) => {
    localStorage.setItem('brindlecove_limits', stored);
    const { container } = render(
      <HomeView stats={{ workSec: DEFAULT_LIMITS.w * 1800, chatSec: DEFAULT_LIMITS.c * 1800 }} />,
    );
    const circles = fills(container);
    expect(shownPercent(circles[0], 0)).toBe(50);
    expect(shownPercent(circles[3], 3)).toBe(50);
  });

  it('a stored goal of the wrong type reads as its default; the well-formed goals stay', () => {
    localStorage.setItem('brindlecove_limits', '{"w":"5","g":3,"b":4,"c":2}');
    const { container } = render(
      <HomeView stats={{ workSec: DEFAULT_LIMITS.w * 1800, chatSec: 1800 }} />,
    );
    const circles = fills(container);
    expect(shownPercent(circles[0], 0)).toBe(50);
    expect(shownPercent(circles[3], 3)).toBe(25);
  });
});

describe('goal and scale events', () => {
  it('a limits event replaces all four goals; a key left out takes its default', () => {
    localStorage.setItem('brindlecove_limits', JSON.stringify({ w: 1, g: 1, b: 1, c: 1 }));
    const { container } = render(
      <HomeView stats={{ workSec: 3600, gameSec: 3600, webSec: 3600, chatSec: 3600 }} />,
    );
    expect(fills(container).map((c, i) => shownPercent(c, i))).toEqual([100, 100, 100, 100]);
    act(() => {
      window.dispatchEvent(
        new CustomEvent('brindlecove_limits_update', { detail: { w: 4, b: 2, c: 8 } }),
      );
    });
    // g is missing from the detail: 3.5 h default.
    expect(fills(container).map((c, i) => shownPercent(c, i))).toEqual([25, 28.57, 50, 12.5]);
  });

  it.each([
    [null, 100, 196, 23, 11],
    ['75', 75, 147, 17, 9],
    ['125', 125, 245, 29, 14],
  ])('stored scale %s gives rings of %s %%', (stored, _pct, size, clock, active) => {
    if (stored !== null) localStorage.setItem('brindlecove_scale', stored);
    const { container, getByTestId } = render(<HomeView stats={{}} />);
    expect(container.querySelector('svg')!.getAttribute('width')).toBe(String(size));
    expect(getByTestId('ring-clock').style.fontSize).toBe(`${clock}px`);
    expect(getByTestId('ring-active').style.fontSize).toBe(`${active}px`);
  });

  it('follows scale events, a zero detail counting as 100', () => {
    const { container } = render(<HomeView stats={{}} />);
    act(() => {
      window.dispatchEvent(new CustomEvent('brindlecove_scale_update', { detail: 75 }));
    });
    expect(container.querySelector('svg')!.getAttribute('width')).toBe('147');
    act(() => {
      window.dispatchEvent(new CustomEvent('brindlecove_scale_update', { detail: 0 }));
    });
    expect(container.querySelector('svg')!.getAttribute('width')).toBe('196');
  });

  it('stops listening when it goes away', () => {
    const remove = vi.spyOn(window, 'removeEventListener');
    const { unmount } = render(<HomeView stats={{}} />);
    unmount();
    const names = remove.mock.calls.map((c) => c[0]);
    expect(names).toContain('brindlecove_scale_update');
    expect(names).toContain('brindlecove_limits_update');
    remove.mockRestore();
  });
});

describe('centre texts', () => {
  it.each([
    [0, '0м'],
    [420, '7м'],
    [3599, '59м'],
    [3600, '1ч 00м'],
    [3900, '1ч 05м'],
    [undefined, '0м'],
  ])('%s seconds read %s', (s, text) => {
    expect(activeTimeText(s)).toBe(text);
  });

  it('shows the clock in hours and minutes and refreshes it every 15 seconds', () => {
    vi.useFakeTimers();
    vi.setSystemTime(new Date(2026, 2, 5, 9, 7, 50));
    try {
      const { getByTestId } = render(<HomeView stats={{ activeTimeSeconds: 3900 }} />);
      const first = getByTestId('ring-clock').textContent!;
      expect(first).toMatch(/09.07/);
      expect(getByTestId('ring-active').textContent).toBe('1ч 05м');
      act(() => {
        vi.advanceTimersByTime(15_000);
      });
      expect(getByTestId('ring-clock').textContent).toMatch(/09.08/);
    } finally {
      vi.useRealTimers();
    }
  });
});
