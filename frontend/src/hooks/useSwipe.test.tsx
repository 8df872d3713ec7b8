import { cleanup, fireEvent, render } from '@testing-library/preact';
import { afterEach, describe, expect, it, vi } from 'vitest';
import type { TabId } from '../types';
import { useSwipe } from './useSwipe';

afterEach(cleanup);

// An area with one of each kind of thing a gesture may start on.
function Area({ tab, onTabChange }: { tab: TabId; onTabChange: (tab: TabId) => void }) {
  return (
    <div data-testid="area" {...useSwipe(tab, onTabChange)}>
      <span data-testid="text">text</span>
      <button type="button" data-testid="button">
        <svg data-testid="icon" />
      </button>
      <input data-testid="input" />
      <textarea data-testid="textarea" />
      <select data-testid="select" />
      <div role="slider" data-testid="slider">
        <span data-testid="thumb" />
      </div>
      <div data-shell-drag-region="false" data-testid="marked">
        <span data-testid="inside-marked">x</span>
      </div>
    </div>
  );
}

function area(tab: TabId = 'shelf') {
  const onTabChange = vi.fn();
  const view = render(<Area tab={tab} onTabChange={onTabChange} />);
  const el = (id: string) => view.getByTestId(id);
  const mouse = (from: number, to: number, on = 'text') => {
    fireEvent.mouseDown(el(on), { clientX: from });
    fireEvent.mouseUp(el('area'), { clientX: to });
  };
  const touch = (from: number, to: number, on = 'text') => {
    fireEvent.touchStart(el(on), { touches: [{ clientX: from }] });
    fireEvent.touchEnd(el('area'), { changedTouches: [{ clientX: to }] });
  };
  return { view, el, mouse, touch, onTabChange };
}

describe('where a gesture may start', () => {
  it.each([
    ['text', true, true],
    ['button', false, true],
    ['icon', false, true],
    ['input', false, true],
    ['textarea', false, true],
    ['select', false, true],
    ['slider', false, false],
    ['thumb', false, false],
    ['marked', false, true],
    ['inside-marked', false, true],
  ])('on %s: with the mouse %s, by touch %s', (on, byMouse, byTouch) => {
    const { mouse, touch, onTabChange } = area();
    mouse(200, 100, on);
    expect(onTabChange.mock.calls.length).toBe(byMouse ? 1 : 0);
    onTabChange.mockClear();
    touch(200, 100, on);
    expect(onTabChange.mock.calls.length).toBe(byTouch ? 1 : 0);
  });
});

describe('how far it must go', () => {
  it.each([
    ['mouse', 40, null],
    ['mouse', 41, 'home'],
    ['mouse', -40, null],
    ['mouse', -41, 'player'],
    ['touch', 35, null],
    ['touch', 36, 'home'],
    ['touch', -35, null],
    ['touch', -36, 'player'],
  ] as Array<['mouse' | 'touch', number, TabId | null]>)(
    '%s over %s px from the shelf: %s',
    (kind, dx, expected) => {
      const gesture = area('shelf');
      gesture[kind](150, 150 + dx);
      expect(gesture.onTabChange.mock.calls).toEqual(expected ? [[expected]] : []);
    },
  );
});

describe('one gesture at a time', () => {
  it('a press on a control forgets the start of an earlier gesture', () => {
    const { el, onTabChange } = area();
    fireEvent.touchStart(el('text'), { touches: [{ clientX: 300 }] });
    fireEvent.mouseDown(el('button'), { clientX: 300 });
    fireEvent.mouseUp(el('area'), { clientX: 100 });
    fireEvent.touchEnd(el('area'), { changedTouches: [{ clientX: 100 }] });
    expect(onTabChange).not.toHaveBeenCalled();
  });

  it('a release ends the gesture: a second release steps nowhere', () => {
    const { el, mouse, onTabChange } = area();
    mouse(200, 100);
    fireEvent.mouseUp(el('area'), { clientX: 0 });
    expect(onTabChange.mock.calls).toEqual([['player']]);
  });

  it('a touch end without a changed touch keeps the start for the next one', () => {
    const { el, onTabChange } = area();
    fireEvent.touchStart(el('text'), { touches: [{ clientX: 200 }] });
    fireEvent.touchEnd(el('area'), { changedTouches: [] });
    fireEvent.touchEnd(el('area'), { changedTouches: [{ clientX: 100 }] });
    expect(onTabChange.mock.calls).toEqual([['player']]);
  });

  it('steps from the tab shown at the release', () => {
    const onTabChange = vi.fn();
    const view = render(<Area tab="home" onTabChange={onTabChange} />);
    fireEvent.mouseDown(view.getByTestId('text'), { clientX: 100 });
    view.rerender(<Area tab="weather" onTabChange={onTabChange} />);
    fireEvent.mouseUp(view.getByTestId('area'), { clientX: 200 });
    expect(onTabChange.mock.calls).toEqual([['notifications']]);
  });
});
