// The today screen's two lists: the day's applications by time, and its categories, each of
// which opens onto its applications.
import { ChevronDown, ChevronRight } from 'lucide-preact';
import { durationText, num } from './format';
import { GalleryButton } from './pieces';
import { shade } from './TodayOverview';
import type { GalleryStats, GalleryTopApp } from './types';

type Category = NonNullable<GalleryStats['categories']>[number];

const COLLAPSED_APPS = 5;
const EXPANDED_APPS = 20;

function AppRow({
  app,
  largest,
  onOpen,
}: {
  app: GalleryTopApp;
  largest: number;
  onOpen: () => void;
}) {
  return (
    <div data-testid="app-row" role="button" onClick={onOpen} className="gl-app-row">
      <div className="gl-app-line">
        <span className="gl-app-initial">{(app.name ?? '').charAt(0)}</span>
        <span className="gl-app-name one-line">{app.name}</span>
        <span className="gl-app-source">{app.source === 'ai' ? 'ИИ' : 'вручную'}</span>
        <span className="tabular-nums gl-muted">{durationText(app.timeSeconds)}</span>
      </div>
      <div className="gl-app-track">
        <div
          className="gl-app-bar"
          style={{ width: `${largest > 0 ? (num(app.timeSeconds) / largest) * 100 : 0}%` }}
        />
      </div>
    </div>
  );
}

/** The first five applications, or up to twenty once expanded; a row opens its sheet. */
export function AppList({
  apps,
  expanded,
  onToggleExpanded,
  onOpen,
}: {
  apps: GalleryTopApp[];
  expanded: boolean;
  onToggleExpanded: () => void;
  onOpen: (appId: string) => void;
}) {
  const shown = apps.slice(0, expanded ? EXPANDED_APPS : COLLAPSED_APPS);
  const largest = apps.reduce((most, a) => Math.max(most, num(a?.timeSeconds)), 0);
  return (
    <div className="gl-app-list">
      {shown.map((app) => (
        <AppRow key={app.id} app={app} largest={largest} onOpen={() => onOpen(app.id)} />
      ))}
      {apps.length > COLLAPSED_APPS && (
        <GalleryButton className="gl-app-more" onClick={onToggleExpanded}>
          {expanded ? 'Свернуть до 5' : `Показать все (${Math.min(EXPANDED_APPS, apps.length)})`}
        </GalleryButton>
      )}
    </div>
  );
}

function CategoryRow({
  category,
  apps,
  open,
  onToggle,
}: {
  category: Category;
  apps: GalleryTopApp[];
  open: boolean;
  onToggle: () => void;
}) {
  const members = apps.filter((a) => a.category === category.id);
  return (
    <div data-testid="category-row">
      <button type="button" aria-expanded={open} onClick={onToggle} className="gl-category-head">
        <span className="gl-category-dot" style={shade(category)} />
        <span className="gl-category-label">{category.label}</span>
        <span className="tabular-nums gl-dim">{durationText(category.timeSeconds)}</span>
        {open ? <ChevronDown size={14} /> : <ChevronRight size={14} />}
      </button>
      {open && (
        <div className="gl-category-members">
          {members.length === 0 ? (
            <div className="gl-muted">Нет приложений</div>
          ) : (
            members.map((a) => (
              <div key={a.id} className="gl-category-member">
                <span>{a.name}</span>
                <span className="tabular-nums gl-dim">{durationText(a.timeSeconds)}</span>
              </div>
            ))
          )}
        </div>
      )}
    </div>
  );
}

export function CategoryList({
  categories,
  apps,
  openIds,
  onToggle,
}: {
  categories: Category[];
  apps: GalleryTopApp[];
  openIds: string[];
  onToggle: (categoryId: string) => void;
}) {
  return (
    <div className="gl-category-list">
      {categories.map((c) => (
        <CategoryRow
          key={c.id}
          category={c}
          apps={apps}
          open={openIds.includes(c.id)}
          onToggle={() => onToggle(c.id)}
        />
      ))}
    </div>
  );
}
