// The two buttons that end the tab's forms: cancel, then the one that confirms.
export function CancelConfirm({
  rowClass,
  confirmClass,
  confirmLabel,
  onCancel,
  onConfirm,
}: {
  rowClass: string;
  confirmClass: string;
  confirmLabel: string;
  onCancel: () => void;
  onConfirm: () => void;
}) {
  return (
    <div className={rowClass}>
      <button type="button" className="notes-cancel" onClick={onCancel}>
        Отмена
      </button>
      <button type="button" className={confirmClass} onClick={onConfirm}>
        {confirmLabel}
      </button>
    </div>
  );
}
