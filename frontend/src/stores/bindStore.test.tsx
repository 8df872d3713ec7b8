import { act, cleanup, render } from '@testing-library/preact';
import { afterEach, beforeEach, expect, it, vi } from 'vitest';
import { createStore } from 'zustand/vanilla';
import { bindStore } from './bindStore';

let visibility: DocumentVisibilityState = 'visible';

function setVisibility(state: DocumentVisibilityState) {
  act(() => {
    visibility = state;
    document.dispatchEvent(new Event('visibilitychange'));
  });
}

beforeEach(() => {
  visibility = 'visible';
  vi.spyOn(document, 'visibilityState', 'get').mockImplementation(() => visibility);
});
afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

function counterView() {
  const useCounter = bindStore(createStore(() => ({ count: 0, other: 'a' })));
  const drawn: number[] = [];
  function Count() {
    const count = useCounter((s) => s.count);
    drawn.push(count);
    return <span data-testid="count">{count}</span>;
  }
  const view = render(<Count />);
  const bump = () => act(() => useCounter.setState((s) => ({ count: s.count + 1 })));
  return { view, drawn, bump, useCounter };
}

it('a change while the page is shown is drawn at once', () => {
  const { view, drawn, bump } = counterView();
  bump();
  expect(view.getByTestId('count').textContent).toBe('1');
  expect(drawn).toEqual([0, 1]);
});

it('changes while the page is hidden draw nothing; on show the latest state is drawn once', () => {
  const { view, drawn, bump, useCounter } = counterView();
  setVisibility('hidden');
  bump();
  bump();
  bump();
  expect(useCounter.getState().count).toBe(3);
  expect(drawn).toEqual([0]);
  expect(view.getByTestId('count').textContent).toBe('0');
  setVisibility('visible');
  expect(view.getByTestId('count').textContent).toBe('3');
  expect(drawn).toEqual([0, 3]);
});

it('showing the page again draws nothing when the picked value did not change', () => {
  const { drawn, useCounter } = counterView();
  setVisibility('hidden');
  act(() => useCounter.setState({ other: 'b' }));
  setVisibility('visible');
  expect(drawn).toEqual([0]);
});
