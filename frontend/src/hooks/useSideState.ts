import { useEffect, useState } from 'preact/hooks';
import { playBeep } from '../lib/beep';
import { CHAT_REPLY_DELAY_MS, cannedReply, chatTimestamp, type ChatContext } from '../lib/chat';
import { readJson } from '../lib/localStore';
import { SAMPLE_AI_CONFIG, SAMPLE_AUTOMATIONS, SAMPLE_CHAT, SAMPLE_REMINDERS } from '../lib/sideSamples';
import { APP_WEATHER_REFRESH_MS, SAMPLE_WEATHER, fetchAppWeather } from '../lib/weather';
import type { AssistantConfig, AutomationRule, ChatMessage, Reminder, SavedCity, WeatherSummary } from '../types';
import { useKeptState } from './useKeptState';

export const REMINDERS_KEY = 'brindlecove_reminders';
export const AUTOMATIONS_KEY = 'brindlecove_automations';
export const AI_CONFIG_KEY = 'brindlecove_ai_config';

// The lists are stored as found; a value of another shape counts as empty when changed.
const asList = <T,>(v: T[]): T[] => (Array.isArray(v) ? v : []);

/**
 * Weather summary, reminders, automation rules, the assistant chat and its configuration:
 * kept by the root component and handed to the shell.
 */
export function useSideState(city: SavedCity, chatContext: () => ChatContext) {
  const [weather, setWeather] = useState<WeatherSummary>(SAMPLE_WEATHER);
  const [reminders, setReminders, remindersRef] = useKeptState<Reminder[]>(REMINDERS_KEY, () =>
    readJson(REMINDERS_KEY, SAMPLE_REMINDERS),
  );
  const [automationRules, setAutomationRules] = useKeptState<AutomationRule[]>(AUTOMATIONS_KEY, () =>
    readJson(AUTOMATIONS_KEY, SAMPLE_AUTOMATIONS),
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
    const target = asList(remindersRef.current).find((r) => r?.id === id);
    setReminders((list) => asList(list).map((r) => (r?.id === id ? { ...r, isCompleted: !r.isCompleted } : r)));
    if (target && !target.isCompleted) playBeep();
  };
  const onAddReminder = (reminder: Reminder) =>
    setReminders((list) => [{ ...reminder, id: `rem-${Date.now()}` }, ...asList(list)]);
  const onDeleteReminder = (id: string) => setReminders((list) => asList(list).filter((r) => r?.id !== id));

  const onToggleAutomationRule = (id: string) =>
    setAutomationRules((list) => asList(list).map((r) => (r?.id === id ? { ...r, enabled: !r.enabled } : r)));
  const onAddAutomationRule = (rule: AutomationRule) =>
    setAutomationRules((list) => [...asList(list), { ...rule, id: `auto-${Date.now()}` }]);
  const onDeleteAutomationRule = (id: string) =>
    setAutomationRules((list) => asList(list).filter((r) => r?.id !== id));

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
