import { cleanup, fireEvent, render } from '@testing-library/preact';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { SAMPLE_STATS } from '../lib/dailyStats';
import { durationText } from './format';
import { SAMPLE_EMPTY_STATS } from './samples';
import { goalPercent } from './TodayGoal';
import { TodayScreen } from './TodayScreen';
import type { GalleryStats, GalleryTopApp } from './types';

afterEach(cleanup);

const withGoal = (
  hours: number,
  minutes: number,
  achievedSeconds: number,
  category: 'work' | 'study' = 'work',
): GalleryStats => ({
  ...SAMPLE_STATS,
  goal: { id: 'g', hours, minutes, category, achievedSeconds },
});

function apps(count: number): GalleryTopApp[] {
  return Array.from({ length: count }, (_, i) => ({
    id: `a-${i}`,
    name: `App ${i}`,
    exeName: `app${i}.exe`,
    category: 'work',
    source: 'ai',
    timeSeconds: 1000 - i,
  }));
}

describe('durations and the goal', () => {
  it.each([
    [0, '0 мин'],
    [59, '0 мин'],
    [3_599, '59 мин'],
    [3_600, '1 ч 0 мин'],
    [19_200, '5 ч 20 мин'],
  ])('durationText(%s) = %s', (s, text) => expect(durationText(s)).toBe(text));

  it.each([
    [6_120, '1 ч 42 мин / 57%', false],
    [10_800, '3 ч 0 мин / 100%', true],
    [20_000, '5 ч 33 мин / 100%', true],
  ])('a 3 h goal with %s s achieved reads %s', (achieved, text, done) => {
    const view = render(<TodayScreen stats={withGoal(3, 0, achieved)} />);
    expect(view.getByTestId('goal-progress').textContent).toBe(text);
    expect(view.queryByText('Цель дня выполнена') !== null).toBe(done);
  });

  it('writes the goal with two blanks before the word of a whole-hour goal', () => {
    const whole = render(<TodayScreen stats={withGoal(3, 0, 0)} />);
    expect(whole.getByTestId('goal-text').textContent).toBe('Цель: 3 ч  работы');
    cleanup();
    const study = render(<TodayScreen stats={withGoal(2, 30, 0, 'study')} />);
    expect(study.getByTestId('goal-text').textContent).toBe('Цель: 2 ч 30 мин учёбы');
  });

  it('counts a goal of no time as 0 %', () => {
    expect(goalPercent(500, 0, 0)).toBe(0);
  });

  it('edits the goal and hands up hours, minutes and category', () => {
    const onUpdateGoal = vi.fn();
    const view = render(<TodayScreen stats={withGoal(3, 0, 6_120)} onUpdateGoal={onUpdateGoal} />);
    fireEvent.click(view.getByTitle('Редактировать цель'));
    fireEvent.input(view.getByLabelText('Часы'), { target: { value: '30' } });
    fireEvent.input(view.getByLabelText('Минуты'), { target: { value: '45' } });
    fireEvent.change(view.getByLabelText('Категория цели'), { target: { value: 'study' } });
    fireEvent.click(view.getByText('Сохранить цель'));
    expect(onUpdateGoal).toHaveBeenCalledWith(24, 45, 'study');
    expect(view.queryByTestId('goal-editor')).toBeNull();
  });

  it('without a goal offers to set one, and the editor has no card to open in', () => {
    const view = render(<TodayScreen stats={{ ...SAMPLE_STATS, goal: null }} />);
    fireEvent.click(view.getByText('Поставить цель на день'));
    expect(view.queryByTestId('goal-editor')).toBeNull();
  });
});

describe('states', () => {
  it('shows placeholders while loading, the error card with its restart, and the empty day', () => {
    const onRestartTracking = vi.fn();
    const loading = render(<TodayScreen stats={SAMPLE_STATS} isLoading />);
    expect(loading.getByTestId('today-loading').children).toHaveLength(4);
    cleanup();
    const failed = render(
      <TodayScreen stats={SAMPLE_STATS} hasTrackingError onRestartTracking={onRestartTracking} />,
    );
    fireEvent.click(failed.getByText('Перезапустить'));
    expect(onRestartTracking).toHaveBeenCalledOnce();
    expect(failed.getByText('Учёт временно остановлен')).toBeTruthy();
    cleanup();
    const empty = render(<TodayScreen stats={SAMPLE_EMPTY_STATS} />);
    expect(empty.getByText('Пока пусто. Работай как обычно — я считаю')).toBeTruthy();
  });

  it('draws the sample day: active time, difference, one bar segment per category, the summary', () => {
    const view = render(<TodayScreen stats={SAMPLE_STATS} />);
    expect(view.getByTestId('active-time').textContent).toBe('5 ч 20 мин');
    expect(view.getByTestId('diff-yesterday').textContent).toBe('+40 мин к вчера');
    const segments = view.getByTestId('category-bar').children;
    expect(segments).toHaveLength(5);
    expect((segments[0] as HTMLElement).title).toBe('Работа: 3 ч 15 мин');
    expect(view.getByTestId('day-summary').textContent).toBe(SAMPLE_STATS.daySummary);
  });

  it('shows a placeholder while the summary is rewritten and the fallback when it is empty', () => {
    const onRewriteSummary = vi.fn();
    const view = render(
      <TodayScreen
        stats={{ ...SAMPLE_STATS, summaryRewriting: true }}
        onRewriteSummary={onRewriteSummary}
      />,
    );
    expect(view.queryByTestId('day-summary')).toBeNull();
    fireEvent.click(view.getByText('Переписать живее'));
    expect(onRewriteSummary).toHaveBeenCalledOnce();
    cleanup();
    const empty = render(<TodayScreen stats={{ ...SAMPLE_STATS, daySummary: '' }} />);
    expect(empty.getByTestId('day-summary').textContent).toBe(
      'Отличная сессия работы без перегрузок.',
    );
  });

  it.each([
    [59, 'var(--fg)', '65.55'],
    [60, 'var(--status-amber)', '66.66'],
    [90, 'var(--status-red)', '100'],
    [120, 'var(--status-red)', '100'],
  ])('a stretch of %s min colours the bar %s', (minutes, colour, width) => {
    const view = render(
      <TodayScreen stats={{ ...SAMPLE_STATS, continuousTimeMinutes: minutes }} />,
    );
    const bar = view.getByTestId('stretch-bar');
    expect(bar.style.background).toBe(colour);
    expect(bar.style.width.startsWith(width)).toBe(true);
    expect(view.getByText(`Без перерыва: ${minutes} мин`)).toBeTruthy();
  });

  it('names the pause button by the paused flag and hands the press up', () => {
    const onToggle = vi.fn();
    const view = render(
      <TodayScreen stats={SAMPLE_STATS} isPaused onTogglePauseTracking={onToggle} />,
    );
    fireEvent.click(view.getByText('Продолжить учёт'));
    expect(onToggle).toHaveBeenCalledOnce();
  });
});

describe('applications and categories', () => {
  it.each([
    [5, 5, null, 5],
    [6, 5, 'Показать все (6)', 6],
    [25, 5, 'Показать все (20)', 20],
  ])(
    '%s applications: %s rows, button %s, %s rows expanded',
    (count, rows, button, expandedRows) => {
      const view = render(<TodayScreen stats={{ ...SAMPLE_STATS, topApps: apps(count) }} />);
      expect(view.getAllByTestId('app-row')).toHaveLength(rows);
      if (button === null) {
        expect(view.queryByText(/Показать все/)).toBeNull();
        return;
      }
      fireEvent.click(view.getByText(button));
      expect(view.getAllByTestId('app-row')).toHaveLength(expandedRows);
      fireEvent.click(view.getByText('Свернуть до 5'));
      expect(view.getAllByTestId('app-row')).toHaveLength(5);
    },
  );

  it('badges the source and opens the sheet, whose choices and exclusion go up with the application id', () => {
    const onSelectCategory = vi.fn();
    const onToggleExcludeApp = vi.fn();
    const view = render(
      <TodayScreen
        stats={SAMPLE_STATS}
        onSelectCategory={onSelectCategory}
        onToggleExcludeApp={onToggleExcludeApp}
      />,
    );
    const rows = view.getAllByTestId('app-row');
    expect(rows[0].textContent).toContain('ИИ');
    expect(rows[2].textContent).toContain('вручную');

    fireEvent.click(rows[2]);
    const sheet = view.getByRole('dialog');
    expect(sheet.textContent).toContain('Telegram.exe');
    expect(sheet.textContent).toContain('Источник категории: Вручную');
    expect(view.getByRole('button', { name: 'Общение' }).getAttribute('aria-pressed')).toBe('true');
    fireEvent.click(view.getByRole('button', { name: 'Отдых' }));
    expect(onSelectCategory).toHaveBeenCalledWith('app-3', 'leisure');
    expect(view.queryByRole('dialog')).toBeNull();

    fireEvent.click(rows[0]);
    fireEvent.click(view.getByText('Исключить из учёта'));
    expect(onToggleExcludeApp).toHaveBeenCalledWith('app-1');
    expect(view.queryByRole('dialog')).toBeNull();
  });

  it('closes the sheet on the veil, not on the sheet itself; an excluded application offers to return', () => {
    const stats = { ...SAMPLE_STATS, topApps: [{ ...SAMPLE_STATS.topApps[0], excluded: true }] };
    const view = render(<TodayScreen stats={stats} />);
    fireEvent.click(view.getByTestId('app-row'));
    fireEvent.click(view.getByRole('dialog'));
    expect(view.getByText('Вернуть в учёт')).toBeTruthy();
    fireEvent.click(view.getByTestId('category-veil'));
    expect(view.queryByRole('dialog')).toBeNull();
  });

  it("lists a category's applications when its row opens, or says there are none", () => {
    const view = render(<TodayScreen stats={SAMPLE_STATS} />);
    fireEvent.click(view.getByRole('tab', { name: 'Категории' }));
    const rows = view.getAllByTestId('category-row');
    fireEvent.click(rows[0].querySelector('button')!);
    expect(rows[0].textContent).toContain('Visual Studio Code');
    expect(rows[0].textContent).toContain('Windows Terminal (pwsh)');
    fireEvent.click(rows[4].querySelector('button')!);
    expect(rows[4].textContent).toContain('Нет приложений');
  });
});
