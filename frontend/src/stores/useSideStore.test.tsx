import { act } from '@testing-library/preact';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createEmptyStats } from '../lib/dailyStats';
import type { ChatContext } from '../lib/chat';
import type { SavedCity } from '../types';
import { openDay, useDayStore } from './useDayStore';
import {
  addAutomationRule,
  addReminder,
  clearChat,
  deleteAutomationRule,
  deleteReminder,
  followWeather,
  openSide,
  selectCity,
  sendMessage,
  toggleAutomationRule,
  toggleReminder,
  updateAIConfig,
  useSideStore,
} from './useSideStore';

const beeps = vi.hoisted(() => ({ count: 0 }));
vi.mock('../lib/beep', () => ({ playBeep: () => void beeps.count++ }));

const SOCHI: SavedCity = { name: 'Сочи', lat: 43.6, lon: 39.73 };

let stopWeather: (() => void) | null = null;

async function flush() {
  for (let i = 0; i < 20; i++) await Promise.resolve();
}

/** The page starts with the day as `context` holds it. */
function mount(context: Partial<ChatContext> = {}) {
  openDay();
  useDayStore.setState({ stats: createEmptyStats('2026-03-05'), ...context });
  openSide();
  stopWeather = followWeather();
  return { get: () => useSideStore.getState() };
}

function forecast(temp: number) {
  return { ok: true, json: async () => ({ current: { temperature_2m: temp, weather_code: 0 } }) };
}

beforeEach(() => {
  localStorage.clear();
  beeps.count = 0;
  vi.useFakeTimers();
  vi.setSystemTime(new Date(2026, 2, 5, 17, 45));
  vi.stubGlobal(
    'fetch',
    vi.fn(() => Promise.reject(new Error('offline'))),
  );
});
afterEach(() => {
  stopWeather?.();
  stopWeather = null;
  vi.useRealTimers();
  vi.unstubAllGlobals();
});

describe('chat', () => {
  it.each([
    [
      'Покажи итоги',
      {
        activeTimeSeconds: 3_900,
        topApps: [
          { name: 'Code', timeSeconds: 3_000 },
          { name: 'Telegram', timeSeconds: 90 },
          { name: 'Steam', timeSeconds: 29 },
          { name: 'Fourth', timeSeconds: 1 },
        ],
      },
      { isTrackingPaused: false },
      '📊 Сводка дня: Активное время — 1ч 5м. Топ процессов: Code (50м), Telegram (2м), Steam (0м). Статус: активен.',
    ],
    [
      'сводка',
      { activeTimeSeconds: 0, topApps: [] },
      { isTrackingPaused: true },
      '📊 Сводка дня: Активное время — 0ч 0м. Топ процессов: нет данных. Статус: на паузе.',
    ],
    [
      'Статистика?',
      { activeTimeSeconds: 0, topApps: [] },
      { isIdle: true },
      '📊 Сводка дня: Активное время — 0ч 0м. Топ процессов: нет данных. Статус: простой (idle).',
    ],
    [
      'запусти таймер',
      {},
      {},
      '⏱️ Фокус-режим: рекомендуется запустить 25-минутную сессию Pomodoro для концентрации на главной задаче.',
    ],
    [
      'нужен совет',
      {},
      {},
      '💡 Совет по здоровью: делайте 5-минутную разминку для глаз каждые 45 минут работы за экраном.',
    ],
    ['hello', {}, {}, 'Corvexa: Активное окно «Рабочий стол». Учет времени продолжается.'],
    [
      'hello',
      {},
      { activeWindowTitle: 'Code.exe — main.ts' },
      'Corvexa: Активное окно «Code.exe — main.ts». Учет времени продолжается.',
    ],
  ])('%j is answered after 350 ms', (text, stats, flags, reply) => {
    const { get } = mount({
      stats: { ...createEmptyStats('2026-03-05'), ...(stats as any) },
      ...flags,
    });
    act(() => sendMessage(text));
    const sentAt = Date.now();
    expect(get().chatMessages.slice(2)).toEqual([
      { id: `msg-${sentAt}`, role: 'user', content: text, timestamp: expect.stringMatching(/45/) },
    ]);
    act(() => void vi.advanceTimersByTime(349));
    expect(get().chatMessages).toHaveLength(3);
    act(() => void vi.advanceTimersByTime(1));
    expect(get().chatMessages[3]).toMatchObject({
      id: `msg-${sentAt + 1}`,
      role: 'assistant',
      content: reply,
    });
  });

  it('answers from the day as it was when the message was sent', () => {
    const { get } = mount({ activeWindowTitle: 'Code.exe — main.ts' });
    act(() => {
      sendMessage('итоги');
      sendMessage('hello');
    });
    act(() =>
      useDayStore.setState({
        activeWindowTitle: 'steam.exe — steam.exe',
        isTrackingPaused: true,
        stats: { ...createEmptyStats('2026-03-05'), activeTimeSeconds: 7_200 },
      }),
    );
    act(() => void vi.advanceTimersByTime(350));
    expect(
      get()
        .chatMessages.slice(-2)
        .map((m) => m.content),
    ).toEqual([
      '📊 Сводка дня: Активное время — 0ч 0м. Топ процессов: нет данных. Статус: активен.',
      'Corvexa: Активное окно «Code.exe — main.ts». Учет времени продолжается.',
    ]);
  });

  it('starts from the sample at every start and is never stored', () => {
    const { get } = mount();
    act(() => clearChat());
    expect(get().chatMessages).toEqual([]);
    stopWeather?.();
    expect(
      mount()
        .get()
        .chatMessages.map((m) => m.id),
    ).toEqual(['m-1', 'm-2']);
    expect(Object.keys(localStorage).some((k) => /chat/.test(k))).toBe(false);
  });
});

describe('reminders, rules and configuration', () => {
  it('completing a reminder beeps, un-completing does not; adds go first, deletes by id', () => {
    const { get } = mount();
    act(() => toggleReminder('rem-1'));
    expect(get().reminders[0].isCompleted).toBe(true);
    expect(beeps.count).toBe(1);
    act(() => toggleReminder('rem-1'));
    expect(beeps.count).toBe(1);
    act(() => addReminder({ ...get().reminders[0], id: 'x', title: 'new' }));
    expect(get().reminders[0]).toMatchObject({ id: `rem-${Date.now()}`, title: 'new' });
    act(() => deleteReminder('rem-2'));
    expect(get().reminders.map((r) => r.id)).toEqual([`rem-${Date.now()}`, 'rem-1', 'rem-3']);
    expect(JSON.parse(localStorage.getItem('brindlecove_reminders')!)).toHaveLength(3);
  });

  it('rules: flip, add at the end, delete; the configuration merges', () => {
    const { get } = mount();
    act(() => toggleAutomationRule('auto-3'));
    act(() => addAutomationRule({ ...get().automationRules[0], id: 'y' }));
    act(() => deleteAutomationRule('auto-1'));
    expect(get().automationRules.map((r) => [r.id, r.enabled])).toEqual([
      ['auto-2', true],
      ['auto-3', true],
      [`auto-${Date.now()}`, true],
    ]);
    act(() => updateAIConfig({ model: 'other-model' }));
    expect(get().aiConfig).toMatchObject({ model: 'other-model', connectionStatus: 'success' });
    expect(JSON.parse(localStorage.getItem('brindlecove_ai_config')!).model).toBe('other-model');
  });

  it('takes stored lists back without their malformed entries; unreadable text gives the samples', () => {
    localStorage.setItem(
      'brindlecove_reminders',
      JSON.stringify([null, { id: 'mine' }, { id: 3 }, 'x']),
    );
    localStorage.setItem('brindlecove_automations', '{oops');
    const { get } = mount();
    expect(get().reminders.map((r) => r.id)).toEqual(['mine']);
    expect(get().automationRules.map((r) => r.id)).toEqual(['auto-1', 'auto-2', 'auto-3']);
    act(() => toggleReminder('mine'));
    expect(JSON.parse(localStorage.getItem('brindlecove_reminders')!)).toEqual([
      { id: 'mine', isCompleted: true },
    ]);
  });
});

describe('weather', () => {
  it('fetches at mount and every 30 minutes; failures keep the last value', async () => {
    const fetchMock = vi
      .fn()
      .mockResolvedValueOnce(forecast(7))
      .mockResolvedValueOnce({ ok: false, json: async () => ({}) });
    vi.stubGlobal('fetch', fetchMock);
    const { get } = mount();
    await act(flush);
    expect(get().weather).toMatchObject({ city: 'Москва', temp: 7, condition: 'Ясно' });
    expect(String(fetchMock.mock.calls[0][0])).toContain('latitude=55.75');
    await act(async () => {
      await vi.advanceTimersByTimeAsync(1_800_000);
      await flush();
    });
    expect(fetchMock).toHaveBeenCalledTimes(2);
    expect(get().weather.temp).toBe(7);
  });

  it("fetches anew for a new city and drops the old city's late answer", async () => {
    let answerMoscow!: (v: unknown) => void;
    const fetchMock = vi
      .fn()
      .mockImplementationOnce(() => new Promise((res) => (answerMoscow = res)))
      .mockResolvedValueOnce(forecast(15));
    vi.stubGlobal('fetch', fetchMock);
    const { get } = mount();
    await act(flush);
    act(() => selectCity(SOCHI));
    await act(flush);
    expect(get().weather).toMatchObject({ city: 'Сочи', temp: 15 });
    await act(async () => {
      answerMoscow(forecast(-20));
      await flush();
    });
    expect(get().weather).toMatchObject({ city: 'Сочи', temp: 15 });
  });
});
