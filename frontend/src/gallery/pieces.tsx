// The small pieces the mock screens are built of: buttons, cards, chips and placeholders. Their
// look is the gallery sheet's; a screen adds a class of its own, or an inline style where a
// value is worked out as it draws.
import type { ComponentChildren, JSX } from 'preact';

type ButtonAttributes = Omit<JSX.ButtonHTMLAttributes<HTMLButtonElement>, 'icon'>;

export interface GalleryButtonProps extends ButtonAttributes {
  variant?: 'primary' | 'secondary' | 'icon';
  /** Drawn before the label. */
  icon?: ComponentChildren;
  /** Icon buttons only. */
  active?: boolean;
}

/** The class list of the given names, the empty and absent ones left out. */
export const classes = (...names: (string | false | null | undefined)[]) =>
  names.filter(Boolean).join(' ');

export function GalleryButton({
  variant = 'secondary',
  icon,
  active,
  children,
  className,
  disabled,
  ...rest
}: GalleryButtonProps) {
  return (
    <button
      type="button"
      disabled={disabled}
      data-variant={variant}
      data-active={variant === 'icon' && active ? 'true' : undefined}
      {...rest}
      className={classes(
        'gl-button',
        `gl-button-${variant}`,
        typeof className === 'string' && className,
      )}
    >
      {icon}
      {children}
    </button>
  );
}

export interface GalleryCardProps {
  children?: ComponentChildren;
  className?: string;
  style?: JSX.CSSProperties;
  [attribute: string]: unknown;
}

export function GalleryCard({ children, className, ...rest }: GalleryCardProps) {
  return (
    <div {...rest} className={classes('gl-card', className)}>
      {children}
    </div>
  );
}

export interface GalleryChipProps extends JSX.ButtonHTMLAttributes<HTMLButtonElement> {
  active?: boolean;
}

export function GalleryChip({ active = false, children, className, ...rest }: GalleryChipProps) {
  return (
    <button
      type="button"
      aria-pressed={active}
      {...rest}
      className={classes('gl-button', 'gl-chip', typeof className === 'string' && className)}
    >
      {children}
    </button>
  );
}

/** A grey block standing for content that is still being made. */
export function Placeholder({
  height,
  width = '100%',
  style,
}: {
  height: number;
  width?: string | number;
  style?: JSX.CSSProperties;
}) {
  return (
    <div
      data-placeholder="true"
      className="gl-placeholder"
      style={{
        height: `${height}px`,
        width: typeof width === 'number' ? `${width}px` : width,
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
    <div role="tablist" className="gl-switch">
      {options.map(([id, label]) => (
        <button
          key={id}
          type="button"
          role="tab"
          aria-selected={id === value}
          className="gl-switch-option"
          onClick={() => onChange(id)}
        >
          {label}
        </button>
      ))}
    </div>
  );
}

/** A dark veil over the nearest positioned box, holding a small dialog in its middle. */
export function ConfirmVeil({
  alpha,
  children,
  fixed = false,
}: {
  alpha: number;
  children: ComponentChildren;
  fixed?: boolean;
}) {
  return (
    <div
      role="dialog"
      className={classes('gl-veil', fixed && 'gl-veil-fixed')}
      style={{ '--gl-veil-alpha': String(alpha) }}
    >
      <GalleryCard className="gl-veil-card">{children}</GalleryCard>
    </div>
  );
}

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
      <div className="gl-title">{question}</div>
      {note !== undefined && <div className="gl-muted">{note}</div>}
      <div className="gl-veil-actions">
        <GalleryButton variant="primary" className="gl-grow" onClick={onConfirm}>
          {confirm}
        </GalleryButton>
        <GalleryButton className="gl-grow" onClick={onCancel}>
          {cancel}
        </GalleryButton>
      </div>
    </ConfirmVeil>
  );
}
