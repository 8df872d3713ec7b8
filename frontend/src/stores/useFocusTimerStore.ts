import { createStore } from 'zustand/vanilla';
import { playBeep } from '../lib/beep';
import { bindStore } from './bindStore';
import { useNotificationStore } from './useNotificationStore';

export const FOCUS_DEFAULT_SECONDS = 1_500;

export interface FocusTimerState {
  activeTimerSeconds: number;
  isTimerRunning: boolean;
  /** At 0 it starts again from the default; else it pauses or resumes. */
  toggle: () => void;
  /** Stops it at `minutes` minutes (25 when not given). */
  reset: (minutes?: number) => void;
  /** Stops it at `seconds`, rounded and never below 0. */
  setSeconds: (seconds: number) => void;
  /** One second of a running timer; the last one ends it with a beep (unless do-not-disturb) and an entry. */
  tick: () => void;
}

const initialState = { activeTimerSeconds: FOCUS_DEFAULT_SECONDS, isTimerRunning: false };

const focusTimerStore = createStore<FocusTimerState>()((set, get) => ({
  ...initialState,

  toggle: () => {
    if (get().activeTimerSeconds <= 0)
      set({ activeTimerSeconds: FOCUS_DEFAULT_SECONDS, isTimerRunning: true });
    else set({ isTimerRunning: !get().isTimerRunning });
  },

  reset: (minutes = 25) => set({ isTimerRunning: false, activeTimerSeconds: minutes * 60 }),

  setSeconds: (seconds) =>
    set({ isTimerRunning: false, activeTimerSeconds: Math.max(0, Math.round(seconds)) }),

  tick: () => {
    const { isTimerRunning, activeTimerSeconds } = get();
    if (!isTimerRunning) return;
    if (activeTimerSeconds > 1) {
      set({ activeTimerSeconds: activeTimerSeconds - 1 });
      return;
    }
    set({ activeTimerSeconds: 0, isTimerRunning: false });
    const notifications = useNotificationStore.getState();
    if (!notifications.dnd) playBeep();
    void notifications.notify({
      source: 'Фокус-Таймер',
      title: 'Сессия Pomodoro завершена!',
      body: 'Отличная работа! Рекомендуем сделать 5-минутный перерыв для отдыха глаз.',
      level: 'success',
    });
  },
}));

/** The page's one focus timer: counted down by the root component's one-second timer. */
export const useFocusTimerStore = bindStore(focusTimerStore);

/** Back to a stopped timer at the default, as the page starts it. */
export function resetFocusTimer(): void {
  focusTimerStore.setState(initialState);
}
