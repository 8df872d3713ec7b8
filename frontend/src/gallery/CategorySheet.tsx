// The sheet where an application of the day gets its category or is left out of counting.
import { X } from 'lucide-preact';
import { CATEGORY_CHOICES } from './samples';
import { GalleryButton, GalleryChip } from './pieces';
import type { GalleryTopApp } from './types';

export interface CategorySheetProps {
  app?: GalleryTopApp | null;
  isOpen: boolean;
  onClose?: () => void;
  onSelectCategory?: (appId: string, categoryId: string) => void;
  onToggleExclude?: (appId: string) => void;
}

export function CategorySheet({
  app,
  isOpen,
  onClose,
  onSelectCategory,
  onToggleExclude,
}: CategorySheetProps) {
  if (!isOpen || !app) return null;
  return (
    <div
      data-testid="category-veil"
      onClick={(e) => {
        if (e.target === e.currentTarget) onClose?.();
      }}
      className="gl-sheet-veil"
    >
      <div role="dialog" className="gl-sheet">
        <div className="gl-sheet-head">
          <div className="gl-sheet-app">
            <div className="gl-title one-line">{app.name}</div>
            <div className="gl-sheet-exe">{app.exeName}</div>
          </div>
          <GalleryButton
            variant="icon"
            title="Закрыть"
            aria-label="Закрыть"
            icon={<X size={16} />}
            onClick={() => onClose?.()}
          />
        </div>
        <div className="gl-muted">
          Источник категории:
          <span className="gl-bright">{app.source === 'ai' ? ' ИИ' : ' Вручную'}</span>
        </div>
        <div className="gl-muted">Назначить категорию:</div>
        <div className="gl-state-chips">
          {CATEGORY_CHOICES.map((choice) => (
            <GalleryChip
              key={choice.id}
              active={app.category === choice.id}
              onClick={() => {
                onSelectCategory?.(app.id, choice.id);
                onClose?.();
              }}
            >
              {choice.label}
            </GalleryChip>
          ))}
        </div>
        <GalleryButton
          className="gl-wide"
          onClick={() => {
            onToggleExclude?.(app.id);
            onClose?.();
          }}
        >
          {app.excluded ? 'Вернуть в учёт' : 'Исключить из учёта'}
        </GalleryButton>
      </div>
    </div>
  );
}
