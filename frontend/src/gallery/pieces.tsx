// The small pieces the mock screens are built of: buttons, cards, chips and placeholders.
import type { ComponentChildren, JSX } from 'preact';

type ButtonAttributes = Omit<JSX.ButtonHTMLAttributes<HTMLButtonElement>, 'icon'>;

export interface GalleryButtonProps extends ButtonAttributes {
  variant?: 'primary' | 'secondary' | 'icon';
  /** Drawn before the label. */
  icon?: ComponentChildren;
  /** Icon buttons only. */
  active?: boolean;
}

const BASE: JSX.CSSProperties = {
  display: 'inline-flex',
  alignItems: 'center',
  justifyContent: 'center',
  gap: 'var(--space-6)',
  cursor: 'pointer',
  fontFamily: 'inherit',
  whiteSpace: 'nowrap',
};

const VARIANTS: Record<'primary' | 'secondary' | 'icon', JSX.CSSProperties> = {
  primary: {
    height: '40px',
    padding: '0 var(--space-16)',
    background: 'var(--fg)',
    color: 'var(--bg)',
    border: 'none',
    borderRadius: 'var(--radius-10)',
    fontSize: 'var(--font-13)',
    fontWeight: 600,
  },
  secondary: {
    height: '36px',
    padding: '0 var(--space-12)',
    background: 'transparent',
    color: 'var(--fg)',
    border: '1px solid var(--fg-15)',
    borderRadius: 'var(--radius-10)',
    fontSize: 'var(--font-13)',
    fontWeight: 500,
  },
  icon: {
    width: '32px',
    height: '32px',
    padding: 0,
    background: 'transparent',
    color: 'var(--fg-60)',
    border: 'none',
    borderRadius: 'var(--radius-8)',
  },
};

export function GalleryButton({ variant = 'secondary', icon, active, children, style, disabled, ...rest }: GalleryButtonProps) {
  const look: JSX.CSSProperties = { ...BASE, ...VARIANTS[variant] };
  if (variant === 'icon' && active) Object.assign(look, { background: 'var(--fg-08)', color: 'var(--fg)' });
  if (disabled) look.opacity = 0.4;
  return (
    <button
      type="button"
      className="gl-button"
      disabled={disabled}
      data-variant={variant}
      data-active={variant === 'icon' && active ? 'true' : undefined}
      {...rest}
      style={{ ...look, ...(typeof style === 'object' ? style : {}) }}
    >
      {icon}
      {children}
    </button>
  );
}

export interface GalleryCardProps {
  children?: ComponentChildren;
  style?: JSX.CSSProperties;
  [attribute: string]: unknown;
}

export function GalleryCard({ children, style, ...rest }: GalleryCardProps) {
  return (
    <div
      {...rest}
      style={{
        background: '#000000',
        border: '1px solid var(--fg-15)',
        borderRadius: 'var(--radius-10)',
        padding: 'var(--space-16)',
        ...style,
      }}
    >
      {children}
    </div>
  );
}

export interface GalleryChipProps extends JSX.ButtonHTMLAttributes<HTMLButtonElement> {
  active?: boolean;
}

export function GalleryChip({ active = false, children, style, ...rest }: GalleryChipProps) {
  return (
    <button
      type="button"
      className="gl-button"
      aria-pressed={active}
      {...rest}
      style={{
        ...BASE,
        height: '28px',
        padding: '0 var(--space-12)',
        borderRadius: 'var(--radius-full)',
        border: active ? '1px solid var(--fg)' : '1px solid var(--fg-15)',
        background: active ? 'var(--fg)' : 'transparent',
        color: active ? 'var(--bg)' : 'var(--fg-60)',
        fontSize: 'var(--font-12)',
        fontWeight: active ? 600 : 500,
        ...(typeof style === 'object' ? style : {}),
      }}
    >
      {children}
    </button>
  );
}

/** A grey block standing for content that is still being made. */
export function Placeholder({ height, width = '100%', style }: { height: number; width?: string | number; style?: JSX.CSSProperties }) {
  return (
    <div
      data-placeholder="true"
      style={{
        height: `${height}px`,
        width: typeof width === 'number' ? `${width}px` : width,
        borderRadius: 'var(--radius-8)',
        background: 'var(--fg-08)',
        animation: 'skeleton-shimmer 1.6s ease-in-out infinite',
        ...style,
      }}
    />
  );
}

/** A two-way switch of two labelled halves. */
export function TwoWaySwitch<T extends string>({
  options,
  value,
  onChange,
}: {
  options: [T, string][];
  value: T;
  onChange: (value: T) => void;
}) {
  return (
    <div
      role="tablist"
      style={{ display: 'flex', padding: '2px', gap: '2px', borderRadius: 'var(--radius-8)', background: 'var(--fg-08)' }}
    >
      {options.map(([id, label]) => (
        <button
          key={id}
          type="button"
          role="tab"
          aria-selected={id === value}
          onClick={() => onChange(id)}
          style={{
            flex: 1,
            height: '28px',
            border: 'none',
            borderRadius: 'var(--radius-6)',
            cursor: 'pointer',
            fontSize: 'var(--font-12)',
            fontWeight: id === value ? 600 : 500,
            background: id === value ? 'var(--fg)' : 'transparent',
            color: id === value ? 'var(--bg)' : 'var(--fg-60)',
          }}
        >
          {label}
        </button>
      ))}
    </div>
  );
}

/** A dark veil over the nearest positioned box, holding a small dialog in its middle. */
export function ConfirmVeil({ alpha, children, fixed = false }: { alpha: number; children: ComponentChildren; fixed?: boolean }) {
  return (
    <div
      role="dialog"
      style={{
        position: fixed ? 'fixed' : 'absolute',
        inset: 0,
        zIndex: 70,
        background: `rgba(0,0,0,${alpha})`,
        display: 'flex',
        alignItems: 'center',
        justifyContent: 'center',
        padding: 'var(--space-16)',
      }}
    >
      <GalleryCard style={{ width: '100%', maxWidth: '300px', display: 'flex', flexDirection: 'column', gap: 'var(--space-12)' }}>
        {children}
      </GalleryCard>
    </div>
  );
}

/** The look of the screens' text and number fields; each field adds its size and type size. */
export const FIELD: JSX.CSSProperties = {
  padding: '0 var(--space-8)',
  background: 'var(--fg-08)',
  color: 'var(--fg)',
  border: '1px solid var(--fg-15)',
  borderRadius: 'var(--radius-8)',
  fontFamily: 'inherit',
};

export const MUTED_TEXT: JSX.CSSProperties = { color: 'var(--fg-60)', fontSize: 'var(--font-12)' };

/** A question over the screen with a button that agrees and one that backs out. */
export function ConfirmQuestion({
  question,
  note,
  confirm,
  cancel,
  onConfirm,
  onCancel,
}: {
  question: string;
  note?: string;
  confirm: string;
  cancel: string;
  onConfirm: () => void;
  onCancel: () => void;
}) {
  return (
    <ConfirmVeil alpha={0.8}>
      <div style={{ fontSize: 'var(--font-15)', fontWeight: 600 }}>{question}</div>
      {note !== undefined && <div style={MUTED_TEXT}>{note}</div>}
      <div style={{ display: 'flex', gap: 'var(--space-8)' }}>
        <GalleryButton variant="primary" style={{ flex: 1 }} onClick={onConfirm}>
          {confirm}
        </GalleryButton>
        <GalleryButton style={{ flex: 1 }} onClick={onCancel}>
          {cancel}
        </GalleryButton>
      </div>
    </ConfirmVeil>
  );
}
