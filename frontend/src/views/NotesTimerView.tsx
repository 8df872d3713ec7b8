// The timer tab: short notes kept in local storage, and the focus timer that the root
// component counts down. The tab's state lives here, so that it survives a switch between
// the two sub-tabs; the panels only draw it.
import { Plus } from 'lucide-preact';
import { useState } from 'preact/hooks';
import { NoteForm, NotesList } from './notesTimer/NotesPanel';
import { useNotes } from './notesTimer/notes';
import { TimerPanel, useTimerPanel } from './notesTimer/TimerPanel';

export { NOTES_KEY, SAMPLE_NOTES, type Note } from './notesTimer/notes';
export { timerText } from './notesTimer/TimerPanel';

export interface NotesTimerViewProps {
  activeTimerSeconds?: number;
  isTimerRunning?: boolean;
  onToggleTimer?: () => unknown;
  onSetTimerSeconds?: (seconds: number) => unknown;
}

type SubTab = 'notes' | 'timer';

export function NotesTimerView(props: NotesTimerViewProps) {
  const controls = {
    seconds: typeof props.activeTimerSeconds === 'number' ? props.activeTimerSeconds : 0,
    running: props.isTimerRunning === true,
    onToggleTimer: props.onToggleTimer,
    onSetTimerSeconds: props.onSetTimerSeconds,
  };
  const [subTab, setSubTab] = useState<SubTab>('notes');
  const [formOpen, setFormOpen] = useState(false);
  const notes = useNotes();
  const timer = useTimerPanel(controls);

  const switchButton = (id: SubTab, label: string) => {
    const chosen = subTab === id;
    return (
      <button
        type="button"
        className="notes-switch"
        onClick={() => setSubTab(id)}
        style={{
          background: chosen ? (id === 'notes' ? '#FFFFFF' : '#FFD60A') : 'transparent',
          color: chosen ? '#000000' : 'rgba(255,255,255,0.6)',
        }}
      >
        {label}
      </button>
    );
  };

  let body;
  if (subTab === 'timer') body = <TimerPanel controls={controls} panel={timer} />;
  else if (formOpen) {
    body = (
      <NoteForm
        draft={notes.draft}
        onDraft={notes.setDraft}
        onCancel={() => setFormOpen(false)}
        onSave={() => {
          if (notes.save()) setFormOpen(false);
        }}
      />
    );
  } else {
    body = (
      <NotesList
        notes={notes.notes}
        expanded={notes.expanded}
        onToggleOpen={notes.toggleExpanded}
        onToggleDone={notes.toggleDone}
        onDelete={notes.remove}
      />
    );
  }

  return (
    <div className="notes-timer">
      <div className="notes-header">
        <div className="notes-switches">
          {switchButton('notes', 'Заметки')}
          {switchButton('timer', 'Таймер')}
        </div>
        {subTab === 'notes' && (
          <button
            type="button"
            className="notes-add"
            onClick={() => setFormOpen(!formOpen)}
            style={{ background: formOpen ? 'rgba(255,255,255,0.18)' : 'rgba(255,255,255,0.08)' }}
          >
            <Plus size={10} />
            {formOpen ? ' Закрыть' : ' Добавить'}
          </button>
        )}
      </div>
      {body}
    </div>
  );
}
