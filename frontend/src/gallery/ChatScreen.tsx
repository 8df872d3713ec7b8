// The prototype panel's assistant chat: the connect prompt, the conversation, the day-summary
// context and the input.
import {
  Check,
  ChevronDown,
  ChevronRight,
  Copy,
  RotateCcw,
  Send,
  Sparkles,
  Square,
  Trash2,
} from 'lucide-preact';
import { useEffect, useRef, useState } from 'preact/hooks';
import { copyText } from './clipboard';
import { CHAT_PROMPTS } from './samples';
import { ConfirmQuestion, GalleryButton, classes } from './pieces';
import type { GalleryAssistantConfig, GalleryChatMessage } from './types';

export interface ChatScreenProps {
  messages: GalleryChatMessage[];
  config: Partial<GalleryAssistantConfig>;
  isConnected: boolean;
  dailySummaryContext?: string;
  onSendMessage?: (text: string) => void;
  onStopStreaming?: () => void;
  onClearChat?: () => void;
  onRetryMessage?: (messageId: string) => void;
  onOpenAISettings?: () => void;
  onToggleIncludeSummary?: (include: boolean) => void;
}

const COPY_MARK_MS = 2_000;
const INPUT_MIN_PX = 40;
const INPUT_MAX_PX = 120;
const DEFAULT_CONTEXT =
  'Активное время сегодня: 5 ч 20 мин. VS Code (2 ч 40 мин), Chrome (1 ч 10 мин).';

function NotConnected({ onOpenAISettings }: { onOpenAISettings?: () => void }) {
  return (
    <div className="gl-chat-offline">
      <div className="gl-chat-offline-mark">
        <Sparkles size={22} />
      </div>
      <div className="gl-title">ИИ-помощник не подключён</div>
      <div className="gl-muted">
        Анализируй день, получай умные советы по продуктивности и перерывам.
      </div>
      <div className="gl-chat-offline-steps">
        <div>1. Выбери провайдера</div>
        <div>2. Вставь API-ключ</div>
        <div>3. Нажми «Проверить»</div>
      </div>
      <GalleryButton variant="primary" className="gl-wide" onClick={() => onOpenAISettings?.()}>
        Подключить ИИ
      </GalleryButton>
      <div className="gl-note">Можно бесплатно и локально через Ollama или LM Studio</div>
    </div>
  );
}

export function ChatScreen({
  messages,
  config,
  isConnected,
  dailySummaryContext,
  onSendMessage,
  onStopStreaming,
  onClearChat,
  onRetryMessage,
  onOpenAISettings,
  onToggleIncludeSummary,
}: ChatScreenProps) {
  const [text, setText] = useState('');
  const [confirmClear, setConfirmClear] = useState(false);
  const [contextOpen, setContextOpen] = useState(false);
  const [copiedId, setCopiedId] = useState<string | null>(null);
  const listRef = useRef<HTMLDivElement>(null);
  const inputRef = useRef<HTMLTextAreaElement>(null);
  const copyTimer = useRef<number | undefined>(undefined);

  const list = Array.isArray(messages) ? messages : [];
  useEffect(() => {
    const el = listRef.current;
    if (el && typeof el.scrollTo === 'function')
      el.scrollTo({ top: el.scrollHeight, behavior: 'smooth' });
  }, [messages]);
  useEffect(() => () => window.clearTimeout(copyTimer.current), []);

  if (!isConnected) return <NotConnected onOpenAISettings={onOpenAISettings} />;

  const streaming = list.some((m) => m?.isStreaming);
  const empty = text.trim() === '';

  const fitInput = (el: HTMLTextAreaElement) => {
    el.style.height = `${INPUT_MIN_PX}px`;
    el.style.height = `${Math.min(INPUT_MAX_PX, Math.max(INPUT_MIN_PX, el.scrollHeight))}px`;
  };

  const send = () => {
    const t = text.trim();
    if (!t || streaming) return;
    onSendMessage?.(t);
    setText('');
    if (inputRef.current) {
      inputRef.current.value = '';
      inputRef.current.style.height = `${INPUT_MIN_PX}px`;
    }
  };

  const copy = (m: GalleryChatMessage) => {
    void copyText(m.content ?? '').then((copied) => {
      if (!copied) return;
      window.clearTimeout(copyTimer.current);
      setCopiedId(m.id);
      copyTimer.current = window.setTimeout(() => setCopiedId(null), COPY_MARK_MS);
    });
  };

  return (
    <div className="gl-chat">
      <div className="gl-chat-head">
        <span className="gl-chat-online" />
        <span className="gl-chat-model one-line">{`${config?.model ?? ''} · ${config?.preset ?? ''}`}</span>
        <span className="gl-grow" />
        <GalleryButton
          variant="icon"
          title="Очистить диалог"
          aria-label="Очистить диалог"
          icon={<Trash2 size={15} />}
          onClick={() => setConfirmClear(true)}
        />
      </div>

      <div ref={listRef} data-testid="chat-messages" className="gl-chat-list">
        {list.length === 0 ? (
          <div className="gl-stack-8">
            <div className="gl-muted">Задай вопрос о текущей активности:</div>
            {CHAT_PROMPTS.map((prompt) => (
              <GalleryButton
                key={prompt}
                className="gl-chat-prompt"
                onClick={() => onSendMessage?.(prompt)}
              >
                {prompt}
              </GalleryButton>
            ))}
          </div>
        ) : (
          list.map((m) => {
            const mine = m.role === 'user';
            return (
              <div
                key={m.id}
                data-testid="chat-message"
                data-role={m.role}
                className={classes('gl-chat-message', mine && 'gl-chat-message-mine')}
              >
                <div
                  className={classes(
                    'gl-chat-bubble',
                    'wrapped',
                    mine ? 'gl-chat-bubble-mine' : 'gl-chat-bubble-answer',
                    m.error && 'gl-chat-bubble-failed',
                  )}
                >
                  {m.error ? (
                    <div className="gl-stack-8">
                      <span className="gl-chat-failure">
                        {m.errorMessage || 'Ошибка запроса к ИИ'}
                      </span>
                      <div className="gl-chat-failure-actions">
                        <GalleryButton
                          className="gl-chat-failure-button"
                          onClick={() => onRetryMessage?.(m.id)}
                        >
                          Повторить
                        </GalleryButton>
                        <GalleryButton
                          className="gl-chat-failure-button"
                          onClick={() => onOpenAISettings?.()}
                        >
                          Настройки ИИ
                        </GalleryButton>
                      </div>
                    </div>
                  ) : (
                    <>
                      {m.content}
                      {m.isStreaming && (
                        <span data-testid="stream-cursor" className="gl-chat-cursor" />
                      )}
                    </>
                  )}
                </div>
                {!mine && !m.error && (
                  <div className="gl-chat-answer-foot">
                    <span>{m.timestamp}</span>
                    <GalleryButton
                      variant="icon"
                      title="Копировать ответ"
                      aria-label="Копировать ответ"
                      className="gl-chat-answer-tool"
                      icon={
                        copiedId === m.id ? (
                          <Check size={12} data-testid="copied-mark" />
                        ) : (
                          <Copy size={12} />
                        )
                      }
                      onClick={() => copy(m)}
                    />
                    <GalleryButton
                      variant="icon"
                      title="Повторить запрос"
                      aria-label="Повторить запрос"
                      className="gl-chat-answer-tool"
                      icon={<RotateCcw size={12} />}
                      onClick={() => onRetryMessage?.(m.id)}
                    />
                  </div>
                )}
              </div>
            );
          })
        )}
      </div>

      <div className="gl-chat-context">
        <div className="gl-chat-context-head">
          <button
            type="button"
            aria-expanded={contextOpen}
            onClick={() => setContextOpen((o) => !o)}
            className="gl-chat-context-toggle"
          >
            {contextOpen ? <ChevronDown size={12} /> : <ChevronRight size={12} />}
            Контекст: сводка дня
          </button>
          <label className="gl-chat-context-switch">
            <input
              type="checkbox"
              checked={!!config?.includeDailySummary}
              onChange={(e) => {
                const wanted = e.currentTarget.checked;
                e.currentTarget.checked = !!config?.includeDailySummary;
                onToggleIncludeSummary?.(wanted);
              }}
            />
            Передавать
          </label>
        </div>
        {contextOpen && (
          <div data-testid="chat-context" className="gl-muted gl-chat-context-text">
            {dailySummaryContext || DEFAULT_CONTEXT}
          </div>
        )}
      </div>

      <div className="gl-chat-compose">
        <textarea
          ref={inputRef}
          rows={1}
          placeholder="Спроси что угодно о своём дне…"
          value={text}
          onInput={(e) => {
            setText(e.currentTarget.value);
            fitInput(e.currentTarget);
          }}
          onKeyDown={(e) => {
            if (e.key === 'Enter' && !e.shiftKey) {
              e.preventDefault();
              send();
            }
          }}
          className="gl-chat-input"
        />
        {streaming ? (
          <button
            type="button"
            title="Остановить генерацию"
            aria-label="Остановить генерацию"
            onClick={() => onStopStreaming?.()}
            className="gl-chat-send"
          >
            <Square size={14} fill="currentColor" />
          </button>
        ) : (
          <button
            type="button"
            title="Отправить (Enter)"
            aria-label="Отправить (Enter)"
            disabled={empty}
            onClick={send}
            className="gl-chat-send"
          >
            <Send size={15} />
          </button>
        )}
      </div>

      {confirmClear && (
        <ConfirmQuestion
          question="Очистить все сообщения в чате?"
          confirm="Да, очистить"
          cancel="Отмена"
          onConfirm={() => {
            setConfirmClear(false);
            onClearChat?.();
          }}
          onCancel={() => setConfirmClear(false)}
        />
      )}
    </div>
  );
}
