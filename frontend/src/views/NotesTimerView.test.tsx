import { cleanup, fireEvent, render } from '@testing-library/preact';
import { useState } from 'preact/hooks';
import { afterEach, beforeEach, describe, expect, it, onTestFinished, vi } from 'vitest';
import { withPageSheet } from '../test/pageSheet';
import { NotesTimerView, SAMPLE_NOTES, timerText } from './NotesTimerView';

vi.mock('../lib/shell', () => ({
  invoke: vi.fn(() => Promise.resolve(null)),
  listen: vi.fn(() => Promise.resolve(() => {})),
}));

const DASH = 263.89;

function storedNotes() {
  return JSON.parse(localStorage.getItem('brindlecove_notes_v2') ?? 'null');
}

function type(input: HTMLElement, value: string) {
  (input as HTMLInputElement).value = value;
  fireEvent.input(input);
}

/** The root component's side of the timer: it holds the seconds and stops on every set. */
function Harness({ seconds, running, log }: { seconds: number; running: boolean; log: unknown[] }) {
  const [s, setS] = useState(seconds);
  const [r, setR] = useState(running);
  return (
    <NotesTimerView
      activeTimerSeconds={s}
      isTimerRunning={r}
      onToggleTimer={() => {
        log.push('toggle');
        if (s <= 0) {
          setS(1500);
          setR(true);
        } else setR(!r);
      }}
      onSetTimerSeconds={(v: number) => {
        log.push(v);
        setR(false);
        setS(Math.max(0, Math.round(v)));
      }}
    />
  );
}

function openTimer(seconds: number, running = false) {
  const log: unknown[] = [];
  const view = render(<Harness seconds={seconds} running={running} log={log} />);
  fireEvent.click(view.getByText('Таймер'));
  return { ...view, log };
}

function fillPercent(el: Element): number {
  return Math.round((1 - Number(el.getAttribute('stroke-dashoffset')) / DASH) * 1000) / 10;
}

beforeEach(() => localStorage.clear());
afterEach(cleanup);

describe('notes', () => {
  it('a first opening shows and stores the two sample notes', () => {
    const { getAllByTestId } = render(<NotesTimerView />);
    expect(getAllByTestId('note-card').map((c) => c.textContent)).toEqual([
      expect.stringContaining('Сдать отчёт'),
      expect.stringContaining('Разминка и вода'),
    ]);
    expect(storedNotes()).toEqual(SAMPLE_NOTES);
  });

  it.each([['{"a":1}'], ['oops']])(
    'a stored value %s that is no list starts from the samples',
    (value) => {
      localStorage.setItem('brindlecove_notes_v2', value);
      render(<NotesTimerView />);
      expect(storedNotes()).toEqual(SAMPLE_NOTES);
    },
  );

  it('a stored list keeps its well-formed notes and drops the others', () => {
    const kept = { id: 'n1', title: 'Купить хлеб', desc: '', time: '10:00', done: false };
    localStorage.setItem(
      'brindlecove_notes_v2',
      JSON.stringify([null, kept, { id: 'n2', title: 5 }, { title: 'без id' }, 7]),
    );
    const { getAllByTestId } = render(<NotesTimerView />);
    expect(getAllByTestId('note-card').map((c) => c.textContent)).toEqual([
      expect.stringContaining('Купить хлеб'),
    ]);
    expect(storedNotes()).toEqual([kept]);
  });

  it('saves a trimmed note first; without a time it reads "Без времени"; an empty title saves nothing', () => {
    localStorage.setItem('brindlecove_notes_v2', '[]');
    const { getByText, getByRole, getByPlaceholderText, queryByText, getAllByTestId } = render(
      <NotesTimerView />,
    );
    expect(getByText('Заметок пока нет')).toBeTruthy();
    fireEvent.click(getByRole('button', { name: /Добавить/ }));
    expect(queryByText('Заметок пока нет')).toBeNull(); // the list hides behind the form
    type(getByPlaceholderText('Название заметки...'), '   ');
    fireEvent.click(getByText('Сохранить'));
    expect(storedNotes()).toEqual([]);

    type(getByPlaceholderText('Название заметки...'), '  Позвонить  ');
    type(getByPlaceholderText('Описание (подробности)...'), ' маме ');
    fireEvent.click(getByText('Сохранить'));
    const [note] = storedNotes();
    expect(note).toMatchObject({
      title: 'Позвонить',
      desc: 'маме',
      time: 'Без времени',
      done: false,
    });
    expect(note.id).toMatch(/^note-\d+$/);
    onTestFinished(withPageSheet());
    const time = getByText('Без времени');
    expect(getComputedStyle(time).color).toMatch(/ff9f0a|255, 159, 10/i);
    expect(getAllByTestId('note-card')).toHaveLength(1);

    // The form comes back empty, and the next note goes before the first.
    fireEvent.click(getByRole('button', { name: /Добавить/ }));
    expect(
      ['Название заметки...', 'Описание (подробности)...', 'Время (напр. 18:00, 45 мин)...'].map(
        (p) => (getByPlaceholderText(p) as HTMLInputElement).value,
      ),
    ).toEqual(['', '', '']);
    type(getByPlaceholderText('Название заметки...'), 'Купить хлеб');
    type(getByPlaceholderText('Время (напр. 18:00, 45 мин)...'), ' 19:00 ');
    fireEvent.click(getByText('Сохранить'));
    expect(storedNotes().map((n: { title: string; time: string }) => [n.title, n.time])).toEqual([
      ['Купить хлеб', '19:00'],
      ['Позвонить', 'Без времени'],
    ]);
  });

  it('marks done without expanding, expands one card at a time, deletes only from the expanded card', () => {
    const { getAllByTestId, getAllByLabelText, queryByTitle, getByTitle } = render(
      <NotesTimerView />,
    );
    const cards = () => getAllByTestId('note-card');
    fireEvent.click(getAllByLabelText('Выполнено')[1]);
    expect(storedNotes()[1].done).toBe(true);
    expect(queryByTitle('Удалить')).toBeNull();
    fireEvent.click(getAllByLabelText('Выполнено')[0]);
    fireEvent.click(getAllByLabelText('Выполнено')[0]);
    expect(storedNotes().map((n: { done: boolean }) => n.done)).toEqual([false, true]);

    fireEvent.click(cards()[0]);
    expect(cards()[0].style.background).toContain('0.08');
    fireEvent.click(cards()[1]);
    expect(cards()[0].style.background).toContain('0.04');
    expect(cards()[1].style.background).toContain('0.08');

    fireEvent.click(getByTitle('Удалить'));
    expect(storedNotes().map((n: { id: string }) => n.id)).toEqual(['note-1']);
    expect(queryByTitle('Удалить')).toBeNull();
    fireEvent.click(cards()[0]);
    fireEvent.click(cards()[0]);
    expect(queryByTitle('Удалить')).toBeNull();
  });

  it('shows note texts as text', () => {
    localStorage.setItem(
      'brindlecove_notes_v2',
      JSON.stringify([{ id: 'n', title: '<b>x</b>', desc: '', time: '', done: false }]),
    );
    const { container } = render(<NotesTimerView />);
    expect(container.querySelector('b')).toBeNull();
    expect(container.textContent).toContain('<b>x</b>');
  });
});

describe('focus timer', () => {
  it.each([
    [0, '00:00:00'],
    [1500, '00:25:00'],
    [3725, '01:02:05'],
    [360000, '100:00:00'],
  ])('%s seconds read %s', (s, text) => expect(timerText(s)).toBe(text));

  it.each([
    [0, false, 'Готово'],
    [1, false, 'Пауза'],
    [1, true, 'Идёт отсчёт'],
  ])('%d s left, running %s: the status reads %s', (seconds, running, status) => {
    expect(openTimer(seconds, running).getByTestId('timer-status').textContent).toBe(status);
  });

  it('a click on the ring starts or pauses the timer', () => {
    const { getByTestId, log } = openTimer(600);
    expect(getByTestId('timer-status').textContent).toBe('Пауза');
    expect(fillPercent(getByTestId('timer-fill'))).toBe(40);
    fireEvent.click(getByTestId('timer-ring'));
    expect(log).toEqual(['toggle']);
    expect(getByTestId('timer-status').textContent).toBe('Идёт отсчёт');
    expect(getByTestId('timer-status').style.color).toMatch(/a1ff00|161, 255, 0/i);
  });

  it('−5 with 3 minutes left sets 0 and stops; the status reads "Готово"', () => {
    const { getByText, getByTestId, log } = openTimer(180, true);
    fireEvent.click(getByText('-5'));
    expect(log).toEqual([0]);
    expect(getByTestId('timer-status').textContent).toBe('Готово');
    expect(getByTestId('timer-time').textContent).toBe('00:00:00');
    expect(fillPercent(getByTestId('timer-fill'))).toBe(0);
  });

  it('a step to 0 while stopped leaves a ring total of 60 s: the restart at 1,500 s fills the ring', () => {
    const { getByText, getByTestId } = openTimer(180, false);
    fireEvent.click(getByText('-5'));
    fireEvent.click(getByTestId('timer-ring'));
    expect(getByTestId('timer-time').textContent).toBe('00:25:00');
    expect(fillPercent(getByTestId('timer-fill'))).toBe(100);
  });

  it('+5 while running keeps the ring total unless the new time exceeds it', () => {
    const running = openTimer(600, true);
    fireEvent.click(running.getByTitle('+5 мин'));
    expect(running.log).toEqual([900]);
    expect(fillPercent(running.getByTestId('timer-fill'))).toBe(60);
    cleanup();

    const stopped = openTimer(600, false);
    fireEvent.click(stopped.getByTitle('+5 мин'));
    expect(fillPercent(stopped.getByTestId('timer-fill'))).toBe(100);
    cleanup();

    const long = openTimer(1500, true);
    fireEvent.click(long.getByTitle('+60 мин'));
    expect(long.log).toEqual([5100]);
    expect(fillPercent(long.getByTestId('timer-fill'))).toBe(100);
  });

  it('the dialog starts from the time left and applies typed values as typed', () => {
    const { getByText, getByLabelText, getByTestId, queryByTestId, log } = openTimer(3725);
    fireEvent.click(getByText('Изменить'));
    expect(
      ['Часы', 'Минуты', 'Секунды'].map((l) => (getByLabelText(l) as HTMLInputElement).value),
    ).toEqual(['01', '02', '05']);
    type(getByLabelText('Часы'), '0');
    type(getByLabelText('Минуты'), '90');
    type(getByLabelText('Секунды'), '');
    fireEvent.click(getByText('Применить'));
    expect(log).toEqual([5400]);
    expect(queryByTestId('timer-dialog')).toBeNull();
    expect(fillPercent(getByTestId('timer-fill'))).toBe(100);
  });

  it('a time applied below the ring total makes it the new total: the ring is full', () => {
    const { getByText, getByLabelText, getByTestId, log } = openTimer(1500);
    fireEvent.click(getByText('Изменить'));
    type(getByLabelText('Минуты'), '10');
    fireEvent.click(getByText('Применить'));
    expect(log).toEqual([600]);
    expect(fillPercent(getByTestId('timer-fill'))).toBe(100);
  });

  it('applying 00:00:00 sets 0 with an empty ring; a click then restarts at 1,500 s', () => {
    const { getByText, getByLabelText, getByTestId, log } = openTimer(600);
    fireEvent.click(getByText('Изменить'));
    ['Часы', 'Минуты', 'Секунды'].forEach((l) => type(getByLabelText(l), '00'));
    fireEvent.click(getByText('Применить'));
    expect(log).toEqual([0]);
    expect(getByTestId('timer-status').textContent).toBe('Готово');
    expect(fillPercent(getByTestId('timer-fill'))).toBe(0);
    fireEvent.click(getByTestId('timer-ring'));
    expect(getByTestId('timer-time').textContent).toBe('00:25:00');
    // the ring total is 60 s now, so a full ring
    expect(fillPercent(getByTestId('timer-fill'))).toBe(100);
  });

  it('cancel closes the dialog without a change', () => {
    const { getByText, queryByTestId, log } = openTimer(600);
    fireEvent.click(getByText('Изменить'));
    fireEvent.click(getByText('Отмена'));
    expect(queryByTestId('timer-dialog')).toBeNull();
    expect(log).toEqual([]);
  });

  it('a new view starts on the notes with the ring total back at 1,500 s', () => {
    const first = openTimer(600, false);
    fireEvent.click(first.getByTitle('+5 мин'));
    expect(fillPercent(first.getByTestId('timer-fill'))).toBe(100);
    cleanup();
    const view = render(<NotesTimerView activeTimerSeconds={600} isTimerRunning />);
    expect(view.queryByTestId('timer-ring')).toBeNull();
    fireEvent.click(view.getByText('Таймер'));
    expect(fillPercent(view.getByTestId('timer-fill'))).toBe(40);
  });
});
