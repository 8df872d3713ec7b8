// Sample reminders, automation rules, chat and assistant configuration: the root
// component's defaults on a first start.

import type { AssistantConfig, AutomationRule, ChatMessage, Reminder } from '../types';

export const SAMPLE_REMINDERS: Reminder[] = [
  {
    id: 'rem-1',
    title: 'Сделать разминку и выпить воды',
    targetMinutes: 45,
    remainingSeconds: 750,
    repeat: '45min',
    isCompleted: false,
    category: 'health',
  },
  {
    id: 'rem-2',
    title: 'Командный дейли синк (Discord)',
    targetMinutes: 60,
    remainingSeconds: 2520,
    repeat: 'daily',
    isCompleted: false,
    category: 'work',
  },
  {
    id: 'rem-3',
    title: 'Проверить pull request и выкатить релиз',
    targetMinutes: 120,
    remainingSeconds: 0,
    repeat: 'none',
    isCompleted: true,
    category: 'work',
  },
];

export const SAMPLE_AUTOMATIONS: AutomationRule[] = [
  {
    id: 'auto-1',
    title: 'Режим глубокого кода',
    enabled: true,
    triggerType: 'app_launch',
    triggerLabel: 'Запущен Visual Studio Code',
    actionType: 'dnd',
    actionLabel: 'Включить режим «Луна» (DND) и пауза уведомлений',
  },
  {
    id: 'auto-2',
    title: 'Автопауза в играх',
    enabled: true,
    triggerType: 'fullscreen',
    triggerLabel: 'Полноэкранный режим / Запуск игры',
    actionType: 'media_pause',
    actionLabel: 'Поставить музыку на паузу и заглушить алерты',
  },
  {
    id: 'auto-3',
    title: 'Блокировка рабочего места',
    enabled: false,
    triggerType: 'lock',
    triggerLabel: 'Блокировка ПК (Win+L)',
    actionType: 'dnd',
    actionLabel: 'Остановить трекинг и перевести в сон',
  },
];

export const SAMPLE_CHAT: ChatMessage[] = [
  {
    id: 'm-1',
    role: 'user',
    content: 'Как прошёл мой день и сколько времени ушло на разработку?',
    timestamp: '17:45',
  },
  {
    id: 'm-2',
    role: 'assistant',
    content:
      'За сегодня активно 5 ч 20 мин.\n' +
      '• Разработка: 3 ч 15 мин (редактор кода и терминал)\n' +
      '• Браузер: 1 ч 10 мин\n' +
      '• Общение: 35 мин\n' +
      'Самый длинный фокус — 47 минут без перерыва. Хороший день для глубокой работы.',
    timestamp: '17:46',
  },
];

/** The key is a masked placeholder, never a usable one. */
export const SAMPLE_AI_CONFIG: AssistantConfig = {
  preset: 'deepseek',
  baseUrl: 'https://api.deepseek.com/v1',
  apiKey: 'sk-****************',
  model: 'deepseek-chat',
  enableCategories: true,
  enableAdvice: true,
  includeDailySummary: true,
  connectionStatus: 'success',
  lastPingSeconds: 0.8,
  requestsCountToday: 14,
};
