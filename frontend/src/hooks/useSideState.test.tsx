import { act, cleanup, render } from '@testing-library/preact';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createEmptyStats } from '../lib/dailyStats';
import type { ChatContext } from '../lib/chat';
import type { SavedCity } from '../types';
import { useSideState } from './useSideState';

const beeps = vi.hoisted(() => ({ count: 0 }));
vi.mock('../lib/beep', () => ({ playBeep: () => void beeps.count++ }));

type Side = ReturnType<typeof useSideState>;

const MOSCOW: SavedCity = { name: 'Москва', lat: 55.75, lon: 37.62 };
const SOCHI: SavedCity = { name: 'Сочи', lat: 43.6, lon: 39.73 };

let context: ChatContext;

async function flush() {
  for (let i = 0; i < 20; i++) await Promise.resolve();
}

function mount(city: SavedCity = MOSCOW) {
  let side!: Side;
  function Probe({ city }: { city: SavedCity }) {
    side = useSideState(city, () => context);
    return null;
  }
  const r = render(<Probe city={city} />);
  return { get: () => side, rerender: (c: SavedCity) => r.rerender(<Probe city={c} />) };
}

function forecast(temp: number) {
  return { ok: true, json: async () => ({ current: { temperature_2m: temp, weather_code: 0 } }) };
}

beforeEach(() => {
  localStorage.clear();
  beeps.count = 0;
  vi.useFakeTimers();
  vi.setSystemTime(new Date(2026, 2, 5, 17, 45));
  vi.stubGlobal('fetch', vi.fn(() => Promise.reject(new Error('offline'))));
  context = { stats: createEmptyStats('2026-03-05'), isTrackingPaused: false, isIdle: false, activeWindowTitle: '' };
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
  vi.unstubAllGlobals();
});

describe('chat', () => {
  it.each([
    ['Покажи итоги', { activeTimeSeconds: 3_900, topApps: [{ name: 'Code', timeSeconds: 3_000 }, { name: 'Telegram', timeSeconds: 90 }, { name: 'Steam', timeSeconds: 29 }, { name: 'Fourth', timeSeconds: 1 }] }, { isTrackingPaused: false }, '📊 Сводка дня: Активное время — 1ч 5м. Топ процессов: Code (50м), Telegram (2м), Steam (0м). Статус: активен.'],
    ['сводка', { activeTimeSeconds: 0, topApps: [] }, { isTrackingPaused: true }, '📊 Сводка дня: Активное время — 0ч 0м. Топ процессов: нет данных. Статус: на паузе.'],
    ['Статистика?', { activeTimeSeconds: 0, topApps: [] }, { isIdle: true }, '📊 Сводка дня: Активное время — 0ч 0м. Топ процессов: нет данных. Статус: простой (idle).'],
    ['запусти таймер', {}, {}, '⏱️ Фокус-режим: рекомендуется запустить 25-минутную сессию Pomodoro для концентрации на главной задаче.'],
    ['нужен совет', {}, {}, '💡 Совет по здоровью: делайте 5-минутную разминку для глаз каждые 45 минут работы за экраном.'],
    ['hello', {}, {}, 'Corvexa: Активное окно «Рабочий стол». Учет времени продолжается.'],
    ['hello', {}, { activeWindowTitle: 'Code.exe — main.ts' }, 'Corvexa: Активное окно «Code.exe — main.ts». Учет времени продолжается.'],
  ])('%j is answered after 350 ms', (text, stats, flags, reply) => {
    context = { ...context, stats: { ...context.stats, ...(stats as any) }, ...flags };
    const { get } = mount();
    act(() => get().onSendMessage(text));
    const sentAt = Date.now();
    expect(get().chatMessages.slice(2)).toEqual([{ id: `msg-${sentAt}`, role: 'user', content: text, timestamp: expect.stringMatching(/45/) }]);
    act(() => void vi.advanceTimersByTime(349));
    expect(get().chatMessages).toHaveLength(3);
    act(() => void vi.advanceTimersByTime(1));
    expect(get().chatMessages[3]).toMatchObject({ id: `msg-${sentAt + 1}`, role: 'assistant', content: reply });
  });

  it('starts from the sample at every start and is never stored', () => {
    const { get } = mount();
    act(() => get().onClearChat());
    expect(get().chatMessages).toEqual([]);
    cleanup();
    expect(mount().get().chatMessages.map((m) => m.id)).toEqual(['m-1', 'm-2']);
    expect(Object.keys(localStorage).some((k) => /chat/.test(k))).toBe(false);
  });
});

describe('reminders, rules and configuration', () => {
  it('completing a reminder beeps, un-completing does not; adds go first, deletes by id', () => {
    const { get } = mount();
    act(() => get().onToggleReminder('rem-1'));
    expect(get().reminders[0].isCompleted).toBe(true);
    expect(beeps.count).toBe(1);
    act(() => get().onToggleReminder('rem-1'));
    expect(beeps.count).toBe(1);
    act(() => get().onAddReminder({ ...get().reminders[0], id: 'x', title: 'new' }));
    expect(get().reminders[0]).toMatchObject({ id: `rem-${Date.now()}`, title: 'new' });
    act(() => get().onDeleteReminder('rem-2'));
    expect(get().reminders.map((r) => r.id)).toEqual([`rem-${Date.now()}`, 'rem-1', 'rem-3']);
    expect(JSON.parse(localStorage.getItem('brindlecove_reminders')!)).toHaveLength(3);
  });

  it('rules: flip, add at the end, delete; the configuration merges', () => {
    const { get } = mount();
    act(() => get().onToggleAutomationRule('auto-3'));
    act(() => get().onAddAutomationRule({ ...get().automationRules[0], id: 'y' }));
    act(() => get().onDeleteAutomationRule('auto-1'));
    expect(get().automationRules.map((r) => [r.id, r.enabled])).toEqual([
      ['auto-2', true],
      ['auto-3', true],
      [`auto-${Date.now()}`, true],
    ]);
    act(() => get().onUpdateAIConfig({ model: 'other-model' }));
    expect(get().aiConfig).toMatchObject({ model: 'other-model', connectionStatus: 'success' });
    expect(JSON.parse(localStorage.getItem('brindlecove_ai_config')!).model).toBe('other-model');
  });

  it('takes stored lists back without their malformed entries; unreadable text gives the samples', () => {
    localStorage.setItem('brindlecove_reminders', JSON.stringify([null, { id: 'mine' }, { id: 3 }, 'x']));
    localStorage.setItem('brindlecove_automations', '{oops');
    const { get } = mount();
    expect(get().reminders.map((r) => r.id)).toEqual(['mine']);
    expect(get().automationRules.map((r) => r.id)).toEqual(['auto-1', 'auto-2', 'auto-3']);
    act(() => get().onToggleReminder('mine'));
    expect(JSON.parse(localStorage.getItem('brindlecove_reminders')!)).toEqual([{ id: 'mine', isCompleted: true }]);
  });
});

describe('weather', () => {
  it('fetches at mount and every 30 minutes; failures keep the last value', async () => {
    const fetchMock = vi.fn().mockResolvedValueOnce(forecast(7)).mockResolvedValueOnce({ ok: false, json: async () => ({}) });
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
    const { get, rerender } = mount();
    await act(flush);
    rerender(SOCHI);
    await act(flush);
    expect(get().weather).toMatchObject({ city: 'Сочи', temp: 15 });
    await act(async () => {
      answerMoscow(forecast(-20));
      await flush();
    });
    expect(get().weather).toMatchObject({ city: 'Сочи', temp: 15 });
  });
});
