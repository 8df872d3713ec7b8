// The prototype panel's "today" tab: active time, the day goal, categories, applications,
// the day summary and the continuous-work bar.
import { AlertTriangle, Inbox } from 'lucide-preact';
import { useState } from 'preact/hooks';
import { CategorySheet } from './CategorySheet';
import { num } from './format';
import { GalleryButton, GalleryCard, Placeholder, TwoWaySwitch } from './pieces';
import { StretchCard, SummaryCard } from './TodayCards';
import { GoalCard, SetGoalButton, useGoalDraft } from './TodayGoal';
import { AppList, CategoryList } from './TodayLists';
import { ActiveTime, CategoryBreakdown } from './TodayOverview';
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

function TodayLoading() {
  return (
    <div data-testid="today-loading" className="gl-stack-12">
      <Placeholder height={60} width="70%" />
      <Placeholder height={80} />
      <Placeholder height={40} />
      <Placeholder height={180} />
    </div>
  );
}

function TrackingFailed({ onRestart }: { onRestart: () => void }) {
  return (
    <GalleryCard className="gl-stack-8 gl-today-failed">
      <AlertTriangle size={20} color="var(--status-amber)" />
      <div className="gl-title">Учёт временно остановлен</div>
      <div className="gl-muted">Не удалось связаться со службой отслеживания активности.</div>
      <GalleryButton variant="primary" onClick={onRestart}>
        Перезапустить
      </GalleryButton>
    </GalleryCard>
  );
}

function EmptyDay() {
  return (
    <div className="gl-today-empty">
      <Inbox size={48} color="var(--fg-40)" />
      <div className="gl-title">Пока пусто. Работай как обычно — я считаю</div>
      <div className="gl-muted">
        Как только ты начнешь переключаться между окнами, здесь появится точная статистика твоего
        дня.
      </div>
    </div>
  );
}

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
  const draft = useGoalDraft(stats?.goal);
  const [listMode, setListMode] = useState<'apps' | 'categories'>('apps');
  const [expanded, setExpanded] = useState(false);
  const [openCategories, setOpenCategories] = useState<string[]>([]);
  const [sheetAppId, setSheetAppId] = useState<string | null>(null);

  if (isLoading) return <TodayLoading />;
  if (hasTrackingError) return <TrackingFailed onRestart={() => onRestartTracking?.()} />;

  const active = num(stats?.activeTimeSeconds);
  const apps: GalleryTopApp[] = Array.isArray(stats?.topApps) ? stats.topApps : [];
  const categories = Array.isArray(stats?.categories) ? stats.categories : [];

  if (active <= 0 && apps.length === 0) return <EmptyDay />;

  const goal = stats?.goal ?? null;
  const sheetApp = sheetAppId ? (apps.find((a) => a.id === sheetAppId) ?? null) : null;

  const saveGoal = () => {
    onUpdateGoal?.(draft.hours, draft.minutes, draft.category);
    draft.setEditing(false);
  };
  const toggleCategory = (id: string) =>
    setOpenCategories((open) => (open.includes(id) ? open.filter((c) => c !== id) : [...open, id]));

  return (
    <div className="gl-stack-16">
      <ActiveTime seconds={active} diffMinutes={num(stats?.diffYesterdayMinutes)} />

      {goal ? (
        <GoalCard goal={goal} draft={draft} onSave={saveGoal} />
      ) : (
        <SetGoalButton draft={draft} />
      )}

      <CategoryBreakdown categories={categories} active={active} />

      <TwoWaySwitch
        options={[
          ['apps', 'Приложения'],
          ['categories', 'Категории'],
        ]}
        value={listMode}
        onChange={setListMode}
      />

      {listMode === 'apps' ? (
        <AppList
          apps={apps}
          expanded={expanded}
          onToggleExpanded={() => setExpanded((e) => !e)}
          onOpen={setSheetAppId}
        />
      ) : (
        <CategoryList
          categories={categories}
          apps={apps}
          openIds={openCategories}
          onToggle={toggleCategory}
        />
      )}

      <SummaryCard
        summary={stats?.daySummary}
        rewriting={stats?.summaryRewriting}
        onRewrite={() => onRewriteSummary?.()}
      />

      <StretchCard breaks={num(stats?.breaksCount)} stretch={num(stats?.continuousTimeMinutes)} />

      <GalleryButton className="gl-wide" onClick={() => onTogglePauseTracking?.()}>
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
