// The gallery's tab of the chat screen in each of its states.
import { SAMPLE_AI_CONFIG, SAMPLE_CHAT } from '../lib/sideSamples';
import { ChatScreen } from './ChatScreen';
import { showAlert } from './format';
import { ScreenBox, StateChips, TabPage } from './TabFrame';
import type { GalleryChatMessage } from './types';

export type ChatState = 'connected' | 'empty' | 'error' | 'disconnected';

const CHAT_STATES: ChatState[] = ['connected', 'empty', 'error', 'disconnected'];

export const FAILED_ANSWER: GalleryChatMessage = {
  id: 'err-1',
  role: 'assistant',
  content: '',
  timestamp: '19:05',
  error: true,
  errorMessage: 'Превышен лимит запросов API или неверный ключ',
};

export function chatSample(state: ChatState): GalleryChatMessage[] {
  if (state === 'empty') return [];
  if (state === 'error') return [...SAMPLE_CHAT, FAILED_ANSWER];
  return SAMPLE_CHAT;
}

export function ChatTab({
  state,
  onState,
  onOpenSettings,
}: {
  state: ChatState;
  onState: (s: ChatState) => void;
  onOpenSettings: () => void;
}) {
  const disconnected = state === 'disconnected';
  return (
    <TabPage heading="А6. Вкладка «Чат» — все состояния">
      <StateChips states={CHAT_STATES} value={state} onChange={onState} />
      <ScreenBox height={600}>
        <ChatScreen
          messages={chatSample(state)}
          config={{ ...SAMPLE_AI_CONFIG, connectionStatus: disconnected ? 'idle' : 'success' }}
          isConnected={!disconnected}
          dailySummaryContext="Активное время сегодня: 5 ч 20 мин. Работа 3 ч 15 мин."
          onSendMessage={(text) => showAlert(`Отправка: ${text}`)}
          onRetryMessage={() => showAlert('Повтор запроса')}
          onOpenAISettings={onOpenSettings}
        />
      </ScreenBox>
    </TabPage>
  );
}
