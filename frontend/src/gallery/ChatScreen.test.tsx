import { act, cleanup, fireEvent, render } from '@testing-library/preact';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { SAMPLE_AI_CONFIG, SAMPLE_CHAT } from '../lib/sideSamples';
import { withGallerySheet } from '../test/gallerySheet';
import { ChatScreen, type ChatScreenProps } from './ChatScreen';
import { CHAT_PROMPTS } from './samples';
import type { GalleryChatMessage } from './types';

const STREAMING: GalleryChatMessage = {
  id: 'm-9',
  role: 'assistant',
  content: 'Думаю',
  timestamp: '19:00',
  isStreaming: true,
};
const FAILED: GalleryChatMessage = {
  id: 'err-1',
  role: 'assistant',
  content: '',
  timestamp: '19:05',
  error: true,
  errorMessage: 'Лимит',
};

function chat(over: Partial<ChatScreenProps> = {}) {
  const handlers = {
    onSendMessage: vi.fn(),
    onStopStreaming: vi.fn(),
    onClearChat: vi.fn(),
    onRetryMessage: vi.fn(),
    onOpenAISettings: vi.fn(),
    onToggleIncludeSummary: vi.fn(),
  };
  const view = render(
    <ChatScreen
      messages={SAMPLE_CHAT}
      config={SAMPLE_AI_CONFIG}
      isConnected
      {...handlers}
      {...over}
    />,
  );
  const input = view.getByPlaceholderText('Спроси что угодно о своём дне…') as HTMLTextAreaElement;
  return { view, input, ...handlers };
}

let writeText: ReturnType<typeof vi.fn>;
beforeEach(() => {
  writeText = vi.fn(async () => {});
  Object.defineProperty(navigator, 'clipboard', { value: { writeText }, configurable: true });
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

describe('sending', () => {
  it('sends the trimmed text on Enter and empties the field; Shift+Enter does not send', () => {
    const { input, onSendMessage } = chat();
    fireEvent.input(input, { target: { value: 'строка\n' } });
    fireEvent.keyDown(input, { key: 'Enter', shiftKey: true });
    expect(onSendMessage).not.toHaveBeenCalled();
    fireEvent.input(input, { target: { value: '  Как дела?  ' } });
    fireEvent.keyDown(input, { key: 'Enter' });
    expect(onSendMessage).toHaveBeenCalledWith('Как дела?');
    expect(input.value).toBe('');
    expect(input.style.height).toBe('40px');
  });

  it('greys out the send button for an empty or blank field', () => {
    const { view, input, onSendMessage } = chat();
    const send = view.getByTitle('Отправить (Enter)') as HTMLButtonElement;
    expect(send.disabled).toBe(true);
    fireEvent.input(input, { target: { value: '   ' } });
    fireEvent.keyDown(input, { key: 'Enter' });
    expect(send.disabled).toBe(true);
    fireEvent.input(input, { target: { value: 'Привет' } });
    expect(send.disabled).toBe(false);
    fireEvent.click(send);
    expect(onSendMessage).toHaveBeenCalledWith('Привет');
  });

  it('sends nothing while an answer streams; the round button stops it instead', () => {
    const { view, input, onSendMessage, onStopStreaming } = chat({
      messages: [...SAMPLE_CHAT, STREAMING],
    });
    expect(view.getByTestId('stream-cursor')).toBeTruthy();
    fireEvent.input(input, { target: { value: 'ещё' } });
    fireEvent.keyDown(input, { key: 'Enter' });
    expect(onSendMessage).not.toHaveBeenCalled();
    expect(input.value).toBe('ещё');
    fireEvent.click(view.getByTitle('Остановить генерацию'));
    expect(onStopStreaming).toHaveBeenCalledOnce();
  });

  it('offers the prompts on an empty chat, each sending its text', () => {
    const { view, onSendMessage } = chat({ messages: [] });
    expect(view.getByText('Задай вопрос о текущей активности:')).toBeTruthy();
    fireEvent.click(view.getByText(CHAT_PROMPTS[2]));
    expect(onSendMessage).toHaveBeenCalledWith('Составь план на вечер');
  });
});

describe('answers', () => {
  it("lays the user's bubbles right and the answers left, keeping line breaks", () => {
    const { view } = chat();
    const dropSheet = withGallerySheet();
    const [mine, answer] = view.getAllByTestId('chat-message');
    expect(getComputedStyle(mine).alignItems).toBe('flex-end');
    expect(getComputedStyle(answer).alignItems).toBe('flex-start');
    expect(answer.textContent).toContain(SAMPLE_CHAT[1].content);
    expect(getComputedStyle(answer.firstElementChild as HTMLElement).whiteSpace).toBe('pre-wrap');
    dropSheet();
  });

  it('copies an answer to the clipboard and marks it for 2 s', async () => {
    vi.useFakeTimers();
    const { view } = chat();
    await act(async () => {
      fireEvent.click(view.getByTitle('Копировать ответ'));
      await Promise.resolve();
    });
    expect(writeText).toHaveBeenCalledWith(SAMPLE_CHAT[1].content);
    expect(view.queryByTestId('copied-mark')).not.toBeNull();
    await act(async () => void vi.advanceTimersByTime(1_999));
    expect(view.queryByTestId('copied-mark')).not.toBeNull();
    await act(async () => void vi.advanceTimersByTime(1));
    expect(view.queryByTestId('copied-mark')).toBeNull();
  });

  it('shows no mark when the clipboard refuses the text', async () => {
    writeText.mockRejectedValue(new Error('denied'));
    const { view } = chat();
    await act(async () => {
      fireEvent.click(view.getByTitle('Копировать ответ'));
      for (let i = 0; i < 5; i++) await Promise.resolve();
    });
    expect(view.queryByTestId('copied-mark')).toBeNull();
  });

  it('shows a failed answer with its text, its retry and the assistant settings', () => {
    const { view, onRetryMessage, onOpenAISettings } = chat({ messages: [...SAMPLE_CHAT, FAILED] });
    expect(view.getByText('Лимит')).toBeTruthy();
    fireEvent.click(view.getByText('Повторить'));
    fireEvent.click(view.getByText('Настройки ИИ'));
    expect(onRetryMessage).toHaveBeenCalledWith('err-1');
    expect(onOpenAISettings).toHaveBeenCalledOnce();
    fireEvent.click(view.getByTitle('Повторить запрос'));
    expect(onRetryMessage).toHaveBeenLastCalledWith('m-2');
    cleanup();
    const bare = chat({ messages: [{ ...FAILED, errorMessage: undefined }] });
    expect(bare.view.getByText('Ошибка запроса к ИИ')).toBeTruthy();
  });
});

describe('the frame', () => {
  it('asks before clearing the chat', () => {
    const { view, onClearChat } = chat();
    expect(view.getByText('deepseek-chat · deepseek')).toBeTruthy();
    fireEvent.click(view.getByTitle('Очистить диалог'));
    fireEvent.click(view.getByText('Отмена'));
    expect(onClearChat).not.toHaveBeenCalled();
    fireEvent.click(view.getByTitle('Очистить диалог'));
    expect(view.getByText('Очистить все сообщения в чате?')).toBeTruthy();
    fireEvent.click(view.getByText('Да, очистить'));
    expect(onClearChat).toHaveBeenCalledOnce();
    expect(view.queryByText('Очистить все сообщения в чате?')).toBeNull();
  });

  it('opens the context, or its fallback, and hands the include switch up', () => {
    const { view, onToggleIncludeSummary } = chat({ dailySummaryContext: 'Сводка' });
    fireEvent.click(view.getByText('Контекст: сводка дня'));
    expect(view.getByTestId('chat-context').textContent).toBe('Сводка');
    fireEvent.click(view.getByLabelText('Передавать'));
    expect(onToggleIncludeSummary).toHaveBeenCalledWith(false);
    cleanup();
    const fallback = chat();
    fireEvent.click(fallback.view.getByText('Контекст: сводка дня'));
    expect(fallback.view.getByTestId('chat-context').textContent).toContain('VS Code (2 ч 40 мин)');
  });

  it('shows the connect steps when not connected', () => {
    const onOpenAISettings = vi.fn();
    const view = render(
      <ChatScreen
        messages={SAMPLE_CHAT}
        config={SAMPLE_AI_CONFIG}
        isConnected={false}
        onOpenAISettings={onOpenAISettings}
      />,
    );
    expect(view.getByText('ИИ-помощник не подключён')).toBeTruthy();
    expect(view.getByText('3. Нажми «Проверить»')).toBeTruthy();
    expect(view.queryByPlaceholderText('Спроси что угодно о своём дне…')).toBeNull();
    fireEvent.click(view.getByText('Подключить ИИ'));
    expect(onOpenAISettings).toHaveBeenCalledOnce();
  });
});
