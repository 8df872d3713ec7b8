import { createStore } from 'zustand/vanilla';
import { playBeep } from '../lib/beep';
import { CHAT_REPLY_DELAY_MS, cannedReply, chatTimestamp } from '../lib/chat';
import { CITY_COORDS_KEY, isSavedCity } from '../lib/city';
import { hasFields, readJson, wellFormed, writeJson } from '../lib/localStore';
import {
  SAMPLE_AI_CONFIG,
  SAMPLE_AUTOMATIONS,
  SAMPLE_CHAT,
  SAMPLE_REMINDERS,
} from '../lib/sideSamples';
import {
  APP_WEATHER_REFRESH_MS,
  DEFAULT_CITY,
  SAMPLE_WEATHER,
  fetchAppWeather,
} from '../lib/weather';
import type {
  AssistantConfig,
  AutomationRule,
  ChatMessage,
  Reminder,
  SavedCity,
  WeatherSummary,
} from '../types';
import { bindStore } from './bindStore';
import { useDayStore } from './useDayStore';

export const REMINDERS_KEY = 'brindlecove_reminders';
export const AUTOMATIONS_KEY = 'brindlecove_automations';
export const AI_CONFIG_KEY = 'brindlecove_ai_config';

/**
 * Weather summary for the chosen city, reminders, automation rules, the assistant chat and
 * its configuration: the page's side state. The lists and the configuration are kept in
 * local storage; the chat starts from the sample at every start.
 */
export interface SideState {
  city: SavedCity;
  weather: WeatherSummary;
  reminders: Reminder[];
  automationRules: AutomationRule[];
  chatMessages: ChatMessage[];
  aiConfig: AssistantConfig;
}

// Their handlers find entries by id; no view shows the other fields.
const isReminder = (v: unknown): v is Reminder => hasFields(v, { id: 'string' });
const isRule = (v: unknown): v is AutomationRule => hasFields(v, { id: 'string' });

/** A stored list's well-formed entries; missing or unreadable gives the samples, another value none. */
function readList<T>(key: string, isEntry: (v: unknown) => v is T, samples: T[]): T[] {
  const value = readJson<unknown>(key, samples);
  return wellFormed(value, isEntry);
}

function readSavedCity(): SavedCity {
  const saved = readJson<unknown>(CITY_COORDS_KEY, null);
  return isSavedCity(saved) ? { name: saved.name, lat: saved.lat, lon: saved.lon } : DEFAULT_CITY;
}

const sideStore = createStore<SideState>()(() => ({
  city: DEFAULT_CITY,
  weather: SAMPLE_WEATHER,
  reminders: [],
  automationRules: [],
  chatMessages: SAMPLE_CHAT,
  aiConfig: SAMPLE_AI_CONFIG,
}));

export const useSideStore = bindStore(sideStore);

const get = sideStore.getState;
const set = sideStore.setState;

const setReminders = (reminders: Reminder[]) => {
  set({ reminders });
  writeJson(REMINDERS_KEY, reminders);
};
const setRules = (automationRules: AutomationRule[]) => {
  set({ automationRules });
  writeJson(AUTOMATIONS_KEY, automationRules);
};
const setAiConfig = (aiConfig: AssistantConfig) => {
  set({ aiConfig });
  writeJson(AI_CONFIG_KEY, aiConfig);
};

/** The page starts: the city, the kept lists and configuration read (and written back, so a first start stores the samples). */
export function openSide(): void {
  set({ city: readSavedCity(), weather: SAMPLE_WEATHER, chatMessages: SAMPLE_CHAT });
  setReminders(readList(REMINDERS_KEY, isReminder, SAMPLE_REMINDERS));
  setRules(readList(AUTOMATIONS_KEY, isRule, SAMPLE_AUTOMATIONS));
  setAiConfig(readJson(AI_CONFIG_KEY, SAMPLE_AI_CONFIG));
}

/**
 * Fetches the weather of the chosen city now and every 30 minutes, and anew when the city
 * changes; gives the function that stops it.
 */
export function followWeather(): () => void {
  // An answer that arrives after the city changed (or the page went) is not taken: it
  // would put one city's weather under another's name.
  let asked: SavedCity | null = null;
  let timer: ReturnType<typeof setInterval> | null = null;
  const follow = (city: SavedCity) => {
    asked = city;
    const load = () => {
      void fetchAppWeather(city).then((summary) => {
        if (summary && asked === city) set({ weather: summary });
      });
    };
    if (timer !== null) clearInterval(timer);
    load();
    timer = setInterval(load, APP_WEATHER_REFRESH_MS);
  };
  follow(get().city);
  const stop = sideStore.subscribe((state, before) => {
    const a = state.city;
    const b = before.city;
    if (a.name !== b.name || a.lat !== b.lat || a.lon !== b.lon) follow(a);
  });
  return () => {
    stop();
    asked = null;
    if (timer !== null) clearInterval(timer);
  };
}

export function selectCity(city: SavedCity): void {
  set({ city: { name: city.name, lat: city.lat, lon: city.lon } });
}

export function toggleReminder(id: string): void {
  const target = get().reminders.find((r) => r.id === id);
  setReminders(
    get().reminders.map((r) => (r.id === id ? { ...r, isCompleted: !r.isCompleted } : r)),
  );
  if (target && !target.isCompleted) playBeep();
}
export function addReminder(reminder: Reminder): void {
  setReminders([{ ...reminder, id: `rem-${Date.now()}` }, ...get().reminders]);
}
export function deleteReminder(id: string): void {
  setReminders(get().reminders.filter((r) => r.id !== id));
}

export function toggleAutomationRule(id: string): void {
  setRules(get().automationRules.map((r) => (r.id === id ? { ...r, enabled: !r.enabled } : r)));
}
export function addAutomationRule(rule: AutomationRule): void {
  setRules([...get().automationRules, { ...rule, id: `auto-${Date.now()}` }]);
}
export function deleteAutomationRule(id: string): void {
  setRules(get().automationRules.filter((r) => r.id !== id));
}

/** The message goes in at once; the canned reply, made from the day as it is now, 350 ms later. */
export function sendMessage(text: string): void {
  const now = Date.now();
  const day = useDayStore.getState();
  const context = {
    stats: day.stats,
    isTrackingPaused: day.isTrackingPaused,
    isIdle: day.isIdle,
    activeWindowTitle: day.activeWindowTitle,
  };
  set({
    chatMessages: [
      ...get().chatMessages,
      { id: `msg-${now}`, role: 'user', content: text, timestamp: chatTimestamp() },
    ],
  });
  setTimeout(() => {
    const reply: ChatMessage = {
      id: `msg-${now + 1}`,
      role: 'assistant',
      content: cannedReply(text, context),
      timestamp: chatTimestamp(),
    };
    set({ chatMessages: [...get().chatMessages, reply] });
  }, CHAT_REPLY_DELAY_MS);
}
export function clearChat(): void {
  set({ chatMessages: [] });
}
export function updateAIConfig(patch: Partial<AssistantConfig>): void {
  setAiConfig({ ...get().aiConfig, ...patch });
}
