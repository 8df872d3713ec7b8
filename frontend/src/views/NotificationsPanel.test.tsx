import { act, cleanup, fireEvent, render } from '@testing-library/preact';
import { afterEach, beforeEach, describe, expect, it, onTestFinished, vi } from 'vitest';
import { useNotificationStore } from '../stores/useNotificationStore';
import { freshPage } from '../test/fixtures';
import { withPageSheet } from '../test/pageSheet';
import type { NotificationEntry } from '../types';
import { NotificationsPanel, formatTimeAgo } from './NotificationsPanel';

vi.mock('../lib/shell', async () => (await import('../test/fakeShell')).shellModule);

const store = () => useNotificationStore.getState();

function entry(i: number, fields: Partial<NotificationEntry> = {}): NotificationEntry {
  return {
    id: `n-${i}`,
    source: 'Corvexa',
    title: `Заголовок ${i}`,
    body: `Текст ${i}`,
    createdAt: Date.now(),
    level: 'info',
    read: false,
    ...fields,
  };
}

function seed(list: NotificationEntry[], extra: Partial<ReturnType<typeof store>> = {}) {
  useNotificationStore.setState({ notifications: list, hydrated: true, ...extra });
}

beforeEach(() => {
  freshPage();
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

describe('relative times', () => {
  const at = (y: number, mo: number, d: number, h: number, mi = 0, s = 0) =>
    new Date(y, mo - 1, d, h, mi, s).getTime();
  const now = at(2026, 3, 5, 8, 0);
  it.each([
    ['59 seconds', now - 59_000, now, 'Сейчас'],
    ['60 seconds', now - 60_000, now, '1 мин'],
    ['59 minutes', now - 59 * 60_000 - 59_000, now, '59 мин'],
    ['23 h 59 min', now - (23 * 60 + 59) * 60_000, now, '23 ч'],
    ['23:00 yesterday, seen at 08:00', at(2026, 3, 4, 23), now, '9 ч'],
    ['23:00 yesterday, seen at 23:30', at(2026, 3, 4, 23), at(2026, 3, 5, 23, 30), 'Вчера'],
    ['two days old', at(2026, 3, 3, 12), now, '03.03'],
    ['ahead of the clock', now + 5000, now, 'Сейчас'],
  ])('%s reads %s', (_name, created, nowMs, text) =>
    expect(formatTimeAgo(created, nowMs)).toBe(text),
  );

  it('advances with the panel’s one-minute clock', () => {
    vi.useFakeTimers();
    seed([entry(1)]);
    const { getAllByTestId } = render(<NotificationsPanel />);
    expect(getAllByTestId('notification')[0].textContent).toContain('Corvexa · Сейчас');
    act(() => {
      vi.advanceTimersByTime(60_000);
    });
    expect(getAllByTestId('notification')[0].textContent).toContain('Corvexa · 1 мин');
  });
});

describe('opening the panel', () => {
  it('marks every entry read once the store is hydrated; later entries stay unread', async () => {
    useNotificationStore.setState({
      notifications: [entry(1), entry(2, { read: true })],
      hydrated: false,
    });
    render(<NotificationsPanel />);
    expect(store().notifications.map((n) => n.read)).toEqual([false, true]);
    act(() => {
      useNotificationStore.setState({ hydrated: true });
    });
    expect(store().notifications.map((n) => n.read)).toEqual([true, true]);
    await act(async () => {
      await store().notify({ source: 'timer', title: 'Новое', body: 'x' });
    });
    expect(store().notifications[0]).toMatchObject({ title: 'Новое', read: false });
  });

  it('shows entries newest first with sender, title and body, as text', () => {
    seed([
      entry(1, { title: '<b>t</b>', body: 'строка 1\nстрока 2', source: 'Фокус-Таймер' }),
      entry(2),
    ]);
    const { getAllByTestId, container } = render(<NotificationsPanel />);
    const cards = getAllByTestId('notification');
    expect(cards).toHaveLength(2);
    expect(cards[0].textContent).toContain('Фокус-Таймер · Сейчас');
    expect(container.querySelector('b')).toBeNull();
    expect(cards[0].textContent).toContain('<b>t</b>');
  });
});

describe('entries', () => {
  it('a click expands one entry at a time; delete removes without expanding', () => {
    seed([entry(1), entry(2), entry(3)]);
    onTestFinished(withPageSheet());
    const { getAllByTestId, getAllByTitle } = render(<NotificationsPanel />);
    const bodies = () =>
      getAllByTestId('notification-body').map((b) => getComputedStyle(b).whiteSpace);
    fireEvent.click(getAllByTestId('notification')[0]);
    expect(bodies()).toEqual(['pre-wrap', 'nowrap', 'nowrap']);
    fireEvent.click(getAllByTestId('notification')[1]);
    expect(bodies()).toEqual(['nowrap', 'pre-wrap', 'nowrap']);
    fireEvent.click(getAllByTestId('notification')[1]);
    expect(bodies()).toEqual(['nowrap', 'nowrap', 'nowrap']);

    fireEvent.click(getAllByTitle('Удалить')[2]);
    expect(store().notifications.map((n) => n.id)).toEqual(['n-1', 'n-2']);
    expect(bodies()).toEqual(['nowrap', 'nowrap']);
  });

  it('clear empties the list with an undo for 5 seconds that brings it back', () => {
    vi.useFakeTimers();
    seed([entry(1), entry(2)]);
    const { getByText, queryByText, getAllByTestId } = render(<NotificationsPanel />);
    fireEvent.click(getByText('Очистить'));
    expect(getByText('Нет уведомлений')).toBeTruthy();
    expect(queryByText('Очистить')).toBeNull();
    fireEvent.click(getByText('Отменить (5 сек)'));
    expect(getAllByTestId('notification')).toHaveLength(2);

    fireEvent.click(getByText('Очистить'));
    act(() => {
      vi.advanceTimersByTime(5000);
    });
    expect(queryByText('Отменить (5 сек)')).toBeNull();
    expect(getByText('Нет уведомлений')).toBeTruthy();
  });

  it('the do-not-disturb row switches the flag; entries still show under it', () => {
    seed([entry(1)]);
    const { getByText, getAllByTestId } = render(<NotificationsPanel />);
    fireEvent.click(getByText('Не беспокоить (ВЫКЛ)'));
    expect(store().dnd).toBe(true);
    expect(getByText('Не беспокоить (ВКЛ)')).toBeTruthy();
    expect(getAllByTestId('notification')).toHaveLength(1);
    fireEvent.click(getByText('Не беспокоить (ВКЛ)'));
    expect(store().dnd).toBe(false);
  });
});
