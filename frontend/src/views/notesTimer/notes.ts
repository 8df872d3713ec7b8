// The timer tab's notes: their record, the samples of a first start, and the list as kept in
// local storage (only this tab writes the key).
import { useEffect, useState } from 'preact/hooks';
import { hasFields, readJson, wellFormed, writeJson } from '../../lib/localStore';

export const NOTES_KEY = 'brindlecove_notes_v2';

export interface Note {
  id: string;
  title: string;
  desc: string;
  time: string;
  done: boolean;
}

export const SAMPLE_NOTES: Note[] = [
  {
    id: 'note-1',
    title: 'Сдать отчёт',
    desc: 'Подготовить сводку за неделю и отправить в чат',
    time: '18:00',
    done: false,
  },
  {
    id: 'note-2',
    title: 'Разминка и вода',
    desc: 'Сделать перерыв на 10 минут, размять шею и выпить стакан воды',
    time: '45 мин',
    done: false,
  },
];

function isNote(value: unknown): value is Note {
  return hasFields(value, { id: 'string', title: 'string' });
}

function loadNotes(): Note[] {
  // Anything that is not a list starts from the samples.
  return wellFormed(
    readJson<unknown>(NOTES_KEY, null),
    isNote,
    SAMPLE_NOTES.map((n) => ({ ...n })),
  );
}

export interface NoteDraft {
  title: string;
  desc: string;
  time: string;
}

/** The notes, the one expanded card and the form's texts, for as long as the tab is shown. */
export function useNotes() {
  const [notes, setNotes] = useState<Note[]>(loadNotes);
  const [expanded, setExpanded] = useState<string | null>(null);
  const [draft, setDraft] = useState<NoteDraft>({ title: '', desc: '', time: '' });

  // Written when the view is made (so the samples are kept the first time) and on every change.
  useEffect(() => void writeJson(NOTES_KEY, notes), [notes]);

  /** Adds the draft as the first note; false (nothing saved) when its title is empty. */
  const save = (): boolean => {
    const title = draft.title.trim();
    if (!title) return false;
    const note: Note = {
      id: `note-${Date.now()}`,
      title,
      desc: draft.desc.trim(),
      time: draft.time.trim() || 'Без времени',
      done: false,
    };
    setNotes([note, ...notes]);
    setDraft({ title: '', desc: '', time: '' });
    return true;
  };

  const toggleDone = (id: string) =>
    setNotes(notes.map((n) => (n.id === id ? { ...n, done: !n.done } : n)));

  const remove = (id: string) => {
    setNotes(notes.filter((n) => n.id !== id));
    if (expanded === id) setExpanded(null);
  };

  const toggleExpanded = (id: string) => setExpanded(expanded === id ? null : id);

  return { notes, expanded, draft, setDraft, save, toggleDone, remove, toggleExpanded };
}
