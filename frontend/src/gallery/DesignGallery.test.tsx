import { act, cleanup, fireEvent, render, within } from '@testing-library/preact';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { App } from '../App';
import { resetMediaStoreForTests } from '../stores/useMediaStore';
import { resetNotificationStoreForTests } from '../stores/useNotificationStore';
import { fake } from '../test/fakeShell';
import { DesignGallery, GALLERY_TABS } from './DesignGallery';
import sheet from './gallery.css?raw';

vi.mock('../lib/shell', async () => (await import('../test/fakeShell')).shellModule);
vi.mock('../lib/beep', () => ({ playBeep: () => {} }));

let alerts: string[];
beforeEach(() => {
  fake.reset();
  localStorage.clear();
  resetMediaStoreForTests();
  resetNotificationStoreForTests();
  alerts = [];
  // The root component asks for the weather; nothing here may leave the machine.
  vi.stubGlobal(
    'fetch',
    vi.fn(() => Promise.reject(new Error('offline'))),
  );
  vi.spyOn(window, 'alert').mockImplementation((text) => void alerts.push(String(text)));
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
  vi.restoreAllMocks();
  vi.unstubAllGlobals();
});

async function settle() {
  await act(async () => {
    for (let i = 0; i < 20; i++) await Promise.resolve();
  });
}

async function advance(ms: number) {
  await act(async () => {
    await vi.advanceTimersByTimeAsync(ms);
  });
}

async function gallery() {
  const view = render(<DesignGallery />);
  await settle();
  const tab = async (label: string) => {
    fireEvent.click(view.getByRole('tab', { name: label }));
    await settle();
  };
  const panel = () => within(view.getByTestId('edge-panel'));
  return { view, tab, panel };
}

describe('the gallery page', () => {
  it.each([
    [
      '1. Живая панель (340px)',
      'Интерактивная панель (340 px). Наведи мышь вправо или выбери вкладку:',
    ],
    ['А0. Токены и UI', 'Палитра полутонов:'],
    ['А1. Линия', '3. Пауза учёта (пунктир с разрывами 6 px):'],
    ['А3. Сегодня', 'А3. Вкладка «Сегодня» — все состояния'],
    ['А4. Фокус', '10:25'],
    ['А5. Плеер', 'УВЕДОМЛЕНИЕ О СМЕНЕ ТРЕКА (300x64):'],
    ['А6. Чат', 'Как прошёл мой день и сколько времени ушло на разработку?'],
    ['А7. Настройки', 'Часов работы в день (макс. 8 ч)'],
    ['А9. Онбординг', 'Это твоя линия'],
  ])('tab %s shows its screen', async (label, text) => {
    const { view, tab } = await gallery();
    await tab(label);
    expect(view.getByRole('tab', { name: label }).getAttribute('aria-selected')).toBe('true');
    expect(view.getAllByText(text).length).toBeGreaterThan(0);
  });

  it('lists nine tabs and its eight swatches', async () => {
    const { view, tab } = await gallery();
    expect(view.getAllByRole('tab', { name: /^(1\.|А\d)/ })).toHaveLength(9);
    expect(GALLERY_TABS).toHaveLength(9);
    await tab('А0. Токены и UI');
    expect(view.getAllByTestId('swatch').map((s) => s.textContent)).toEqual([
      '--fg#FFFFFF100% белый',
      '--fg-80rgba(255,255,255,0.8)80% прозрачности',
      '--fg-60rgba(255,255,255,0.6)60% прозрачности',
      '--fg-40rgba(255,255,255,0.4)40% прозрачности',
      '--fg-25rgba(255,255,255,0.25)25% прозрачности',
      '--fg-15rgba(255,255,255,0.15)15% прозрачности',
      '--fg-08rgba(255,255,255,0.08)8% прозрачности',
      '--bg#000000100% чёрный фон',
    ]);
  });

  it("the line buttons give the panel's line 45, 70 and 95 minutes of work", async () => {
    const { view, tab } = await gallery();
    const border = () => view.getByTestId('edge-line').style.borderColor;
    expect(border()).toBe('var(--status-green)');
    for (const [button, colour] of [
      ['Янтарный (60-90 мин)', 'var(--status-amber)'],
      ['Красный (> 90 мин)', 'var(--status-red)'],
      ['Зеленый (< 60 мин)', 'var(--status-green)'],
    ]) {
      await tab('А1. Линия');
      fireEvent.click(view.getByText(button));
      expect(view.getByText(button).closest('button')!.dataset.variant).toBe('primary');
      await tab('1. Живая панель (340px)');
      expect(border()).toBe(colour);
    }
  });

  it('the today tab switches states, flips the pause and restarts to normal', async () => {
    const { view, tab } = await gallery();
    await tab('А3. Сегодня');
    fireEvent.click(view.getByText('completed-goal'));
    expect(view.getByText('Цель дня выполнена')).toBeTruthy();
    fireEvent.click(view.getByText('empty'));
    expect(view.getByText('Пока пусто. Работай как обычно — я считаю')).toBeTruthy();
    fireEvent.click(view.getByText('error'));
    fireEvent.click(view.getByText('Перезапустить'));
    expect(view.getByRole('button', { name: 'normal' }).getAttribute('aria-pressed')).toBe('true');
    fireEvent.click(view.getByText('Пауза учёта'));
    expect(view.getByText('Продолжить учёт')).toBeTruthy();
  });

  it('the focus tab switches its chip state through the screen and alerts starts and early stops', async () => {
    const { view, tab } = await gallery();
    await tab('А4. Фокус');
    fireEvent.click(view.getByText('Пауза'));
    expect(view.getByRole('button', { name: 'PAUSED' }).getAttribute('aria-pressed')).toBe('true');
    fireEvent.click(view.getByText('Стоп'));
    fireEvent.click(view.getByText('Завершить'));
    expect(alerts).toEqual(['Завершено досрочно: 14 мин']);
    fireEvent.click(view.getByText('IDLE'));
    fireEvent.click(view.getByText('Начать фокус'));
    // The field kept the title of the session shown before.
    expect(alerts[1]).toBe('Старт Проектирование оболочки панели на 25 мин');
    fireEvent.click(view.getByText('BREAK'));
    fireEvent.click(view.getByText('Закончить перерыв'));
    expect(view.getByRole('button', { name: 'IDLE' }).getAttribute('aria-pressed')).toBe('true');
  });

  it('the player tab shows the live player, the mini-player and the notice that closes itself', async () => {
    vi.useFakeTimers();
    const { view, tab, panel } = await gallery();
    await tab('А5. Плеер');
    expect(view.getByText('Нет трека')).toBeTruthy();
    expect(view.getByTestId('track-toast')).toBeTruthy();
    fireEvent.click(view.getByTitle('Пауза'));
    fireEvent.click(view.getByTitle('Следующий трек'));
    expect(alerts).toEqual(['Play/Pause mini', 'Next mini']);
    fireEvent.click(view.getByText('EMPTY'));
    expect(view.queryByTestId('mini-player')).toBeNull();
    fireEvent.click(view.getByText('PLAYING'));
    await advance(3_000);
    expect(view.queryByTestId('track-toast')).toBeNull();
    fireEvent.click(view.getByText('M83'));
    await tab('1. Живая панель (340px)');
    expect(panel().getByRole('tab', { name: 'Плеер' }).getAttribute('aria-selected')).toBe('true');
  });

  it('the chat tab shows each state and its settings button opens the settings tab', async () => {
    const { view, tab } = await gallery();
    await tab('А6. Чат');
    fireEvent.click(view.getByText('ERROR'));
    expect(view.getByText('Превышен лимит запросов API или неверный ключ')).toBeTruthy();
    fireEvent.click(view.getByText('Повторить'));
    expect(alerts).toEqual(['Повтор запроса']);
    fireEvent.click(view.getByText('EMPTY'));
    fireEvent.click(view.getByText('Как улучшить фокус?'));
    expect(alerts[1]).toBe('Отправка: Как улучшить фокус?');
    fireEvent.click(view.getByText('DISCONNECTED'));
    fireEvent.click(view.getByText('Подключить ИИ'));
    expect(view.getByRole('tab', { name: 'А7. Настройки' }).getAttribute('aria-selected')).toBe(
      'true',
    );
  });

  it('the settings tab keeps its controls and alerts its actions', async () => {
    const { view, tab } = await gallery();
    await tab('А7. Настройки');
    const categories = view.getByLabelText('ИИ-категории приложений') as HTMLInputElement;
    fireEvent.click(categories);
    await settle();
    expect(categories.checked).toBe(true);
    fireEvent.click(view.getByText('Проверить подключение'));
    fireEvent.click(view.getByRole('button', { name: 'Данные' }));
    fireEvent.click(view.getByText('Экспорт данных (CSV)'));
    fireEvent.click(view.getByText('Удалить все данные'));
    fireEvent.input(view.getByPlaceholderText('УДАЛИТЬ'), { target: { value: 'УДАЛИТЬ' } });
    fireEvent.click(view.getByText('Подтвердить'));
    expect(alerts).toEqual(['Тест соединения', 'Экспорт CSV', 'Данные очищены']);
  });

  it('the onboarding tab alerts the connection, then the end', async () => {
    const { view, tab } = await gallery();
    await tab('А9. Онбординг');
    fireEvent.click(view.getByText('Дальше'));
    fireEvent.click(view.getByText('Дальше'));
    fireEvent.click(view.getByText('Подключить ИИ'));
    expect(alerts).toEqual([
      'Переход к настройкам ИИ',
      'Онбординг завершен. Панель сворачивается в линию с подсказкой «Я здесь».',
    ]);
  });
});

describe('the interactive panel', () => {
  it('starts from the samples: today tab, reminder, focus and player dots, the mini-player', async () => {
    const { panel } = await gallery();
    expect(panel().getByRole('tab', { name: 'Сегодня' }).getAttribute('aria-selected')).toBe(
      'true',
    );
    expect(panel().getByTestId('reminder-toast')).toBeTruthy();
    expect(panel().getByTestId('tab-dot-focus')).toBeTruthy();
    expect(panel().getByTestId('tab-dot-player')).toBeTruthy();
    expect(panel().getByTestId('mini-player').textContent).toContain('Midnight City');
    expect(panel().getByTestId('active-time').textContent).toBe('5 ч 20 мин');
  });

  it('pins, pauses, collapses and takes the reminder away', async () => {
    const { view, panel } = await gallery();
    fireEvent.click(panel().getByTitle('Закрепить панель'));
    expect(panel().getByTitle('Открепить панель')).toBeTruthy();
    fireEvent.click(panel().getByText('Пауза учёта'));
    expect(panel().getByText('учёт на паузе')).toBeTruthy();
    expect(view.getByTestId('edge-line').dataset.paused).toBe('true');
    fireEvent.click(panel().getByTitle('Свернуть'));
    fireEvent.click(panel().getByTitle('Отложить на 15 минут'));
    expect(panel().queryByTestId('reminder-toast')).toBeNull();
    expect(alerts).toEqual(['Свернуть в линию', 'Напоминание отложено на 15 минут.']);
  });

  it("the line's menu alerts a 25-minute focus and flips the pause", async () => {
    const { view, panel } = await gallery();
    fireEvent.contextMenu(view.getByTestId('edge-zone'), { clientY: 200 });
    fireEvent.click(view.getByText('Фокус 25 мин'));
    expect(alerts).toEqual(['Фокус на 25 мин']);
    fireEvent.contextMenu(view.getByTestId('edge-zone'), { clientY: 200 });
    fireEvent.click(within(view.getByTestId('edge-menu')).getByText('Пауза учёта'));
    expect(panel().getByText('учёт на паузе')).toBeTruthy();
  });

  it('sets a new goal keeping the time achieved, and rewrites the summary after 1.2 s', async () => {
    vi.useFakeTimers();
    const { panel } = await gallery();
    fireEvent.click(panel().getByTitle('Редактировать цель'));
    fireEvent.input(panel().getByLabelText('Часы'), { target: { value: '2' } });
    fireEvent.click(panel().getByText('Сохранить цель'));
    await settle();
    expect(panel().getByTestId('goal-progress').textContent).toBe('1 ч 42 мин / 85%');
    fireEvent.click(panel().getByText('Переписать живее'));
    await settle();
    expect(panel().queryByTestId('day-summary')).toBeNull();
    await advance(1_199);
    expect(panel().queryByTestId('day-summary')).toBeNull();
    await advance(1);
    expect(panel().getByTestId('day-summary').textContent).toBe(
      'Энергичный и четкий спринт: задачи выполнены без расфокуса, баланс работы и отдыха на высоте.',
    );
  });

  it('runs a focus session through start, pause, early stop, break and reset', async () => {
    const { panel } = await gallery();
    fireEvent.click(panel().getByRole('tab', { name: 'Фокус' }));
    await settle();
    fireEvent.click(panel().getByText('Стоп'));
    fireEvent.click(panel().getByText('Завершить'));
    await settle();
    expect(alerts).toEqual(['Досрочно завершено. Засчитано 14 мин.']);
    expect(panel().queryByTestId('tab-dot-focus')).toBeNull();
    fireEvent.input(panel().getByPlaceholderText('Название задачи (необязательно)'), {
      target: { value: 'Отчёт' },
    });
    fireEvent.click(panel().getByText('90 мин'));
    fireEvent.click(panel().getByText('Начать фокус'));
    await settle();
    expect(panel().getByTestId('focus-remaining').textContent).toBe('90:00');
    expect(panel().getByText('Отчёт')).toBeTruthy();
    fireEvent.click(panel().getByText('Пауза'));
    await settle();
    fireEvent.click(panel().getByText('Продолжить'));
    await settle();
    fireEvent.click(panel().getByText('Стоп'));
    await settle();
    expect(panel().getByText('Начать фокус')).toBeTruthy();
  });

  it('answers a message with the placeholder, then the canned answer after 1.5 s', async () => {
    vi.useFakeTimers();
    const { panel } = await gallery();
    fireEvent.click(panel().getByRole('tab', { name: 'Чат' }));
    await settle();
    const input = panel().getByPlaceholderText('Спроси что угодно о своём дне…');
    fireEvent.input(input, { target: { value: 'Как я?' } });
    fireEvent.keyDown(input, { key: 'Enter' });
    await settle();
    const last = () => panel().getAllByTestId('chat-message').slice(-1)[0];
    expect(panel().getAllByTestId('chat-message')).toHaveLength(4);
    expect(last().textContent).toContain('Анализирую данные за день...');
    expect(panel().getByTitle('Остановить генерацию')).toBeTruthy();
    await advance(1_499);
    expect(last().textContent).toContain('Анализирую данные за день...');
    await advance(1);
    expect(last().textContent).toContain('Твоя продуктивность сегодня стабильна');
    expect(panel().queryByTestId('stream-cursor')).toBeNull();
    fireEvent.click(panel().getByTitle('Очистить диалог'));
    fireEvent.click(panel().getByText('Да, очистить'));
    await settle();
    expect(panel().getByText('Задай вопрос о текущей активности:')).toBeTruthy();
  });

  it('a connection test shows the not-connected chat for 1 s, then the chat again', async () => {
    vi.useFakeTimers();
    const { panel } = await gallery();
    fireEvent.click(panel().getByRole('tab', { name: 'Чат' }));
    fireEvent.click(panel().getByTitle('Настройки'));
    await settle();
    fireEvent.click(panel().getByText('Проверить подключение'));
    await settle();
    expect(panel().getByText('Проверка...', { exact: false })).toBeTruthy();
    fireEvent.click(panel().getAllByTitle('Назад')[0]);
    await settle();
    expect(panel().getByText('ИИ-помощник не подключён')).toBeTruthy();
    await advance(999);
    expect(panel().getByText('ИИ-помощник не подключён')).toBeTruthy();
    await advance(1);
    expect(panel().queryByText('ИИ-помощник не подключён')).toBeNull();
    fireEvent.click(panel().getByTitle('Настройки'));
    await settle();
    expect(panel().getByTestId('connection-result').textContent).toBe(
      'Подключено, ответ получен за 0.6 с',
    );
  });

  it('merges changed settings, opens the history from them and alerts export and wipe', async () => {
    const { panel } = await gallery();
    fireEvent.click(panel().getByTitle('Настройки'));
    await settle();
    fireEvent.click(panel().getByRole('button', { name: 'Учёт' }));
    fireEvent.input(panel().getByLabelText('Порог простоя'), { target: { value: '7' } });
    await settle();
    expect(panel().getByText('Порог простоя: 7 мин')).toBeTruthy();
    fireEvent.click(panel().getByRole('button', { name: 'Данные' }));
    fireEvent.click(panel().getByText('Экспорт данных (CSV)'));
    fireEvent.click(panel().getByText('Удалить все данные'));
    fireEvent.input(panel().getByPlaceholderText('УДАЛИТЬ'), { target: { value: 'УДАЛИТЬ' } });
    fireEvent.click(panel().getByText('Подтвердить'));
    expect(alerts).toEqual(['CSV файл выгружен в Загрузки', 'Все данные сброшены']);
    fireEvent.click(panel().getByText('История активности'));
    await settle();
    expect(panel().queryByTestId('settings-screen')).toBeNull();
    expect(panel().getByTestId('history-overlay')).toBeTruthy();
    fireEvent.click(panel().getByTitle('Назад'));
    await settle();
    expect(panel().queryByTestId('history-overlay')).toBeNull();
  });

  it('plays and pauses the sample media, and shows the live player without the mini-player on its tab', async () => {
    const { panel } = await gallery();
    fireEvent.click(panel().getByTitle('Пауза'));
    await settle();
    expect(panel().queryByTestId('tab-dot-player')).toBeNull();
    fireEvent.click(panel().getByTitle('Следующий трек'));
    expect(alerts).toEqual(['Следующий трек']);
    fireEvent.click(panel().getByTestId('cover'));
    await settle();
    expect(panel().getByText('Нет трека')).toBeTruthy();
    expect(panel().queryByTestId('mini-player')).toBeNull();
    expect(fake.callsOf('get_media_info').length).toBeGreaterThan(0);
  });
});

describe('leaving the gallery', () => {
  it('the return button pushes "/" onto the history and shows the live widget', async () => {
    window.history.replaceState(null, '', '/gallery');
    const view = render(<App />);
    await settle();
    expect(view.getByText('Tessel UI Gallery (Dev Mode)')).toBeTruthy();
    const before = window.history.length;
    fireEvent.click(view.getByText('← Вернуться в BrindleCove (Live)'));
    await settle();
    expect(window.location.pathname).toBe('/');
    expect(window.history.length).toBe(before + 1);
    expect(view.queryByTestId('design-gallery')).toBeNull();
    expect(view.queryByTestId('widget-shell')).not.toBeNull();
  });
});

describe('the style sheet', () => {
  // The gallery's look is its sheet's classes: a class named in a screen but missing from the
  // sheet (a typo, a rename on one side) leaves its element unstyled without any error.
  const defined = new Set([...sheet.matchAll(/\.(gl-[\w-]+)/g)].map((m) => m[1]));
  const sources = import.meta.glob(['./*.tsx', '!./*.test.tsx'], {
    query: '?raw',
    import: 'default',
    eager: true,
  }) as Record<string, string>;
  const undefinedIn = (names: Iterable<string>) =>
    [...new Set(names)].filter((n) => !defined.has(n)).sort();

  it('defines every class the gallery names in its screens and draws in its tabs', async () => {
    const named = Object.values(sources).flatMap((text) =>
      [...text.matchAll(/(?<![\w-])gl-[a-z0-9-]*[a-z0-9]/g)].map((m) => m[0]),
    );
    expect(named.length).toBeGreaterThan(0);
    expect(undefinedIn(named)).toEqual([]);

    // Classes put together as the screens draw (a button's variant) show only in the page.
    const { view, tab } = await gallery();
    const drawn: string[] = [];
    const collect = () =>
      view.container
        .querySelectorAll('[class]')
        .forEach((el) => el.classList.forEach((c) => c.startsWith('gl-') && drawn.push(c)));
    for (const [, label] of GALLERY_TABS) {
      await tab(label);
      collect();
    }
    expect(drawn).toContain('gl-button-primary');
    expect(undefinedIn(drawn)).toEqual([]);
  });
});
