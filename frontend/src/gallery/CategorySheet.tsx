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
      style={{
        position: 'fixed',
        inset: 0,
        zIndex: 80,
        background: 'rgba(0,0,0,0.75)',
        display: 'flex',
        alignItems: 'flex-end',
      }}
    >
      <div
        role="dialog"
        style={{
          width: '100%',
          background: '#000000',
          borderTop: '1px solid var(--fg-15)',
          borderRadius: 'var(--radius-14) var(--radius-14) 0 0',
          padding: 'var(--space-16)',
          display: 'flex',
          flexDirection: 'column',
          gap: 'var(--space-12)',
          animation: 'slideUp 200ms var(--ease-out)',
        }}
      >
        <div style={{ display: 'flex', alignItems: 'flex-start', gap: 'var(--space-8)' }}>
          <div style={{ flex: 1, minWidth: 0 }}>
            <div
              style={{
                fontSize: 'var(--font-15)',
                fontWeight: 600,
                overflow: 'hidden',
                textOverflow: 'ellipsis',
                whiteSpace: 'nowrap',
              }}
            >
              {app.name}
            </div>
            <div style={{ fontSize: 'var(--font-12)', color: 'var(--fg-40)' }}>{app.exeName}</div>
          </div>
          <GalleryButton
            variant="icon"
            title="Закрыть"
            aria-label="Закрыть"
            icon={<X size={16} />}
            onClick={() => onClose?.()}
          />
        </div>
        <div style={{ fontSize: 'var(--font-12)', color: 'var(--fg-60)' }}>
          Источник категории:
          <span style={{ color: 'var(--fg)' }}>{app.source === 'ai' ? ' ИИ' : ' Вручную'}</span>
        </div>
        <div style={{ fontSize: 'var(--font-12)', color: 'var(--fg-60)' }}>
          Назначить категорию:
        </div>
        <div style={{ display: 'flex', flexWrap: 'wrap', gap: 'var(--space-6)' }}>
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
          style={{ width: '100%' }}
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
