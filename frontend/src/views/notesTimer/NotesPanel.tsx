// The notes sub-tab: the form to add a note, or the cards (one expanded at a time).
import { Check, Trash2 } from 'lucide-preact';
import { CancelConfirm } from './CancelConfirm';
import type { Note, NoteDraft } from './notes';

export function NoteForm({
  draft,
  onDraft,
  onCancel,
  onSave,
}: {
  draft: NoteDraft;
  onDraft: (draft: NoteDraft) => void;
  onCancel: () => void;
  onSave: () => void;
}) {
  const text = (field: keyof NoteDraft) => (e: Event) =>
    onDraft({
      ...draft,
      [field]: (e.currentTarget as HTMLInputElement | HTMLTextAreaElement).value,
    });
  return (
    <div className="notes-form">
      <input
        type="text"
        className="notes-field notes-field-title"
        value={draft.title}
        placeholder="Название заметки..."
        onInput={text('title')}
      />
      <textarea
        rows={2}
        className="notes-field notes-field-desc"
        value={draft.desc}
        placeholder="Описание (подробности)..."
        onInput={text('desc')}
      />
      <input
        type="text"
        className="notes-field"
        value={draft.time}
        placeholder="Время (напр. 18:00, 45 мин)..."
        onInput={text('time')}
      />
      <CancelConfirm
        rowClass="notes-form-buttons"
        confirmClass="notes-save"
        confirmLabel="Сохранить"
        onCancel={onCancel}
        onConfirm={onSave}
      />
    </div>
  );
}

function NoteCard({
  note,
  open,
  onToggleOpen,
  onToggleDone,
  onDelete,
}: {
  note: Note;
  open: boolean;
  onToggleOpen: () => void;
  onToggleDone: () => void;
  onDelete: () => void;
}) {
  const desc = typeof note.desc === 'string' ? note.desc : '';
  const time = typeof note.time === 'string' ? note.time : '';
  return (
    <div
      data-testid="note-card"
      className="note-card"
      onClick={onToggleOpen}
      style={{
        background: open ? 'rgba(255,255,255,0.08)' : 'rgba(255,255,255,0.04)',
        border: `1px solid ${open ? 'rgba(255,255,255,0.18)' : 'rgba(255,255,255,0.06)'}`,
      }}
    >
      <div className="note-row">
        <button
          type="button"
          aria-label="Выполнено"
          aria-pressed={note.done === true}
          className="note-check"
          onClick={(e) => {
            e.stopPropagation();
            onToggleDone();
          }}
          style={{
            background: note.done ? '#A1FF00' : 'transparent',
            border: note.done ? 'none' : '1px solid rgba(255,255,255,0.3)',
          }}
        >
          {note.done && <Check size={10} color="#000000" strokeWidth={3} />}
        </button>
        <span
          data-testid="note-title"
          className="note-title one-line"
          style={{
            maxWidth: open ? '150px' : '110px',
            textDecoration: note.done ? 'line-through' : 'none',
            color: note.done ? 'rgba(255,255,255,0.4)' : '#FFFFFF',
          }}
        >
          {note.title}
        </span>
        {time !== '' && <span className="note-time one-line">{time}</span>}
        {open && (
          <button
            type="button"
            title="Удалить"
            className="note-delete"
            onClick={(e) => {
              e.stopPropagation();
              onDelete();
            }}
          >
            <Trash2 size={11} />
          </button>
        )}
      </div>
      {desc !== '' && (
        <div className={open ? 'note-desc wrapped' : 'note-desc one-line'}>{desc}</div>
      )}
    </div>
  );
}

export function NotesList({
  notes,
  expanded,
  onToggleOpen,
  onToggleDone,
  onDelete,
}: {
  notes: Note[];
  expanded: string | null;
  onToggleOpen: (id: string) => void;
  onToggleDone: (id: string) => void;
  onDelete: (id: string) => void;
}) {
  if (notes.length === 0) {
    return (
      <div className="notes-empty">
        <div className="notes-empty-icon">📝</div>
        <div className="notes-empty-title">Заметок пока нет</div>
        <div className="notes-empty-hint">Нажмите «+ Добавить», чтобы создать заметку</div>
      </div>
    );
  }
  return (
    <div className="notes-list">
      {notes.map((note) => (
        <NoteCard
          key={note.id}
          note={note}
          open={expanded === note.id}
          onToggleOpen={() => onToggleOpen(note.id)}
          onToggleDone={() => onToggleDone(note.id)}
          onDelete={() => onDelete(note.id)}
        />
      ))}
    </div>
  );
}
