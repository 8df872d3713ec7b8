import { act, cleanup, renderHook } from '@testing-library/preact';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { fake } from '../test/fakeShell';
import { freshPage } from '../test/fixtures';
import type { CollapseState } from '../types';
import { COLLAPSE_MS, EXPAND_MS, useCollapse } from './useCollapse';

vi.mock('../lib/shell', async () => (await import('../test/fakeShell')).shellModule);

const windowCalls = () =>
  fake.calls
    .filter((c) => c.command === 'set_widget_collapsed' || c.command === 'update_widget_scale')
    .map((c) => [c.command, c.args]);

function scaleEvent(detail: unknown) {
  act(() => {
    window.dispatchEvent(new CustomEvent('brindlecove_scale_update', { detail }));
  });
}

function later(ms: number) {
  act(() => {
    vi.advanceTimersByTime(ms);
  });
}

/** The hook brought to `state` the way a user gets there, with the calls made on the way forgotten. */
function hookIn(state: CollapseState) {
  const hook = renderHook(() => useCollapse());
  const steps: Record<CollapseState, () => void> = {
    expanded: () => {},
    collapsing: () => act(() => hook.result.current.collapse()),
    collapsed: () => {
      act(() => hook.result.current.collapse());
      later(COLLAPSE_MS);
    },
    expanding: () => {
      act(() => hook.result.current.collapse());
      later(COLLAPSE_MS);
      act(() => hook.result.current.expand());
    },
  };
  steps[state]();
  expect(hook.result.current.state).toBe(state);
  fake.calls = [];
  return hook;
}

beforeEach(() => {
  freshPage();
  vi.useFakeTimers();
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

describe('the window asked for the square when the hook is made', () => {
  it.each([
    [null, 100],
    ['75', 75],
    ['125', 125],
    ['abc', 100],
    ['0', 100],
    ['-80', 100],
  ])('stored scale %j: once, at %s %%', (stored, percent) => {
    if (stored !== null) localStorage.setItem('brindlecove_scale', stored);
    const hook = renderHook(() => useCollapse());
    hook.rerender();
    expect(windowCalls()).toEqual([
      ['set_widget_collapsed', { collapsed: false, scalePercent: percent }],
    ]);
  });
});

describe('the collapse and the expansion', () => {
  it('ask for the pill only once the shrink has run, and for the square before the growth', () => {
    const hook = hookIn('expanded');
    act(() => hook.result.current.collapse());
    later(COLLAPSE_MS - 1);
    expect(windowCalls()).toEqual([]);
    later(1);
    expect(windowCalls()).toEqual([
      ['set_widget_collapsed', { collapsed: true, scalePercent: 100 }],
    ]);
    expect(hook.result.current.state).toBe('collapsed');
    act(() => hook.result.current.expand());
    expect(windowCalls()[1]).toEqual([
      'set_widget_collapsed',
      { collapsed: false, scalePercent: 100 },
    ]);
    later(EXPAND_MS - 1);
    expect(hook.result.current.state).toBe('expanding');
    later(1);
    expect(hook.result.current.state).toBe('expanded');
    expect(windowCalls()).toHaveLength(2);
  });

  // A press out of turn would leave the window and the page in different shapes: the square
  // asked for mid-shrink is undone by the pill that the running timer still asks for.
  it.each([
    ['expanded', 'expand'],
    ['collapsing', 'collapse'],
    ['collapsing', 'expand'],
    ['collapsed', 'collapse'],
    ['expanding', 'collapse'],
    ['expanding', 'expand'],
  ] as Array<[CollapseState, 'collapse' | 'expand']>)('in %s, %s does nothing', (state, press) => {
    const hook = hookIn(state);
    act(() => hook.result.current[press]());
    expect(hook.result.current.state).toBe(state);
    expect(windowCalls()).toEqual([]);
    // The transition under way ends as it would have.
    later(Math.max(COLLAPSE_MS, EXPAND_MS));
    const settled: Record<CollapseState, CollapseState> = {
      expanded: 'expanded',
      collapsing: 'collapsed',
      collapsed: 'collapsed',
      expanding: 'expanded',
    };
    expect(hook.result.current.state).toBe(settled[state]);
  });

  it('a refused request changes nothing of the page', () => {
    fake.on('set_widget_collapsed', () => Promise.reject('no window'));
    const hook = hookIn('collapsed');
    act(() => hook.result.current.expand());
    later(EXPAND_MS);
    expect(hook.result.current.state).toBe('expanded');
  });

  it('a hook that goes away mid-shrink asks for nothing more', () => {
    const hook = hookIn('collapsing');
    hook.unmount();
    vi.advanceTimersByTime(COLLAPSE_MS);
    scaleEvent(110);
    expect(windowCalls()).toEqual([]);
  });
});

describe('scale events', () => {
  it.each([
    ['expanded', [['update_widget_scale', { scalePercent: 110 }]]],
    ['collapsing', []],
    ['collapsed', []],
    ['expanding', []],
  ] as Array<[CollapseState, unknown[]]>)('in %s resize the window: %j', (state, calls) => {
    const hook = hookIn(state);
    scaleEvent(110);
    expect(windowCalls()).toEqual(calls);
    expect(hook.result.current.state).toBe(state);
  });

  it('heard in any state, are carried by the next request', () => {
    const hook = hookIn('collapsing');
    scaleEvent(120);
    later(COLLAPSE_MS);
    scaleEvent(0); // counts as 100
    scaleEvent(85);
    act(() => hook.result.current.expand());
    scaleEvent(90);
    later(EXPAND_MS);
    scaleEvent(95);
    expect(windowCalls()).toEqual([
      ['set_widget_collapsed', { collapsed: true, scalePercent: 120 }],
      ['set_widget_collapsed', { collapsed: false, scalePercent: 85 }],
      ['update_widget_scale', { scalePercent: 95 }],
    ]);
  });
});
