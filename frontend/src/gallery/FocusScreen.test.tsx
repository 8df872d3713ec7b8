import { cleanup, fireEvent, render } from '@testing-library/preact';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { FocusScreen, RING_CIRCUMFERENCE } from './FocusScreen';
import {
  SAMPLE_FOCUS_BREAK,
  SAMPLE_FOCUS_DONE,
  SAMPLE_FOCUS_IDLE,
  SAMPLE_FOCUS_PAUSED,
  SAMPLE_FOCUS_RUNNING,
  SAMPLE_RECENT_FOCUS,
} from './samples';

afterEach(cleanup);

const arcShare = (view: ReturnType<typeof render>) => {
  const offset = Number(view.getByTestId('focus-arc').getAttribute('stroke-dashoffset'));
  return 1 - offset / RING_CIRCUMFERENCE;
};

describe('the ring', () => {
  it('shows the running sample with 10:25 left and the arc at about 58 %', () => {
    const view = render(<FocusScreen session={SAMPLE_FOCUS_RUNNING} />);
    expect(view.getByTestId('focus-remaining').textContent).toBe('10:25');
    expect(arcShare(view)).toBeCloseTo(0.583, 3);
    expect(view.getByTestId('focus-arc').getAttribute('opacity')).toBe('1');
    expect(view.getByText('Проектирование оболочки панели')).toBeTruthy();
    expect(view.getByText('Сегодня: 3 сессии')).toBeTruthy();
  });

  it.each([
    ['paused', SAMPLE_FOCUS_PAUSED, 'Продолжить'],
    ['break', SAMPLE_FOCUS_BREAK, 'Закончить перерыв'],
  ])('dims the arc while %s', (_state, session, button) => {
    const view = render(<FocusScreen session={session} />);
    expect(view.getByTestId('focus-arc').getAttribute('opacity')).toBe('0.5');
    expect(view.getByText(button)).toBeTruthy();
  });

  it('keeps the remaining time at 0 past the target and a session without a target empty', () => {
    const over = render(
      <FocusScreen session={{ ...SAMPLE_FOCUS_RUNNING, elapsedSeconds: 2_000 }} />,
    );
    expect(over.getByTestId('focus-remaining').textContent).toBe('00:00');
    expect(arcShare(over)).toBe(1);
    cleanup();
    const none = render(<FocusScreen session={{ ...SAMPLE_FOCUS_RUNNING, targetMinutes: 0 }} />);
    expect(arcShare(none)).toBe(0);
  });

  it('hands pause, resume and the break choices up', () => {
    const onPause = vi.fn();
    const onResume = vi.fn();
    const onStartBreak = vi.fn();
    const onReset = vi.fn();
    const running = render(<FocusScreen session={SAMPLE_FOCUS_RUNNING} onPause={onPause} />);
    fireEvent.click(running.getByText('Пауза'));
    expect(onPause).toHaveBeenCalledOnce();
    cleanup();
    const paused = render(<FocusScreen session={SAMPLE_FOCUS_PAUSED} onResume={onResume} />);
    fireEvent.click(paused.getByText('Продолжить'));
    expect(onResume).toHaveBeenCalledOnce();
    cleanup();
    const onBreak = render(
      <FocusScreen session={SAMPLE_FOCUS_BREAK} onStartBreak={onStartBreak} onReset={onReset} />,
    );
    expect(onBreak.queryByText(/Отвлечений/)).toBeNull();
    expect(onBreak.getAllByText('Перерыв')).toHaveLength(2);
    fireEvent.click(onBreak.getByText('10 мин'));
    fireEvent.click(onBreak.getByText('Закончить перерыв'));
    expect(onStartBreak).toHaveBeenCalledWith(10);
    expect(onReset).toHaveBeenCalledOnce();
  });
});

describe('stopping', () => {
  it('stops at once with 4 min 59 s elapsed', () => {
    const onStop = vi.fn();
    const view = render(
      <FocusScreen session={{ ...SAMPLE_FOCUS_RUNNING, elapsedSeconds: 299 }} onStop={onStop} />,
    );
    fireEvent.click(view.getByText('Стоп'));
    expect(onStop).toHaveBeenCalledOnce();
    expect(view.queryByText('Завершить досрочно?')).toBeNull();
  });

  it('asks first with 5 min elapsed and offers those 5 minutes', () => {
    const onStop = vi.fn();
    const onConfirmEarlyStop = vi.fn();
    const view = render(
      <FocusScreen
        session={{ ...SAMPLE_FOCUS_RUNNING, elapsedSeconds: 300 }}
        onStop={onStop}
        onConfirmEarlyStop={onConfirmEarlyStop}
      />,
    );
    fireEvent.click(view.getByText('Стоп'));
    expect(view.getByText('Прошло больше 5 минут. Засчитаем 5 мин в статистику дня?')).toBeTruthy();
    fireEvent.click(view.getAllByText('Продолжить')[0]);
    expect(view.queryByText('Завершить досрочно?')).toBeNull();
    fireEvent.click(view.getByText('Стоп'));
    fireEvent.click(view.getByText('Завершить'));
    expect(onConfirmEarlyStop).toHaveBeenCalledWith(5);
    expect(onStop).not.toHaveBeenCalled();
    expect(view.queryByText('Завершить досрочно?')).toBeNull();
  });
});

describe('idle and completed', () => {
  it('starts with the trimmed title, or the default title, the chosen minutes and the reminder flag', () => {
    const onStart = vi.fn();
    const view = render(
      <FocusScreen
        session={SAMPLE_FOCUS_IDLE}
        recentSessions={SAMPLE_RECENT_FOCUS}
        onStart={onStart}
      />,
    );
    fireEvent.click(view.getByText('Начать фокус'));
    expect(onStart).toHaveBeenLastCalledWith('Фокус-сессия', 25, true);

    fireEvent.input(view.getByPlaceholderText('Название задачи (необязательно)'), {
      target: { value: '  Отчёт  ' },
    });
    fireEvent.click(view.getByText('50 мин'));
    fireEvent.click(view.getByLabelText('Напоминать, если ушёл в отдых'));
    fireEvent.click(view.getByText('Начать фокус'));
    expect(onStart).toHaveBeenLastCalledWith('Отчёт', 50, false);
  });

  it.each([
    ['500', 240],
    ['0', 1],
    ['45', 45],
  ])('clamps an own length of %s to %s minutes', (typed, minutes) => {
    const onStart = vi.fn();
    const view = render(<FocusScreen session={SAMPLE_FOCUS_IDLE} onStart={onStart} />);
    fireEvent.click(view.getByText('Своё'));
    expect((view.getByLabelText('Своя длительность') as HTMLInputElement).value).toBe('30');
    fireEvent.input(view.getByLabelText('Своя длительность'), { target: { value: typed } });
    fireEvent.click(view.getByText('Начать фокус'));
    expect(onStart).toHaveBeenCalledWith('Фокус-сессия', minutes, true);
  });

  it('shows the day count and the recent sessions', () => {
    const view = render(
      <FocusScreen session={SAMPLE_FOCUS_IDLE} recentSessions={SAMPLE_RECENT_FOCUS} />,
    );
    expect(view.getByText('Сегодня: 3 сессий, 100 мин')).toBeTruthy();
    const recent = view.getAllByTestId('recent-session');
    expect(recent).toHaveLength(3);
    expect(recent[0].textContent).toContain('14:20 (50 мин)');
  });

  it('takes the session title into the field when a session that is not idle changes', () => {
    const view = render(<FocusScreen session={SAMPLE_FOCUS_IDLE} />);
    view.rerender(<FocusScreen session={SAMPLE_FOCUS_RUNNING} />);
    view.rerender(<FocusScreen session={{ ...SAMPLE_FOCUS_RUNNING, status: 'idle' }} />);
    expect(
      (view.getByPlaceholderText('Название задачи (необязательно)') as HTMLInputElement).value,
    ).toBe('Проектирование оболочки панели');
  });

  it('offers a break, the same session again, or done after completing', () => {
    const onStart = vi.fn();
    const onStartBreak = vi.fn();
    const onReset = vi.fn();
    const view = render(
      <FocusScreen
        session={SAMPLE_FOCUS_DONE}
        onStart={onStart}
        onStartBreak={onStartBreak}
        onReset={onReset}
      />,
    );
    expect(view.getByText('25 мин, отвлечений: 1')).toBeTruthy();
    fireEvent.click(view.getByText('Перерыв 5 мин'));
    fireEvent.click(view.getByText('Ещё раз'));
    fireEvent.click(view.getByText('Готово'));
    expect(onStartBreak).toHaveBeenCalledWith(5);
    expect(onStart).toHaveBeenCalledWith('Проектирование оболочки панели', 25, true);
    expect(onReset).toHaveBeenCalledOnce();
  });
});
