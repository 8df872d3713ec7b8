// The assistant chat's canned replies, made from the day as the page sees it.

import type { DailyStats } from '../types';

export const CHAT_REPLY_DELAY_MS = 350;

export interface ChatContext {
  stats: DailyStats;
  isTrackingPaused: boolean;
  isIdle: boolean;
  activeWindowTitle: string;
}

/** Hours and minutes of the local time, as the web view's locale writes them. */
export function chatTimestamp(moment: Date = new Date()): string {
  return moment.toLocaleTimeString([], { hour: '2-digit', minute: '2-digit' });
}

const hasAny = (text: string, words: string[]) => words.some((w) => text.includes(w));

export function cannedReply(text: string, ctx: ChatContext): string {
  const t = text.toLowerCase();
  if (hasAny(t, ['итог', 'сводка', 'статистик'])) {
    const active = ctx.stats.activeTimeSeconds ?? 0;
    const h = Math.floor(active / 3600);
    const m = Math.floor((active % 3600) / 60);
    const apps = Array.isArray(ctx.stats.topApps)
      ? ctx.stats.topApps.filter(Boolean).slice(0, 3)
      : [];
    const top = apps.length
      ? apps.map((a) => `${a.name} (${Math.round(a.timeSeconds / 60)}м)`).join(', ')
      : 'нет данных';
    const state = ctx.isTrackingPaused ? 'на паузе' : ctx.isIdle ? 'простой (idle)' : 'активен';
    return `📊 Сводка дня: Активное время — ${h}ч ${m}м. Топ процессов: ${top}. Статус: ${state}.`;
  }
  if (hasAny(t, ['фокус', 'таймер'])) {
    return '⏱️ Фокус-режим: рекомендуется запустить 25-минутную сессию Pomodoro для концентрации на главной задаче.';
  }
  if (hasAny(t, ['перерыв', 'отдых', 'совет'])) {
    return '💡 Совет по здоровью: делайте 5-минутную разминку для глаз каждые 45 минут работы за экраном.';
  }
  return `Corvexa: Активное окно «${ctx.activeWindowTitle || 'Рабочий стол'}». Учет времени продолжается.`;
}
