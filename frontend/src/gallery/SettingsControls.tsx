// The settings overlay's controls: its collapsible sections, its rows of a label and a control,
// and the fields that show the records they are given.
import { ChevronDown, ChevronRight } from 'lucide-preact';
import type { ComponentChildren, JSX } from 'preact';
import { useRef } from 'preact/hooks';
import { classes } from './pieces';

export type SectionId = 'general' | 'tracking' | 'line' | 'reminders' | 'ai' | 'data' | 'about';

/** What every section is given: which section is open, and how to open or close one. */
export interface SectionProps {
  openSection: SectionId | null;
  onToggle: (id: SectionId) => void;
}

/**
 * The controls show the records they are given: a change is handed up and the control goes
 * back to the given value until the record itself changes.
 */
export function handUp<E extends HTMLInputElement | HTMLSelectElement>(
  e: JSX.TargetedEvent<E>,
  shown: string | boolean,
  hand: () => void,
) {
  const el = e.currentTarget;
  if (typeof shown === 'boolean') (el as HTMLInputElement).checked = shown;
  else el.value = shown;
  hand();
}

/**
 * A text field hands its text up and leaves it in place: the record's new value comes with the
 * next render, which leaves a field already holding it (and its caret) alone, where writing the
 * old value back first would make that render write the new one and put the caret at the end.
 * A record that did not take the change takes the field back once that render had its turn
 * (after the renders that the change queued, however they are queued).
 */
function handUpText(e: JSX.TargetedEvent<HTMLInputElement>, given: () => string, hand: () => void) {
  const el = e.currentTarget;
  const typed = el.value;
  hand();
  setTimeout(() => {
    const now = given();
    if (el.value === typed && now !== typed) el.value = now;
  }, 0);
}

export function Row({
  label,
  children,
}: {
  label: ComponentChildren;
  children?: ComponentChildren;
}) {
  return (
    <div className="gl-settings-row">
      <span className="gl-settings-row-label">{label}</span>
      {children}
    </div>
  );
}

export function CheckRow({
  label,
  checked,
  onToggle,
}: {
  label: string;
  checked: boolean;
  onToggle: (value: boolean) => void;
}) {
  return (
    <Row label={label}>
      <input
        type="checkbox"
        aria-label={label}
        checked={checked}
        onChange={(e) => {
          const wanted = e.currentTarget.checked;
          handUp(e, checked, () => onToggle(wanted));
        }}
      />
    </Row>
  );
}

export function Section({
  id,
  title,
  openSection,
  onToggle,
  children,
}: SectionProps & { id: SectionId; title: string; children: ComponentChildren }) {
  const open = openSection === id;
  return (
    <div data-testid={`section-${id}`} className="gl-section">
      <button
        type="button"
        aria-expanded={open}
        onClick={() => onToggle(id)}
        className="gl-section-head"
      >
        {title}
        {open ? <ChevronDown size={16} /> : <ChevronRight size={16} />}
      </button>
      {open && <div className="gl-section-body">{children}</div>}
    </div>
  );
}

/**
 * A text field of a record's value, 150 px wide unless `className` sizes it. What it was last
 * given is what a change the record did not take falls back to.
 */
export function TextField({
  label,
  value,
  onHand,
  type = 'text',
  className = 'gl-settings-text',
}: {
  label: string;
  value: string;
  onHand: (value: string) => void;
  type?: 'text' | 'password';
  className?: string;
}) {
  const given = useRef(value);
  given.current = value;
  return (
    <input
      type={type}
      aria-label={label}
      value={value}
      onInput={(e) => {
        const wanted = e.currentTarget.value;
        handUpText(
          e,
          () => given.current,
          () => onHand(wanted),
        );
      }}
      className={classes('gl-field', 'gl-settings-field', className)}
    />
  );
}

export function Slider({
  label,
  value,
  min,
  max,
  step,
  onHand,
}: {
  label: string;
  value: number;
  min: number;
  max: number;
  step: number;
  onHand: (value: number) => void;
}) {
  return (
    <input
      type="range"
      aria-label={label}
      min={min}
      max={max}
      step={step}
      value={value}
      onInput={(e) => {
        const wanted = Number(e.currentTarget.value);
        handUp(e, String(value), () => onHand(wanted));
      }}
      className="gl-settings-slider"
    />
  );
}
