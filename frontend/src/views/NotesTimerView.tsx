// The timer tab: short notes kept in local storage, and the focus timer that the root
// component counts down.
import { Check, Plus, Trash2 } from 'lucide-preact';
import { Fragment } from 'preact';
import { useEffect, useState } from 'preact/hooks';
import { hasFields, readJson, wellFormed, writeJson } from '../lib/localStore';
import { callSafely, pad2 } from './viewSupport';

export const NOTES_KEY = 'brindlecove_notes_v2';

export interface Note {
  id: string;
  title: string;
  desc: string;
  time: string;
  done: boolean;
}

export const SAMPLE_NOTES: Note[] = [
  { id: 'note-1', title: 'Сдать отчёт', desc: 'Подготовить сводку за неделю и отправить в чат', time: '18:00', done: false },
  { id: 'note-2', title: 'Разминка и вода', desc: 'Сделать перерыв на 10 минут, размять шею и выпить стакан воды', time: '45 мин', done: false },
];

export interface NotesTimerViewProps {
  activeTimerSeconds?: number;
  isTimerRunning?: boolean;
  onToggleTimer?: () => unknown;
  onSetTimerSeconds?: (seconds: number) => unknown;
  // Handed over by the shell; the view keeps its own notes.
  [other: string]: unknown;
}

const DASH = 263.89;
const DEFAULT_RING_TOTAL = 1500;
const STEPS = [-5, -15, -30, -60, 5, 15, 30, 60];

function isNote(value: unknown): value is Note {
  return hasFields(value, { id: 'string', title: 'string' });
}

function loadNotes(): Note[] {
  // Only this view writes the key; anything that is not a list starts from the samples.
  return wellFormed(readJson<unknown>(NOTES_KEY, null), isNote, SAMPLE_NOTES.map((n) => ({ ...n })));
}

/** HH:MM:SS, each part in at least two digits. */
export function timerText(seconds: number): string {
  const s = Math.max(0, Math.floor(Number.isFinite(seconds) ? seconds : 0));
  return `${pad2(Math.floor(s / 3600))}:${pad2(Math.floor((s % 3600) / 60))}:${pad2(s % 60)}`;
}

function readWhole(text: string): number {
  const n = Number.parseInt(text, 10);
  return Number.isFinite(n) ? n : 0;
}

const panelField = {
  width: '100%',
  background: 'rgba(255,255,255,0.08)',
  border: '1px solid rgba(255,255,255,0.15)',
  borderRadius: '6px',
  color: '#FFFFFF',
  padding: '4px 6px',
  outline: 'none',
  fontFamily: 'inherit',
};

export function NotesTimerView(props: NotesTimerViewProps) {
  const seconds = typeof props.activeTimerSeconds === 'number' ? props.activeTimerSeconds : 0;
  const running = props.isTimerRunning === true;

  const [subTab, setSubTab] = useState<'notes' | 'timer'>('notes');
  const [notes, setNotes] = useState<Note[]>(loadNotes);
  const [formOpen, setFormOpen] = useState(false);
  const [title, setTitle] = useState('');
  const [desc, setDesc] = useState('');
  const [time, setTime] = useState('');
  const [expanded, setExpanded] = useState<string | null>(null);
  const [ringTotal, setRingTotal] = useState(DEFAULT_RING_TOTAL);
  const [dialogOpen, setDialogOpen] = useState(false);
  const [fields, setFields] = useState<[string, string, string]>(['00', '25', '00']);

  // Written when the view is made (so the samples are kept the first time) and on every change.
  useEffect(() => void writeJson(NOTES_KEY, notes), [notes]);

  const saveNote = () => {
    const t = title.trim();
    if (!t) return;
    const note: Note = { id: `note-${Date.now()}`, title: t, desc: desc.trim(), time: time.trim() || 'Без времени', done: false };
    setNotes([note, ...notes]);
    setTitle('');
    setDesc('');
    setTime('');
    setFormOpen(false);
  };

  const toggleDone = (id: string) =>
    setNotes(notes.map((n) => (n.id === id ? { ...n, done: !n.done } : n)));

  const deleteNote = (id: string) => {
    setNotes(notes.filter((n) => n.id !== id));
    if (expanded === id) setExpanded(null);
  };

  const step = (minutes: number) => {
    const next = Math.max(0, seconds + minutes * 60);
    callSafely(props.onSetTimerSeconds, next);
    if (next > ringTotal || !running) setRingTotal(Math.max(next, 60));
  };

  const openDialog = () => {
    const s = Math.max(0, Math.floor(seconds));
    setFields([pad2(Math.floor(s / 3600)), pad2(Math.floor((s % 3600) / 60)), pad2(s % 60)]);
    setDialogOpen(true);
  };

  const applyDialog = () => {
    const total = Math.max(0, readWhole(fields[0]) * 3600 + readWhole(fields[1]) * 60 + readWhole(fields[2]));
    setRingTotal(total || 60);
    callSafely(props.onSetTimerSeconds, total);
    setDialogOpen(false);
  };

  const fill = ringTotal <= 0 ? 0 : Math.min(100, (seconds / ringTotal) * 100);
  const status = running ? 'Идёт отсчёт' : seconds === 0 ? 'Готово' : 'Пауза';

  const switchButton = (id: 'notes' | 'timer', label: string) => {
    const chosen = subTab === id;
    return (
      <button
        type="button"
        onClick={() => setSubTab(id)}
        style={{
          border: 'none',
          borderRadius: '999px',
          padding: '2px 10px',
          fontSize: '10px',
          fontWeight: 700,
          cursor: 'pointer',
          background: chosen ? (id === 'notes' ? '#FFFFFF' : '#FFD60A') : 'transparent',
          color: chosen ? '#000000' : 'rgba(255,255,255,0.6)',
        }}
      >
        {label}
      </button>
    );
  };

  const shownNotes = notes;

  return (
    <div
      style={{
        height: '100%',
        display: 'flex',
        flexDirection: 'column',
        padding: '2px 0',
        animation: 'tabSwitch 220ms cubic-bezier(0.16, 1, 0.3, 1)',
      }}
    >
      <div style={{ display: 'flex', alignItems: 'center', justifyContent: 'space-between', marginBottom: '4px', flexShrink: 0 }}>
        <div style={{ display: 'inline-flex', background: 'rgba(255,255,255,0.08)', borderRadius: '999px', padding: '2px', gap: '3px' }}>
          {switchButton('notes', 'Заметки')}
          {switchButton('timer', 'Таймер')}
        </div>
        {subTab === 'notes' && (
          <button
            type="button"
            onClick={() => setFormOpen(!formOpen)}
            style={{
              display: 'inline-flex',
              alignItems: 'center',
              border: 'none',
              borderRadius: '999px',
              color: '#FFFFFF',
              fontSize: '10px',
              fontWeight: 600,
              padding: '2px 8px',
              cursor: 'pointer',
              background: formOpen ? 'rgba(255,255,255,0.18)' : 'rgba(255,255,255,0.08)',
            }}
          >
            <Plus size={10} />
            {formOpen ? ' Закрыть' : ' Добавить'}
          </button>
        )}
      </div>

      {subTab === 'notes' ? (
        formOpen ? (
          <div
            style={{
              background: 'rgba(20,20,22,0.96)',
              borderRadius: '12px',
              padding: '8px',
              border: '1px solid rgba(255,255,255,0.14)',
              display: 'flex',
              flexDirection: 'column',
              gap: '5px',
            }}
          >
            <input
              type="text"
              value={title}
              placeholder="Название заметки..."
              onInput={(e) => setTitle((e.currentTarget as HTMLInputElement).value)}
              style={{ ...panelField, fontSize: '10.5px', fontWeight: 600 }}
            />
            <textarea
              rows={2}
              value={desc}
              placeholder="Описание (подробности)..."
              onInput={(e) => setDesc((e.currentTarget as HTMLTextAreaElement).value)}
              style={{ ...panelField, fontSize: '10px', resize: 'none' }}
            />
            <input
              type="text"
              value={time}
              placeholder="Время (напр. 18:00, 45 мин)..."
              onInput={(e) => setTime((e.currentTarget as HTMLInputElement).value)}
              style={{ ...panelField, fontSize: '10px' }}
            />
            <div style={{ display: 'flex', justifyContent: 'flex-end', gap: '6px' }}>
              <button
                type="button"
                onClick={() => setFormOpen(false)}
                style={{ border: 'none', background: 'transparent', color: 'rgba(255,255,255,0.5)', fontSize: '9.5px', cursor: 'pointer' }}
              >
                Отмена
              </button>
              <button
                type="button"
                onClick={saveNote}
                style={{
                  border: 'none',
                  background: '#FFFFFF',
                  color: '#000000',
                  fontSize: '10px',
                  fontWeight: 700,
                  borderRadius: '6px',
                  padding: '3px 10px',
                  cursor: 'pointer',
                }}
              >
                Сохранить
              </button>
            </div>
          </div>
        ) : shownNotes.length === 0 ? (
          <div style={{ flex: 1, display: 'flex', flexDirection: 'column', alignItems: 'center', justifyContent: 'center', gap: '3px', textAlign: 'center' }}>
            <div style={{ fontSize: '20px', color: 'rgba(255,255,255,0.3)' }}>📝</div>
            <div style={{ fontSize: '11px', fontWeight: 600, color: '#FFFFFF' }}>Заметок пока нет</div>
            <div style={{ fontSize: '9px', color: 'rgba(255,255,255,0.45)' }}>Нажмите «+ Добавить», чтобы создать заметку</div>
          </div>
        ) : (
          <div style={{ flex: 1, minHeight: 0, overflowY: 'auto', display: 'flex', flexDirection: 'column', gap: '5px' }}>
            {shownNotes.map((note) => {
              const open = expanded === note.id;
              const noteTitle = note.title;
              const noteDesc = typeof note.desc === 'string' ? note.desc : '';
              const noteTime = typeof note.time === 'string' ? note.time : '';
              return (
                <div
                  key={note.id}
                  data-testid="note-card"
                  onClick={() => setExpanded(open ? null : note.id)}
                  style={{
                    borderRadius: '8px',
                    padding: '5px 7px',
                    transition: 'all 140ms ease-out',
                    background: open ? 'rgba(255,255,255,0.08)' : 'rgba(255,255,255,0.04)',
                    border: `1px solid ${open ? 'rgba(255,255,255,0.18)' : 'rgba(255,255,255,0.06)'}`,
                    cursor: 'pointer',
                    flexShrink: 0,
                  }}
                >
                  <div style={{ display: 'flex', alignItems: 'center', gap: '6px' }}>
                    <button
                      type="button"
                      aria-label="Выполнено"
                      aria-pressed={note.done === true}
                      onClick={(e) => {
                        e.stopPropagation();
                        toggleDone(note.id);
                      }}
                      style={{
                        width: '14px',
                        height: '14px',
                        flexShrink: 0,
                        borderRadius: '4px',
                        padding: 0,
                        display: 'flex',
                        alignItems: 'center',
                        justifyContent: 'center',
                        cursor: 'pointer',
                        background: note.done ? '#A1FF00' : 'transparent',
                        border: note.done ? 'none' : '1px solid rgba(255,255,255,0.3)',
                      }}
                    >
                      {note.done && <Check size={10} color="#000000" strokeWidth={3} />}
                    </button>
                    <span
                      style={{
                        fontSize: '11px',
                        fontWeight: 600,
                        whiteSpace: 'nowrap',
                        overflow: 'hidden',
                        textOverflow: 'ellipsis',
                        maxWidth: open ? '150px' : '110px',
                        textDecoration: note.done ? 'line-through' : 'none',
                        color: note.done ? 'rgba(255,255,255,0.4)' : '#FFFFFF',
                      }}
                    >
                      {noteTitle}
                    </span>
                    <span style={{ marginLeft: 'auto', display: 'flex', alignItems: 'center', gap: '4px', flexShrink: 0 }}>
                      {noteTime !== '' && <span style={{ fontSize: '9px', fontWeight: 600, color: '#FF9F0A' }}>{noteTime}</span>}
                      {open && (
                        <button
                          type="button"
                          title="Удалить"
                          onClick={(e) => {
                            e.stopPropagation();
                            deleteNote(note.id);
                          }}
                          style={{ border: 'none', background: 'transparent', padding: 0, display: 'flex', cursor: 'pointer', color: 'rgba(255,255,255,0.4)' }}
                        >
                          <Trash2 size={11} />
                        </button>
                      )}
                    </span>
                  </div>
                  {noteDesc !== '' && (
                    <div
                      style={{
                        fontSize: '9.5px',
                        color: 'rgba(255,255,255,0.55)',
                        lineHeight: 1.2,
                        marginTop: '2px',
                        ...(open
                          ? { whiteSpace: 'pre-wrap', wordBreak: 'break-word' }
                          : { whiteSpace: 'nowrap', overflow: 'hidden', textOverflow: 'ellipsis' }),
                      }}
                    >
                      {noteDesc}
                    </div>
                  )}
                </div>
              );
            })}
          </div>
        )
      ) : (
        <div style={{ position: 'relative', flex: 1, minHeight: 0, display: 'flex', flexDirection: 'column', alignItems: 'center', justifyContent: 'space-between' }}>
          <div
            data-testid="timer-ring"
            role="button"
            title="Клик — старт/пауза"
            onClick={() => callSafely(props.onToggleTimer)}
            style={{ position: 'relative', width: '104px', height: '104px', cursor: 'pointer', flexShrink: 0 }}
          >
            <svg width={104} height={104} viewBox="0 0 104 104">
              <circle cx={52} cy={52} r={42} fill="none" stroke="rgba(255, 214, 10, 0.16)" stroke-width={6} />
              <circle
                data-testid="timer-fill"
                cx={52}
                cy={52}
                r={42}
                fill="none"
                stroke="#FFD60A"
                stroke-width={6}
                stroke-linecap="round"
                stroke-dasharray={DASH}
                stroke-dashoffset={DASH * (1 - fill / 100)}
                transform="rotate(-90 52 52)"
                style={{ transition: 'stroke-dashoffset 300ms linear' }}
              />
            </svg>
            <div
              style={{
                position: 'absolute',
                top: 0,
                left: 0,
                right: 0,
                bottom: 0,
                display: 'flex',
                flexDirection: 'column',
                alignItems: 'center',
                justifyContent: 'center',
                pointerEvents: 'none',
              }}
            >
              <div data-testid="timer-time" className="tabular-nums" style={{ fontSize: '14px', fontWeight: 800, color: '#FFD60A' }}>
                {timerText(seconds)}
              </div>
              <div
                data-testid="timer-status"
                style={{
                  marginTop: '3px',
                  fontSize: '8.5px',
                  fontWeight: 700,
                  textTransform: 'uppercase',
                  color: running ? '#A1FF00' : 'rgba(255,255,255,0.45)',
                }}
              >
                {status}
              </div>
            </div>
          </div>

          <div style={{ display: 'flex', alignItems: 'center', justifyContent: 'space-between', width: '100%', gap: '2px' }}>
            <div style={{ display: 'flex', gap: '2px' }}>{STEPS.slice(0, 4).map((d) => stepButton(d, step))}</div>
            <button
              type="button"
              onClick={openDialog}
              style={{
                background: 'rgba(255, 214, 10, 0.15)',
                border: '1px solid rgba(255, 214, 10, 0.35)',
                color: '#FFD60A',
                fontSize: '8.5px',
                fontWeight: 700,
                borderRadius: '4px',
                padding: '2px 4px',
                cursor: 'pointer',
              }}
            >
              Изменить
            </button>
            <div style={{ display: 'flex', gap: '2px' }}>{STEPS.slice(4).map((d) => stepButton(d, step))}</div>
          </div>

          {dialogOpen && (
            <div
              data-testid="timer-dialog"
              style={{
                position: 'absolute',
                top: '10px',
                bottom: '10px',
                left: '6px',
                right: '6px',
                background: 'rgba(18,18,20,0.97)',
                borderRadius: '12px',
                border: '1px solid rgba(255,214,10,0.4)',
                boxShadow: '0 8px 24px rgba(0,0,0,0.8)',
                display: 'flex',
                flexDirection: 'column',
                alignItems: 'center',
                justifyContent: 'center',
                gap: '6px',
                zIndex: 5,
              }}
            >
              <div style={{ fontSize: '10.5px', fontWeight: 700, color: '#FFD60A' }}>Установить время (ЧЧ:ММ:СС)</div>
              <div style={{ display: 'flex', alignItems: 'center', gap: '3px' }}>
                {([0, 1, 2] as const).map((i) => (
                  <Fragment key={`field-${i}`}>
                    {i > 0 && <span style={{ color: '#FFD60A', fontWeight: 700 }}>:</span>}
                    <input
                      type="number"
                      aria-label={['Часы', 'Минуты', 'Секунды'][i]}
                      min={0}
                      max={i === 0 ? 23 : 59}
                      value={fields[i]}
                      onInput={(e) => {
                        const next = [...fields] as [string, string, string];
                        next[i] = (e.currentTarget as HTMLInputElement).value;
                        setFields(next);
                      }}
                      style={{
                        width: '36px',
                        background: 'rgba(255,255,255,0.1)',
                        border: '1px solid rgba(255,214,10,0.3)',
                        borderRadius: '6px',
                        color: '#FFFFFF',
                        fontSize: '12px',
                        fontWeight: 700,
                        textAlign: 'center',
                        padding: '3px 0',
                        fontFamily: 'inherit',
                        outline: 'none',
                      }}
                    />
                  </Fragment>
                ))}
              </div>
              <div style={{ display: 'flex', gap: '8px' }}>
                <button
                  type="button"
                  onClick={() => setDialogOpen(false)}
                  style={{ border: 'none', background: 'transparent', color: 'rgba(255,255,255,0.5)', fontSize: '9.5px', cursor: 'pointer' }}
                >
                  Отмена
                </button>
                <button
                  type="button"
                  onClick={applyDialog}
                  style={{
                    border: 'none',
                    background: '#FFD60A',
                    color: '#000000',
                    borderRadius: '6px',
                    fontWeight: 700,
                    fontSize: '9.5px',
                    padding: '3px 10px',
                    cursor: 'pointer',
                  }}
                >
                  Применить
                </button>
              </div>
            </div>
          )}
        </div>
      )}
    </div>
  );
}

function stepButton(d: number, step: (d: number) => void) {
  const label = d > 0 ? `+${d}` : `${d}`;
  return (
    <button
      key={label}
      type="button"
      title={`${label} мин`}
      onClick={() => step(d)}
      style={{
        border: 'none',
        background: 'rgba(255,255,255,0.06)',
        borderRadius: '4px',
        color: 'rgba(255,255,255,0.6)',
        fontSize: '8px',
        fontWeight: 700,
        padding: '2px 3px',
        cursor: 'pointer',
      }}
    >
      {label}
    </button>
  );
}
