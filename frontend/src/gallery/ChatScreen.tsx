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
import { ConfirmQuestion, GalleryButton } from './pieces';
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
    <div
      style={{
        display: 'flex',
        flexDirection: 'column',
        alignItems: 'center',
        textAlign: 'center',
        gap: 'var(--space-12)',
        padding: 'var(--space-16) 0',
      }}
    >
      <div
        style={{
          width: '48px',
          height: '48px',
          borderRadius: '50%',
          background: 'var(--fg-08)',
          display: 'flex',
          alignItems: 'center',
          justifyContent: 'center',
        }}
      >
        <Sparkles size={22} />
      </div>
      <div style={{ fontSize: 'var(--font-15)', fontWeight: 600 }}>ИИ-помощник не подключён</div>
      <div className="gl-muted">
        Анализируй день, получай умные советы по продуктивности и перерывам.
      </div>
      <div
        style={{
          alignSelf: 'stretch',
          textAlign: 'left',
          display: 'flex',
          flexDirection: 'column',
          gap: 'var(--space-6)',
          padding: 'var(--space-12)',
          border: '1px solid var(--fg-15)',
          borderRadius: 'var(--radius-10)',
          fontSize: 'var(--font-13)',
        }}
      >
        <div>1. Выбери провайдера</div>
        <div>2. Вставь API-ключ</div>
        <div>3. Нажми «Проверить»</div>
      </div>
      <GalleryButton
        variant="primary"
        style={{ width: '100%' }}
        onClick={() => onOpenAISettings?.()}
      >
        Подключить ИИ
      </GalleryButton>
      <div style={{ fontSize: 'var(--font-11)', color: 'var(--fg-40)' }}>
        Можно бесплатно и локально через Ollama или LM Studio
      </div>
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
    <div
      style={{
        position: 'relative',
        display: 'flex',
        flexDirection: 'column',
        gap: 'var(--space-12)',
        height: '100%',
      }}
    >
      <div
        style={{
          height: '40px',
          display: 'flex',
          alignItems: 'center',
          gap: 'var(--space-8)',
          flexShrink: 0,
        }}
      >
        <span
          style={{ width: '8px', height: '8px', borderRadius: '50%', background: 'var(--fg)' }}
        />
        <span
          style={{
            maxWidth: '180px',
            overflow: 'hidden',
            textOverflow: 'ellipsis',
            whiteSpace: 'nowrap',
            fontSize: 'var(--font-13)',
          }}
        >
          {`${config?.model ?? ''} · ${config?.preset ?? ''}`}
        </span>
        <span style={{ flex: 1 }} />
        <GalleryButton
          variant="icon"
          title="Очистить диалог"
          aria-label="Очистить диалог"
          icon={<Trash2 size={15} />}
          onClick={() => setConfirmClear(true)}
        />
      </div>

      <div
        ref={listRef}
        data-testid="chat-messages"
        style={{
          flex: 1,
          minHeight: '220px',
          overflowY: 'auto',
          display: 'flex',
          flexDirection: 'column',
          gap: 'var(--space-10)',
        }}
      >
        {list.length === 0 ? (
          <div style={{ display: 'flex', flexDirection: 'column', gap: 'var(--space-8)' }}>
            <div className="gl-muted">Задай вопрос о текущей активности:</div>
            {CHAT_PROMPTS.map((prompt) => (
              <GalleryButton
                key={prompt}
                style={{ justifyContent: 'flex-start' }}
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
                style={{
                  display: 'flex',
                  flexDirection: 'column',
                  alignItems: mine ? 'flex-end' : 'flex-start',
                  gap: 'var(--space-4)',
                }}
              >
                <div
                  style={{
                    maxWidth: '85%',
                    padding: 'var(--space-8) var(--space-12)',
                    fontSize: 'var(--font-13)',
                    lineHeight: 1.4,
                    whiteSpace: 'pre-wrap',
                    wordBreak: 'break-word',
                    ...(mine
                      ? {
                          background: 'var(--fg)',
                          color: 'var(--bg)',
                          borderRadius: '14px 14px 4px 14px',
                        }
                      : {
                          border: '1px solid var(--fg-15)',
                          color: 'var(--fg)',
                          borderRadius: '14px 14px 14px 4px',
                        }),
                    ...(m.error ? { borderColor: 'var(--status-red)' } : {}),
                  }}
                >
                  {m.error ? (
                    <div
                      style={{ display: 'flex', flexDirection: 'column', gap: 'var(--space-8)' }}
                    >
                      <span style={{ color: 'var(--status-red)' }}>
                        {m.errorMessage || 'Ошибка запроса к ИИ'}
                      </span>
                      <div style={{ display: 'flex', gap: 'var(--space-6)' }}>
                        <GalleryButton
                          style={{ height: '28px' }}
                          onClick={() => onRetryMessage?.(m.id)}
                        >
                          Повторить
                        </GalleryButton>
                        <GalleryButton
                          style={{ height: '28px' }}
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
                        <span
                          data-testid="stream-cursor"
                          style={{
                            display: 'inline-block',
                            width: '6px',
                            height: '14px',
                            marginLeft: '2px',
                            verticalAlign: 'text-bottom',
                            background: 'var(--fg)',
                          }}
                        />
                      )}
                    </>
                  )}
                </div>
                {!mine && !m.error && (
                  <div
                    style={{
                      display: 'flex',
                      alignItems: 'center',
                      gap: 'var(--space-4)',
                      fontSize: 'var(--font-11)',
                      color: 'var(--fg-40)',
                    }}
                  >
                    <span>{m.timestamp}</span>
                    <GalleryButton
                      variant="icon"
                      title="Копировать ответ"
                      aria-label="Копировать ответ"
                      style={{ width: '24px', height: '24px' }}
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
                      style={{ width: '24px', height: '24px' }}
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

      <div
        style={{
          border: '1px solid var(--fg-15)',
          borderRadius: 'var(--radius-10)',
          flexShrink: 0,
        }}
      >
        <div
          style={{
            display: 'flex',
            alignItems: 'center',
            gap: 'var(--space-8)',
            padding: 'var(--space-8) var(--space-12)',
          }}
        >
          <button
            type="button"
            aria-expanded={contextOpen}
            onClick={() => setContextOpen((o) => !o)}
            style={{
              flex: 1,
              display: 'flex',
              alignItems: 'center',
              gap: 'var(--space-6)',
              background: 'transparent',
              border: 'none',
              color: 'var(--fg-60)',
              cursor: 'pointer',
              fontSize: 'var(--font-12)',
              padding: 0,
            }}
          >
            {contextOpen ? <ChevronDown size={12} /> : <ChevronRight size={12} />}
            Контекст: сводка дня
          </button>
          <label
            style={{
              display: 'flex',
              alignItems: 'center',
              gap: 'var(--space-4)',
              fontSize: 'var(--font-12)',
              cursor: 'pointer',
            }}
          >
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
          <div
            data-testid="chat-context"
            className="gl-muted"
            style={{ padding: '0 var(--space-12) var(--space-8)' }}
          >
            {dailySummaryContext || DEFAULT_CONTEXT}
          </div>
        )}
      </div>

      <div
        style={{ display: 'flex', alignItems: 'flex-end', gap: 'var(--space-8)', flexShrink: 0 }}
      >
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
          style={{
            flex: 1,
            height: `${INPUT_MIN_PX}px`,
            minHeight: `${INPUT_MIN_PX}px`,
            maxHeight: `${INPUT_MAX_PX}px`,
            resize: 'none',
            padding: '10px var(--space-12)',
            background: 'var(--fg-08)',
            color: 'var(--fg)',
            border: '1px solid var(--fg-15)',
            borderRadius: 'var(--radius-10)',
            fontFamily: 'inherit',
            fontSize: 'var(--font-13)',
            lineHeight: 1.4,
          }}
        />
        {streaming ? (
          <button
            type="button"
            title="Остановить генерацию"
            aria-label="Остановить генерацию"
            onClick={() => onStopStreaming?.()}
            style={{
              width: '40px',
              height: '40px',
              borderRadius: '50%',
              border: 'none',
              cursor: 'pointer',
              background: 'var(--fg)',
              color: 'var(--bg)',
              display: 'flex',
              alignItems: 'center',
              justifyContent: 'center',
              flexShrink: 0,
            }}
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
            style={{
              width: '40px',
              height: '40px',
              borderRadius: '50%',
              border: 'none',
              cursor: empty ? 'default' : 'pointer',
              background: empty ? 'var(--fg-15)' : 'var(--fg)',
              color: empty ? 'var(--fg-40)' : 'var(--bg)',
              display: 'flex',
              alignItems: 'center',
              justifyContent: 'center',
              flexShrink: 0,
            }}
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
