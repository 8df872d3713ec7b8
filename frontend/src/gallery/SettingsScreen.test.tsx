import { act, cleanup, fireEvent, render } from '@testing-library/preact';
import { useState } from 'preact/hooks';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { SAMPLE_AI_CONFIG } from '../lib/sideSamples';
import { SAMPLE_PANEL_SETTINGS } from './samples';
import { SettingsScreen, type SettingsScreenProps } from './SettingsScreen';

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

function settings(over: Partial<SettingsScreenProps> = {}) {
  const handlers = {
    onClose: vi.fn(),
    onUpdateSettings: vi.fn(),
    onUpdateAIConfig: vi.fn(),
    onTestAIConnection: vi.fn(),
    onOpenHistory: vi.fn(),
    onExportCSV: vi.fn(),
    onWipeData: vi.fn(),
  };
  const view = render(
    <SettingsScreen
      isOpen
      settings={SAMPLE_PANEL_SETTINGS}
      aiConfig={SAMPLE_AI_CONFIG}
      {...handlers}
      {...over}
    />,
  );
  const open = (title: string) => fireEvent.click(view.getByRole('button', { name: title }));
  return { view, open, ...handlers };
}

describe('the frame and its sections', () => {
  it('draws nothing while closed', () => {
    const view = render(
      <SettingsScreen
        isOpen={false}
        settings={SAMPLE_PANEL_SETTINGS}
        aiConfig={SAMPLE_AI_CONFIG}
      />,
    );
    expect(view.container.innerHTML).toBe('');
  });

  it('opens the assistant section first and keeps at most one section open', () => {
    const { view, open, onClose, onOpenHistory } = settings();
    const expanded = () =>
      view.getAllByRole('button', { expanded: true }).map((b) => b.textContent);
    expect(expanded()).toEqual(['ИИ-помощник']);
    open('Общие');
    expect(expanded()).toEqual(['Общие']);
    open('Общие');
    expect(view.queryAllByRole('button', { expanded: true })).toHaveLength(0);
    fireEvent.click(view.getByTitle('Назад'));
    fireEvent.click(view.getByText('История активности'));
    expect(onClose).toHaveBeenCalledOnce();
    expect(onOpenHistory).toHaveBeenCalledOnce();
  });

  it('hands up only the changed field, and a control keeps the given value until the record changes', () => {
    const { view, open, onUpdateSettings } = settings();
    open('Общие');
    const autoStart = view.getByLabelText('Автозапуск при старте Windows') as HTMLInputElement;
    fireEvent.click(autoStart);
    expect(onUpdateSettings).toHaveBeenCalledWith({ autoStart: false });
    expect(autoStart.checked).toBe(true);
    fireEvent.change(view.getByLabelText('Сторона экрана'), { target: { value: 'left' } });
    expect(onUpdateSettings).toHaveBeenLastCalledWith({ screenSide: 'left' });
    open('Линия и внешний вид');
    fireEvent.input(view.getByLabelText('Высота линии'), { target: { value: '75' } });
    expect(onUpdateSettings).toHaveBeenLastCalledWith({ lineHeightPercent: 75 });
    expect(view.getByText('Высота линии: 50%')).toBeTruthy();
    fireEvent.click(view.getByLabelText('Уведомление при смене трека'));
    expect(onUpdateSettings).toHaveBeenLastCalledWith({ showTrackChangeNotification: true });
  });

  it('adds a trimmed excluded application, ignores a blank one, and removes every equal entry', () => {
    const twice = { ...SAMPLE_PANEL_SETTINGS, excludedApps: ['a.exe', 'b.exe', 'a.exe'] };
    const { view, open, onUpdateSettings } = settings({ settings: twice });
    open('Учёт');
    expect(view.getByText('Порог простоя: 2 мин')).toBeTruthy();
    const field = view.getByPlaceholderText('App.exe') as HTMLInputElement;
    fireEvent.input(field, { target: { value: '   ' } });
    fireEvent.click(view.getByText('Добавить'));
    expect(onUpdateSettings).not.toHaveBeenCalled();
    fireEvent.input(field, { target: { value: ' Steam.exe ' } });
    fireEvent.click(view.getByText('Добавить'));
    expect(onUpdateSettings).toHaveBeenLastCalledWith({
      excludedApps: ['a.exe', 'b.exe', 'a.exe', 'Steam.exe'],
    });
    expect(field.value).toBe('');
    fireEvent.click(view.getAllByLabelText('Убрать a.exe')[1]);
    expect(onUpdateSettings).toHaveBeenLastCalledWith({ excludedApps: ['b.exe'] });
  });

  it('alerts on resetting the categories, loading the models and checking for updates', () => {
    const alert = vi.spyOn(window, 'alert').mockImplementation(() => {});
    const { view, open } = settings();
    fireEvent.click(view.getByText('Загрузить'));
    open('Учёт');
    fireEvent.click(view.getByText('Сбросить категории'));
    open('О программе');
    fireEvent.click(view.getByText('Проверить обновления'));
    expect(alert.mock.calls.map((c) => c[0])).toEqual([
      'Список моделей обновлен',
      'Категории сброшены к значениям по умолчанию',
      'Установлена актуальная версия Tessel 1.0.0',
    ]);
  });
});

describe('the assistant', () => {
  it('shows the configured preset whatever its case, and a choice sets name, address and model', () => {
    const { view, onUpdateAIConfig } = settings();
    const provider = view.getByLabelText('Провайдер ИИ') as HTMLSelectElement;
    expect(provider.value).toBe('DeepSeek');
    fireEvent.change(provider, { target: { value: 'Ollama' } });
    expect(onUpdateAIConfig).toHaveBeenCalledWith({
      preset: 'Ollama',
      baseUrl: 'http://localhost:11434/v1',
      model: 'llama3',
    });
    fireEvent.change(provider, { target: { value: 'Custom' } });
    expect(onUpdateAIConfig).toHaveBeenLastCalledWith({ preset: 'Custom', baseUrl: '', model: '' });
  });

  // Typing in the middle of a field: the text and the caret stay where the user put them when the
  // record takes the change; a record that does not take it takes the field back.
  const typeInto = async (field: HTMLInputElement, text: string, caret: number) => {
    field.focus();
    field.value = text;
    field.setSelectionRange(caret, caret);
    await act(async () => {
      fireEvent.input(field);
    });
    await act(() => new Promise((done) => setTimeout(done, 0)));
  };

  it.each([['Base URL'], ['Модель'], ['API-ключ']])(
    'the %s field keeps the caret where the user types',
    async (label) => {
      function Keeping() {
        const [ai, setAI] = useState(SAMPLE_AI_CONFIG);
        return (
          <SettingsScreen
            isOpen
            settings={SAMPLE_PANEL_SETTINGS}
            aiConfig={ai}
            onUpdateAIConfig={(c) => setAI((a) => ({ ...a, ...c }))}
          />
        );
      }
      const view = render(<Keeping />);
      const field = view.getByLabelText(label) as HTMLInputElement;
      const before = field.value;
      const typed = `${before.slice(0, 3)}X${before.slice(3)}`;
      await typeInto(field, typed, 4);
      expect(field.value).toBe(typed);
      expect([field.selectionStart, field.selectionEnd]).toEqual([4, 4]);

      cleanup();
      const fixed = settings();
      const same = fixed.view.getByLabelText(label) as HTMLInputElement;
      await typeInto(same, typed, 4);
      expect(fixed.onUpdateAIConfig).toHaveBeenCalledOnce();
      expect(same.value).toBe(before);
    },
  );

  it('hides the key until the eye is pressed', () => {
    const { view } = settings();
    const key = view.getByLabelText('API-ключ') as HTMLInputElement;
    expect(key.type).toBe('password');
    fireEvent.click(view.getByTitle('Показать ключ'));
    expect(key.type).toBe('text');
  });

  it.each([
    [{ connectionStatus: 'success', lastPingSeconds: 0.6 }, 'Подключено, ответ получен за 0.6 с'],
    [
      { connectionStatus: 'success', lastPingSeconds: undefined },
      'Подключено, ответ получен за 0.8 с',
    ],
    [{ connectionStatus: 'error', connectionError: 'Нет ответа' }, 'Нет ответа'],
    [{ connectionStatus: 'error' }, 'Ошибка подключения к провайдеру'],
  ])('after a test %o reads %s', (status, text) => {
    const { view } = settings({ aiConfig: { ...SAMPLE_AI_CONFIG, ...status } as never });
    expect(view.getByTestId('connection-result').textContent).toBe(text);
  });

  it('disables the test while it runs and hands the press up otherwise', () => {
    const { view, onTestAIConnection } = settings();
    fireEvent.click(view.getByText('Проверить подключение'));
    expect(onTestAIConnection).toHaveBeenCalledOnce();
    cleanup();
    const loading = settings({ aiConfig: { ...SAMPLE_AI_CONFIG, connectionStatus: 'loading' } });
    const button = loading.view.getByText('Проверка...', { exact: false }).closest('button')!;
    expect(button.disabled).toBe(true);
    expect(loading.view.queryByTestId('connection-result')).toBeNull();
  });
});

describe('data', () => {
  it.each([
    ['удалить', false],
    ['УДАЛИТЬ ', false],
    [' УДАЛИТЬ', false],
    ['УДАЛИТЬ', true],
  ])('the wipe confirmation with %j is enabled: %s', (typed, enabled) => {
    const { view, open, onWipeData } = settings();
    open('Данные');
    fireEvent.click(view.getByText('Удалить все данные'));
    fireEvent.input(view.getByPlaceholderText('УДАЛИТЬ'), { target: { value: typed } });
    const confirm = view.getByText('Подтвердить').closest('button')!;
    expect(confirm.disabled).toBe(!enabled);
    fireEvent.click(confirm);
    expect(onWipeData).toHaveBeenCalledTimes(enabled ? 1 : 0);
    expect(view.queryByText('Удалить все данные?') === null).toBe(enabled);
  });

  it('exports, and a cancelled wipe starts empty the next time', () => {
    const { view, open, onExportCSV } = settings();
    open('Данные');
    fireEvent.click(view.getByText('Экспорт данных (CSV)'));
    expect(onExportCSV).toHaveBeenCalledOnce();
    fireEvent.click(view.getByText('Удалить все данные'));
    fireEvent.input(view.getByPlaceholderText('УДАЛИТЬ'), { target: { value: 'УДАЛИТЬ' } });
    fireEvent.click(view.getByText('Отмена'));
    fireEvent.click(view.getByText('Удалить все данные'));
    expect((view.getByPlaceholderText('УДАЛИТЬ') as HTMLInputElement).value).toBe('');
  });
});
