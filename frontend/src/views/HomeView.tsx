// The home tab: the day's four activity rings against the user's daily goals.
import { useEffect, useMemo, useState } from 'preact/hooks';
import type { DailyStats } from '../types';
import { ActivityRings } from './ActivityRings';
import {
  LIMITS_EVENT,
  goalOf,
  readStoredLimits,
  sanitizeLimits,
  type LimitKey,
  type StoredLimits,
} from './ringLimits';
import { pad2, useWidgetScale } from './viewSupport';

export interface HomeViewProps {
  stats?: Partial<DailyStats> | null;
}

const CLOCK_REFRESH_MS = 15_000;

/** Percent of one ring: at least 1 for any counted second, never more than a full turn. */
export function ringPercent(seconds: unknown, limits: StoredLimits, key: LimitKey): number {
  const goalSeconds = goalOf(limits, key) * 3600;
  const s = typeof seconds === 'number' && Number.isFinite(seconds) ? seconds : 0;
  if (s <= 0 || goalSeconds <= 0) return 0;
  const p = Math.round((s / goalSeconds) * 100 * 100) / 100;
  return Math.max(1, Math.min(100, p));
}

/** "7м", "1ч 05м"; nothing reads "0м". */
export function activeTimeText(seconds: unknown): string {
  const s =
    typeof seconds === 'number' && Number.isFinite(seconds) && seconds > 0
      ? Math.floor(seconds)
      : 0;
  const h = Math.floor(s / 3600);
  const m = Math.floor((s % 3600) / 60);
  return h === 0 ? `${m}м` : `${h}ч ${pad2(m)}м`;
}

function clockText(now: Date): string {
  return now.toLocaleTimeString([], { hour: '2-digit', minute: '2-digit' });
}

export function HomeView({ stats }: HomeViewProps) {
  const scale = useWidgetScale();
  const [limits, setLimits] = useState<StoredLimits>(readStoredLimits);
  const [now, setNow] = useState(() => new Date());

  useEffect(() => {
    const onLimits = (e: Event) => setLimits(sanitizeLimits((e as CustomEvent).detail));
    window.addEventListener(LIMITS_EVENT, onLimits);
    const clock = window.setInterval(() => setNow(new Date()), CLOCK_REFRESH_MS);
    return () => {
      window.removeEventListener(LIMITS_EVENT, onLimits);
      window.clearInterval(clock);
    };
  }, []);

  const s = stats ?? {};
  // Formatted once per clock step, not on every render of the tab.
  const clock = useMemo(() => clockText(now), [now]);
  const size = Math.round((scale / 100) * 196);

  return (
    <div className="home">
      <ActivityRings
        ring1Percent={ringPercent(s.workSec, limits, 'w')}
        ring2Percent={ringPercent(s.gameSec, limits, 'g')}
        ring3Percent={ringPercent(s.webSec, limits, 'b')}
        ring4Percent={ringPercent(s.chatSec, limits, 'c')}
        size={size}
        centerClockTime={clock}
        centerActiveTime={activeTimeText(s.activeTimeSeconds)}
      />
    </div>
  );
}
