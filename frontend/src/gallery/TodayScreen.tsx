// The prototype panel's "today" tab: active time, the day goal, categories, applications,
// the day summary and the continuous-work bar.
import { AlertTriangle, Check, ChevronDown, ChevronRight, Inbox, Pencil } from 'lucide-preact';
import { useState } from 'preact/hooks';
import { CategorySheet } from './CategorySheet';
import { boundedNumber, durationText } from './format';
import { FIELD, GalleryButton, GalleryCard, Placeholder, TwoWaySwitch, MUTED_TEXT } from './pieces';
import type { GalleryStats, GalleryTopApp } from './types';

export interface TodayScreenProps {
  stats: GalleryStats;
  isPaused?: boolean;
  isLoading?: boolean;
  hasTrackingError?: boolean;
  onTogglePauseTracking?: () => void;
  onUpdateGoal?: (hours: number, minutes: number, category: string) => void;
  onRewriteSummary?: () => void;
  onRestartTracking?: () => void;
  onSelectCategory?: (appId: string, categoryId: string) => void;
  onToggleExcludeApp?: (appId: string) => void;
}

const num = (v: unknown) => (typeof v === 'number' && Number.isFinite(v) ? v : 0);

const COLLAPSED_APPS = 5;
const EXPANDED_APPS = 20;
const LONG_STRETCH_MINUTES = 90;

/** Goal progress in whole percent, at most 100; 0 for a goal of no time. */
export function goalPercent(achievedSeconds: number, hours: number, minutes: number): number {
  const goalSeconds = hours * 3600 + minutes * 60;
  if (goalSeconds <= 0) return 0;
  return Math.min(100, Math.round((achievedSeconds / goalSeconds) * 100));
}

function stretchColour(minutes: number): string {
  if (minutes >= 90) return 'var(--status-red)';
  if (minutes >= 60) return 'var(--status-amber)';
  return 'var(--fg)';
}

const fieldStyle = { width: '56px', height: '32px', ...FIELD, fontSize: 'var(--font-13)' };

export function TodayScreen({
  stats,
  isPaused = false,
  isLoading = false,
  hasTrackingError = false,
  onTogglePauseTracking,
  onUpdateGoal,
  onRewriteSummary,
  onRestartTracking,
  onSelectCategory,
  onToggleExcludeApp,
}: TodayScreenProps) {
  const [editingGoal, setEditingGoal] = useState(false);
  const [goalHours, setGoalHours] = useState(() => stats?.goal?.hours ?? 3);
  const [goalMinutes, setGoalMinutes] = useState(() => stats?.goal?.minutes ?? 0);
  const [goalCategory, setGoalCategory] = useState<string>(() => stats?.goal?.category ?? 'work');
  const [listMode, setListMode] = useState<'apps' | 'categories'>('apps');
  const [expanded, setExpanded] = useState(false);
  const [openCategories, setOpenCategories] = useState<string[]>([]);
  const [sheetAppId, setSheetAppId] = useState<string | null>(null);

  if (isLoading) {
    return (
      <div data-testid="today-loading" style={{ display: 'flex', flexDirection: 'column', gap: 'var(--space-12)' }}>
        <Placeholder height={60} width="70%" />
        <Placeholder height={80} />
        <Placeholder height={40} />
        <Placeholder height={180} />
      </div>
    );
  }

  if (hasTrackingError) {
    return (
      <GalleryCard style={{ borderColor: 'var(--status-amber)', display: 'flex', flexDirection: 'column', gap: 'var(--space-8)' }}>
        <AlertTriangle size={20} color="var(--status-amber)" />
        <div style={{ fontSize: 'var(--font-15)', fontWeight: 600 }}>Учёт временно остановлен</div>
        <div style={MUTED_TEXT}>Не удалось связаться со службой отслеживания активности.</div>
        <GalleryButton variant="primary" onClick={() => onRestartTracking?.()}>
          Перезапустить
        </GalleryButton>
      </GalleryCard>
    );
  }

  const active = num(stats?.activeTimeSeconds);
  const apps: GalleryTopApp[] = Array.isArray(stats?.topApps) ? stats.topApps : [];
  const categories = Array.isArray(stats?.categories) ? stats.categories : [];

  if (active <= 0 && apps.length === 0) {
    return (
      <div style={{ display: 'flex', flexDirection: 'column', alignItems: 'center', textAlign: 'center', gap: 'var(--space-12)', padding: 'var(--space-24) 0' }}>
        <Inbox size={48} color="var(--fg-40)" />
        <div style={{ fontSize: 'var(--font-15)', fontWeight: 600 }}>Пока пусто. Работай как обычно — я считаю</div>
        <div style={MUTED_TEXT}>
          Как только ты начнешь переключаться между окнами, здесь появится точная статистика твоего дня.
        </div>
      </div>
    );
  }

  const diff = num(stats?.diffYesterdayMinutes);
  const goal = stats?.goal ?? null;
  const breaks = num(stats?.breaksCount);
  const stretch = num(stats?.continuousTimeMinutes);
  const shownApps = apps.slice(0, expanded ? EXPANDED_APPS : COLLAPSED_APPS);
  const largestApp = apps.reduce((most, a) => Math.max(most, num(a?.timeSeconds)), 0);
  const sheetApp = sheetAppId ? apps.find((a) => a.id === sheetAppId) ?? null : null;

  const saveGoal = () => {
    onUpdateGoal?.(goalHours, goalMinutes, goalCategory);
    setEditingGoal(false);
  };

  const goalCard = goal
    ? (() => {
        const hours = num(goal.hours);
        const minutes = num(goal.minutes);
        const achieved = num(goal.achievedSeconds);
        const p = goalPercent(achieved, hours, minutes);
        return (
          <GalleryCard data-testid="goal-card" style={{ display: 'flex', flexDirection: 'column', gap: 'var(--space-8)' }}>
            <div style={{ display: 'flex', alignItems: 'center', gap: 'var(--space-8)' }}>
              <div style={{ flex: 1, fontSize: 'var(--font-13)' }}>
                <div data-testid="goal-text">
                  {'Цель: '}
                  {hours}
                  {' ч '}
                  {minutes > 0 ? `${minutes} мин` : ''}
                  {' '}
                  {goal.category === 'work' ? 'работы' : 'учёбы'}
                </div>
                <div data-testid="goal-progress" className="tabular-nums" style={{ color: 'var(--fg-60)', fontSize: 'var(--font-12)' }}>
                  {`${durationText(achieved)} / ${p}%`}
                </div>
              </div>
              <GalleryButton
                variant="icon"
                title="Редактировать цель"
                aria-label="Редактировать цель"
                active={editingGoal}
                icon={<Pencil size={14} />}
                onClick={() => {
                  if (!editingGoal) {
                    setGoalHours(hours);
                    setGoalMinutes(minutes);
                    setGoalCategory(goal.category === 'study' ? 'study' : 'work');
                  }
                  setEditingGoal(!editingGoal);
                }}
              />
            </div>
            <div style={{ height: '4px', borderRadius: 'var(--radius-full)', background: 'var(--fg-15)', overflow: 'hidden' }}>
              <div
                data-testid="goal-bar"
                style={{
                  width: `${p}%`,
                  height: '100%',
                  background: 'var(--fg)',
                  transition: 'width 200ms',
                  animation: p >= 100 ? 'skeleton-shimmer 2s infinite' : undefined,
                }}
              />
            </div>
            {p >= 100 && (
              <div style={{ display: 'flex', alignItems: 'center', gap: 'var(--space-6)', fontSize: 'var(--font-12)' }}>
                <Check size={14} /> Цель дня выполнена
              </div>
            )}
            {editingGoal && (
              <div data-testid="goal-editor" style={{ display: 'flex', flexWrap: 'wrap', alignItems: 'center', gap: 'var(--space-6)' }}>
                <input
                  type="number"
                  aria-label="Часы"
                  min={0}
                  max={24}
                  value={goalHours}
                  onInput={(e) => setGoalHours(boundedNumber(e.currentTarget.value, 0, 24))}
                  style={fieldStyle}
                />
                <span style={MUTED_TEXT}>ч</span>
                <input
                  type="number"
                  aria-label="Минуты"
                  min={0}
                  max={59}
                  step={5}
                  value={goalMinutes}
                  onInput={(e) => setGoalMinutes(boundedNumber(e.currentTarget.value, 0, 59))}
                  style={fieldStyle}
                />
                <span style={MUTED_TEXT}>мин</span>
                <select
                  aria-label="Категория цели"
                  value={goalCategory}
                  onChange={(e) => setGoalCategory(e.currentTarget.value)}
                  style={{ ...fieldStyle, width: 'auto' }}
                >
                  <option value="work">Работа</option>
                  <option value="study">Учёба</option>
                </select>
                <GalleryButton variant="primary" style={{ height: '32px' }} onClick={saveGoal}>
                  Сохранить цель
                </GalleryButton>
              </div>
            )}
          </GalleryCard>
        );
      })()
    : (
        // Without a goal the editor has no card to open in: the button only raises the flag.
        <GalleryButton style={{ width: '100%' }} onClick={() => setEditingGoal(true)}>
          Поставить цель на день
        </GalleryButton>
      );

  const toggleCategory = (id: string) =>
    setOpenCategories((open) => (open.includes(id) ? open.filter((c) => c !== id) : [...open, id]));

  return (
    <div style={{ display: 'flex', flexDirection: 'column', gap: 'var(--space-16)' }}>
      <div>
        <div data-testid="active-time" className="tabular-nums" style={{ fontSize: 'var(--font-48)', fontWeight: 600, lineHeight: 1.1 }}>
          {durationText(active)}
        </div>
        <div style={{ display: 'flex', gap: 'var(--space-8)', ...MUTED_TEXT }}>
          <span>активное время сегодня</span>
          <span data-testid="diff-yesterday">
            <span style={{ color: diff >= 0 ? 'var(--fg)' : 'var(--fg-40)' }}>{diff >= 0 ? `+${diff}` : `${diff}`}</span>
            {' мин к вчера'}
          </span>
        </div>
      </div>

      {goalCard}

      <div>
        <div data-testid="category-bar" style={{ display: 'flex', height: '8px', borderRadius: 'var(--radius-full)', overflow: 'hidden', background: 'var(--fg-08)' }}>
          {categories
            .filter((c) => num(c?.timeSeconds) > 0)
            .map((c) => (
              <div
                key={c.id}
                title={`${c.label}: ${durationText(c.timeSeconds)}`}
                style={{ width: `${active > 0 ? (num(c.timeSeconds) / active) * 100 : 0}%`, background: `rgba(255,255,255,${num(c.opacity)})` }}
              />
            ))}
        </div>
        <div style={{ display: 'grid', gridTemplateColumns: '1fr 1fr', gap: 'var(--space-6) var(--space-12)', marginTop: 'var(--space-8)' }}>
          {categories.map((c) => (
            <div key={c.id} style={{ display: 'flex', alignItems: 'center', gap: 'var(--space-6)', fontSize: 'var(--font-12)' }}>
              <span style={{ width: '8px', height: '8px', borderRadius: '2px', background: `rgba(255,255,255,${num(c.opacity)})`, flexShrink: 0 }} />
              <span style={{ flex: 1, color: 'var(--fg-60)' }}>{c.label}</span>
              <span className="tabular-nums">{durationText(c.timeSeconds)}</span>
            </div>
          ))}
        </div>
      </div>

      <TwoWaySwitch
        options={[
          ['apps', 'Приложения'],
          ['categories', 'Категории'],
        ]}
        value={listMode}
        onChange={setListMode}
      />

      {listMode === 'apps' ? (
        <div style={{ display: 'flex', flexDirection: 'column' }}>
          {shownApps.map((app) => (
            <div
              key={app.id}
              data-testid="app-row"
              role="button"
              onClick={() => setSheetAppId(app.id)}
              style={{ cursor: 'pointer', display: 'flex', flexDirection: 'column', justifyContent: 'center', height: '48px', gap: 'var(--space-6)' }}
            >
              <div style={{ display: 'flex', alignItems: 'center', gap: 'var(--space-8)' }}>
                <span
                  style={{
                    width: '24px',
                    height: '24px',
                    borderRadius: 'var(--radius-6)',
                    background: 'var(--fg-08)',
                    display: 'flex',
                    alignItems: 'center',
                    justifyContent: 'center',
                    fontSize: 'var(--font-12)',
                    fontWeight: 600,
                    flexShrink: 0,
                  }}
                >
                  {(app.name ?? '').charAt(0)}
                </span>
                <span style={{ flex: 1, minWidth: 0, overflow: 'hidden', textOverflow: 'ellipsis', whiteSpace: 'nowrap', fontSize: 'var(--font-13)' }}>
                  {app.name}
                </span>
                <span
                  style={{
                    fontSize: 'var(--font-10)',
                    padding: '1px 6px',
                    borderRadius: 'var(--radius-full)',
                    border: '1px solid var(--fg-15)',
                    color: 'var(--fg-60)',
                  }}
                >
                  {app.source === 'ai' ? 'ИИ' : 'вручную'}
                </span>
                <span className="tabular-nums" style={{ fontSize: 'var(--font-12)', color: 'var(--fg-60)' }}>
                  {durationText(app.timeSeconds)}
                </span>
              </div>
              <div style={{ height: '2px', background: 'var(--fg-08)', borderRadius: 'var(--radius-full)' }}>
                <div
                  style={{
                    height: '100%',
                    width: `${largestApp > 0 ? (num(app.timeSeconds) / largestApp) * 100 : 0}%`,
                    background: 'var(--fg-60)',
                    borderRadius: 'var(--radius-full)',
                  }}
                />
              </div>
            </div>
          ))}
          {apps.length > COLLAPSED_APPS && (
            <GalleryButton style={{ marginTop: 'var(--space-8)' }} onClick={() => setExpanded((e) => !e)}>
              {expanded ? 'Свернуть до 5' : `Показать все (${Math.min(EXPANDED_APPS, apps.length)})`}
            </GalleryButton>
          )}
        </div>
      ) : (
        <div style={{ display: 'flex', flexDirection: 'column', gap: 'var(--space-4)' }}>
          {categories.map((c) => {
            const open = openCategories.includes(c.id);
            const members = apps.filter((a) => a.category === c.id);
            return (
              <div key={c.id} data-testid="category-row">
                <button
                  type="button"
                  aria-expanded={open}
                  onClick={() => toggleCategory(c.id)}
                  style={{
                    width: '100%',
                    display: 'flex',
                    alignItems: 'center',
                    gap: 'var(--space-8)',
                    height: '36px',
                    background: 'transparent',
                    border: 'none',
                    color: 'var(--fg)',
                    cursor: 'pointer',
                    fontSize: 'var(--font-13)',
                  }}
                >
                  <span style={{ width: '10px', height: '10px', borderRadius: '3px', background: `rgba(255,255,255,${num(c.opacity)})` }} />
                  <span style={{ flex: 1, textAlign: 'left' }}>{c.label}</span>
                  <span className="tabular-nums" style={{ color: 'var(--fg-60)' }}>
                    {durationText(c.timeSeconds)}
                  </span>
                  {open ? <ChevronDown size={14} /> : <ChevronRight size={14} />}
                </button>
                {open && (
                  <div style={{ padding: '0 0 var(--space-8) var(--space-20)', display: 'flex', flexDirection: 'column', gap: 'var(--space-4)' }}>
                    {members.length === 0 ? (
                      <div style={MUTED_TEXT}>Нет приложений</div>
                    ) : (
                      members.map((a) => (
                        <div key={a.id} style={{ display: 'flex', justifyContent: 'space-between', fontSize: 'var(--font-12)' }}>
                          <span>{a.name}</span>
                          <span className="tabular-nums" style={{ color: 'var(--fg-60)' }}>
                            {durationText(a.timeSeconds)}
                          </span>
                        </div>
                      ))
                    )}
                  </div>
                )}
              </div>
            );
          })}
        </div>
      )}

      <GalleryCard style={{ display: 'flex', flexDirection: 'column', gap: 'var(--space-8)' }}>
        <div style={{ fontSize: 'var(--font-13)', fontWeight: 600 }}>Итог дня</div>
        {stats?.summaryRewriting ? (
          <Placeholder height={40} />
        ) : (
          <div data-testid="day-summary" style={{ fontSize: 'var(--font-13)', color: 'var(--fg-80)', lineHeight: 1.4 }}>
            {stats?.daySummary || 'Отличная сессия работы без перегрузок.'}
          </div>
        )}
        <GalleryButton onClick={() => onRewriteSummary?.()}>Переписать живее</GalleryButton>
      </GalleryCard>

      <GalleryCard style={{ display: 'flex', flexDirection: 'column', gap: 'var(--space-8)' }}>
        <div style={{ display: 'flex', justifyContent: 'space-between', fontSize: 'var(--font-13)' }}>
          <span>{`Перерывов: ${breaks}`}</span>
          <span style={{ color: 'var(--fg-60)' }}>{`Без перерыва: ${stretch} мин`}</span>
        </div>
        <div style={{ position: 'relative', height: '6px', borderRadius: 'var(--radius-full)', background: 'var(--fg-15)', overflow: 'hidden' }}>
          <div
            data-testid="stretch-bar"
            style={{
              height: '100%',
              width: `${Math.min(100, (stretch / LONG_STRETCH_MINUTES) * 100)}%`,
              background: stretchColour(stretch),
              borderRadius: 'var(--radius-full)',
            }}
          />
          <div style={{ position: 'absolute', top: 0, bottom: 0, left: '66.6%', width: '1px', background: '#000000' }} />
        </div>
      </GalleryCard>

      <GalleryButton style={{ width: '100%' }} onClick={() => onTogglePauseTracking?.()}>
        {isPaused ? 'Продолжить учёт' : 'Пауза учёта'}
      </GalleryButton>

      <CategorySheet
        app={sheetApp}
        isOpen={sheetApp !== null}
        onClose={() => setSheetAppId(null)}
        onSelectCategory={onSelectCategory}
        onToggleExclude={onToggleExcludeApp}
      />
    </div>
  );
}
