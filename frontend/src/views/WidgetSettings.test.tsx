import { act, cleanup, fireEvent, render } from '@testing-library/preact';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { invoke } from '../lib/shell';
import { hoursText, secondsAsHoursText } from './ringLimits';
import { WidgetSettings } from './WidgetSettings';

vi.mock('../lib/shell', () => ({
  invoke: vi.fn(() => Promise.resolve(null)),
  listen: vi.fn(() => Promise.resolve(() => {})),
}));
const invokeMock = vi.mocked(invoke);

function slide(input: HTMLElement, value: number) {
  (input as HTMLInputElement).value = String(value);
  fireEvent.input(input);
}

beforeEach(() => {
  localStorage.clear();
  invokeMock.mockClear();
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

describe('size slider', () => {
  it('every step of a drag is stored, announced and sent to the native side', () => {
    const heard: unknown[] = [];
    const onScale = (e: Event) => heard.push((e as CustomEvent).detail);
    window.addEventListener('brindlecove_scale_update', onScale);
    const { getByLabelText, getByTestId } = render(<WidgetSettings stats={null} />);
    expect(getByTestId('scale-value').textContent).toBe('100%');

    const slider = getByLabelText('Размер виджета');
    slide(slider, 105);
    slide(slider, 110);
    window.removeEventListener('brindlecove_scale_update', onScale);

    expect(heard).toEqual([105, 110]);
    expect(localStorage.getItem('brindlecove_scale')).toBe('110');
    expect(getByTestId('scale-value').textContent).toBe('110%');
    expect(invokeMock.mock.calls).toEqual([
      ['storage_save', { key: 'scale', value: 105 }],
      ['update_widget_scale', { scalePercent: 105 }],
      ['storage_save', { key: 'scale', value: 110 }],
      ['update_widget_scale', { scalePercent: 110 }],
    ]);
  });

  // Below 90 % the rows close up to a 1 px gap.
  it.each([
    ['85', '85%', '85', '1px'],
    ['89', '89%', '89', '1px'],
    ['90', '90%', '90', '2px'],
    ['120', '120%', '120', '2px'],
    ['abc', '100%', '100', '2px'],
  ])(
    "a stored scale %s shows %s on the slider's label and the slider, rows %s apart",
    (stored, label, value, gap) => {
      localStorage.setItem('brindlecove_scale', stored);
      const { container, getByLabelText, getByTestId } = render(<WidgetSettings />);
      expect(getByTestId('scale-value').textContent).toBe(label);
      expect((getByLabelText('Размер виджета') as HTMLInputElement).value).toBe(value);
      expect((container.firstElementChild as HTMLElement).style.gap).toBe(gap);
    },
  );

  it('a refused command changes nothing the user sees', async () => {
    invokeMock.mockImplementation(() => Promise.reject('not allowed'));
    const { getByLabelText, getByTestId } = render(<WidgetSettings />);
    slide(getByLabelText('Размер виджета'), 80);
    await Promise.resolve();
    expect(getByTestId('scale-value').textContent).toBe('80%');
    invokeMock.mockImplementation(() => Promise.resolve(null));
  });
});

describe('ring goals', () => {
  it('a stored record without a goal shows its default and is written back without it', () => {
    localStorage.setItem('brindlecove_limits', JSON.stringify({ w: 6, b: 4, c: 2, extra: 'kept' }));
    const heard: unknown[] = [];
    const onLimits = (e: Event) => heard.push((e as CustomEvent).detail);
    window.addEventListener('brindlecove_limits_update', onLimits);
    const { getByTestId, getByLabelText } = render(<WidgetSettings />);
    expect(getByTestId('goal-g').textContent).toBe('3 ч 30 мин');
    expect(getByTestId('goal-w').textContent).toBe('6 ч');

    slide(getByLabelText('Работа'), 7.5);
    window.removeEventListener('brindlecove_limits_update', onLimits);
    const stored = JSON.parse(localStorage.getItem('brindlecove_limits')!);
    expect(stored).toEqual({ w: 7.5, b: 4, c: 2, extra: 'kept' });
    expect(Object.keys(stored)).toEqual(['w', 'b', 'c', 'extra']);
    expect(heard).toEqual([stored]);
    expect(getByTestId('goal-w').textContent).toBe('7 ч 30 мин');
    // goals never reach the native side
    expect(invokeMock).not.toHaveBeenCalled();
  });

  it('with nothing or rubbish stored the sliders show the defaults', () => {
    localStorage.setItem('brindlecove_limits', 'null');
    const { getByTestId, getByLabelText } = render(<WidgetSettings />);
    expect(['w', 'g', 'b', 'c'].map((k) => getByTestId(`goal-${k}`).textContent)).toEqual([
      '5 ч 30 мин',
      '3 ч 30 мин',
      '4 ч',
      '2 ч 30 мин',
    ]);
    expect((getByLabelText('Связь') as HTMLInputElement).value).toBe('2.5');
    slide(getByLabelText('Игры'), 1);
    expect(JSON.parse(localStorage.getItem('brindlecove_limits')!)).toEqual({
      w: 5.5,
      g: 1,
      b: 4,
      c: 2.5,
    });
  });
});

describe('hours texts', () => {
  it.each([
    [5.5, '5 ч 30 мин'],
    [4, '4 ч'],
    [0, '0 ч'],
    [0.5, '0 ч 30 мин'],
  ])('%s hours read %s', (x, text) => expect(hoursText(x)).toBe(text));

  it.each([
    [3580, '1 ч'],
    [30, '0 ч 1 мин'],
    [29, '0 ч'],
    [5400, '1 ч 30 мин'],
  ])('%s seconds read %s', (s, text) => expect(secondsAsHoursText(s)).toBe(text));

  it('shows today’s accumulated time from the statistics', () => {
    const { getByTestId } = render(<WidgetSettings stats={{ activeTimeSeconds: 3580 }} />);
    expect(getByTestId('accumulated').textContent).toBe('1 ч');
  });
});

describe('reset', () => {
  it('calls the reset handler on every press; the confirmation ends 2.5 s after the first', () => {
    vi.useFakeTimers();
    const onReset = vi.fn(() => Promise.reject(new Error('ignored')));
    const { getByRole } = render(<WidgetSettings onResetTrackerStats={onReset} />);
    const button = getByRole('button');
    expect(button.textContent).toBe('Сбросить таймер и статистику');

    fireEvent.click(button);
    expect(button.textContent).toBe('Сброшено • Сводка в уведомлениях');
    act(() => {
      vi.advanceTimersByTime(1000);
    });
    fireEvent.click(button);
    expect(onReset).toHaveBeenCalledTimes(2);
    act(() => {
      vi.advanceTimersByTime(1499);
    });
    expect(button.textContent).toBe('Сброшено • Сводка в уведомлениях');
    act(() => {
      vi.advanceTimersByTime(1);
    });
    expect(button.textContent).toBe('Сбросить таймер и статистику');
  });
});
