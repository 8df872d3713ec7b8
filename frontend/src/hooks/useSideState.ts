import { useEffect, useState } from 'preact/hooks';
import { playBeep } from '../lib/beep';
import { CHAT_REPLY_DELAY_MS, cannedReply, chatTimestamp, type ChatContext } from '../lib/chat';
import { hasFields, readJson, wellFormed } from '../lib/localStore';
import { SAMPLE_AI_CONFIG, SAMPLE_AUTOMATIONS, SAMPLE_CHAT, SAMPLE_REMINDERS } from '../lib/sideSamples';
import { APP_WEATHER_REFRESH_MS, SAMPLE_WEATHER, fetchAppWeather } from '../lib/weather';
import type { AssistantConfig, AutomationRule, ChatMessage, Reminder, SavedCity, WeatherSummary } from '../types';
import { useKeptState } from './useKeptState';

export const REMINDERS_KEY = 'brindlecove_reminders';
export const AUTOMATIONS_KEY = 'brindlecove_automations';
export const AI_CONFIG_KEY = 'brindlecove_ai_config';

// Their handlers find entries by id; no view shows the other fields.
const isReminder = (v: unknown): v is Reminder => hasFields(v, { id: 'string' });
const isRule = (v: unknown): v is AutomationRule => hasFields(v, { id: 'string' });

/** A stored list's well-formed entries; missing or unreadable gives the samples, another value none. */
function readList<T>(key: string, isEntry: (v: unknown) => v is T, samples: T[]): T[] {
  const value = readJson<unknown>(key, samples);
  return wellFormed(value, isEntry);
}

/**
 * Weather summary, reminders, automation rules, the assistant chat and its configuration:
 * kept by the root component and handed to the shell.
 */
export function useSideState(city: SavedCity, chatContext: () => ChatContext) {
  const [weather, setWeather] = useState<WeatherSummary>(SAMPLE_WEATHER);
  const [reminders, setReminders, remindersRef] = useKeptState<Reminder[]>(REMINDERS_KEY, () =>
    readList(REMINDERS_KEY, isReminder, SAMPLE_REMINDERS),
  );
  const [automationRules, setAutomationRules] = useKeptState<AutomationRule[]>(AUTOMATIONS_KEY, () =>
    readList(AUTOMATIONS_KEY, isRule, SAMPLE_AUTOMATIONS),
  );
  const [chatMessages, setChatMessages] = useState<ChatMessage[]>(SAMPLE_CHAT);
  const [aiConfig, setAiConfig] = useKeptState<AssistantConfig>(AI_CONFIG_KEY, () =>
    readJson(AI_CONFIG_KEY, SAMPLE_AI_CONFIG),
  );

  useEffect(() => {
    // An answer that arrives after the city changed (or the page went) is not taken: it
    // would put one city's weather under another's name.
    let current = true;
    const load = () => {
      void fetchAppWeather(city).then((summary) => {
        if (summary && current) setWeather(summary);
      });
    };
    load();
    const timer = setInterval(load, APP_WEATHER_REFRESH_MS);
    return () => {
      current = false;
      clearInterval(timer);
    };
  }, [city.name, city.lat, city.lon]);

  const onToggleReminder = (id: string) => {
    const target = remindersRef.current.find((r) => r.id === id);
    setReminders((list) => list.map((r) => (r.id === id ? { ...r, isCompleted: !r.isCompleted } : r)));
    if (target && !target.isCompleted) playBeep();
  };
  const onAddReminder = (reminder: Reminder) =>
    setReminders((list) => [{ ...reminder, id: `rem-${Date.now()}` }, ...list]);
  const onDeleteReminder = (id: string) => setReminders((list) => list.filter((r) => r.id !== id));

  const onToggleAutomationRule = (id: string) =>
    setAutomationRules((list) => list.map((r) => (r.id === id ? { ...r, enabled: !r.enabled } : r)));
  const onAddAutomationRule = (rule: AutomationRule) =>
    setAutomationRules((list) => [...list, { ...rule, id: `auto-${Date.now()}` }]);
  const onDeleteAutomationRule = (id: string) =>
    setAutomationRules((list) => list.filter((r) => r.id !== id));

  const onSendMessage = (text: string) => {
    const now = Date.now();
    const context = chatContext();
    setChatMessages((list) => [...list, { id: `msg-${now}`, role: 'user', content: text, timestamp: chatTimestamp() }]);
    setTimeout(() => {
      const reply: ChatMessage = {
        id: `msg-${now + 1}`,
        role: 'assistant',
        content: cannedReply(text, context),
        timestamp: chatTimestamp(),
      };
      setChatMessages((list) => [...list, reply]);
    }, CHAT_REPLY_DELAY_MS);
  };
  const onClearChat = () => setChatMessages([]);
  const onUpdateAIConfig = (patch: Partial<AssistantConfig>) => setAiConfig((config) => ({ ...config, ...patch }));

  return {
    weather,
    reminders,
    automationRules,
    chatMessages,
    aiConfig,
    onToggleReminder,
    onAddReminder,
    onDeleteReminder,
    onToggleAutomationRule,
    onAddAutomationRule,
    onDeleteAutomationRule,
    onSendMessage,
    onClearChat,
    onUpdateAIConfig,
  };
}
