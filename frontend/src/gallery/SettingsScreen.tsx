// The prototype panel's settings overlay: general, tracking, line, reminders, assistant, data
// and about sections, and the confirmation before wiping the data.
import { ChevronDown, ChevronLeft, ChevronRight, Eye, EyeOff, Loader, Shield } from 'lucide-preact';
import type { ComponentChildren, JSX } from 'preact';
import { useRef, useState } from 'preact/hooks';
import { showAlert } from './format';
import { ASSISTANT_PRESETS } from './samples';
import { ConfirmVeil, FIELD, GalleryButton, MUTED_TEXT } from './pieces';
import type { GalleryAssistantConfig, PanelSettings } from './types';

export interface SettingsScreenProps {
  settings: PanelSettings;
  aiConfig: Partial<GalleryAssistantConfig>;
  isOpen: boolean;
  onClose?: () => void;
  onUpdateSettings?: (changed: Partial<PanelSettings>) => void;
  onUpdateAIConfig?: (changed: Partial<GalleryAssistantConfig>) => void;
  onTestAIConnection?: () => void;
  onOpenHistory?: () => void;
  onExportCSV?: () => void;
  onWipeData?: () => void;
}

type SectionId = 'general' | 'tracking' | 'line' | 'reminders' | 'ai' | 'data' | 'about';

export const WIPE_WORD = 'УДАЛИТЬ';
const DEFAULT_PING_SECONDS = 0.8;

const fieldStyle: JSX.CSSProperties = { height: '30px', ...FIELD, fontSize: 'var(--font-12)', minWidth: 0 };

/**
 * The controls show the records they are given: a change is handed up and the control goes
 * back to the given value until the record itself changes.
 */
function handUp<E extends HTMLInputElement | HTMLSelectElement>(e: JSX.TargetedEvent<E>, shown: string | boolean, hand: () => void) {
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

function Row({ label, children }: { label: ComponentChildren; children?: ComponentChildren }) {
  return (
    <div style={{ display: 'flex', alignItems: 'center', justifyContent: 'space-between', gap: 'var(--space-12)', minHeight: '34px', fontSize: 'var(--font-13)' }}>
      <span style={{ flex: 1, minWidth: 0 }}>{label}</span>
      {children}
    </div>
  );
}

function CheckRow({ label, checked, onToggle }: { label: string; checked: boolean; onToggle: (value: boolean) => void }) {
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

function Section({ id, title, open, onToggle, children }: { id: SectionId; title: string; open: boolean; onToggle: (id: SectionId) => void; children: ComponentChildren }) {
  return (
    <div data-testid={`section-${id}`} style={{ borderBottom: '1px solid var(--fg-08)' }}>
      <button
        type="button"
        aria-expanded={open}
        onClick={() => onToggle(id)}
        style={{
          width: '100%',
          height: '44px',
          display: 'flex',
          alignItems: 'center',
          justifyContent: 'space-between',
          background: 'transparent',
          border: 'none',
          color: 'var(--fg)',
          cursor: 'pointer',
          fontSize: 'var(--font-15)',
          fontWeight: 600,
          padding: 0,
        }}
      >
        {title}
        {open ? <ChevronDown size={16} /> : <ChevronRight size={16} />}
      </button>
      {open && <div style={{ display: 'flex', flexDirection: 'column', gap: 'var(--space-6)', paddingBottom: 'var(--space-12)' }}>{children}</div>}
    </div>
  );
}

/** The preset a configuration names, matched by name without regard to case. */
export function presetOf(name: unknown) {
  const wanted = String(name ?? '').toLowerCase();
  return ASSISTANT_PRESETS.find((p) => p.name.toLowerCase() === wanted);
}

export function SettingsScreen({
  settings,
  aiConfig,
  isOpen,
  onClose,
  onUpdateSettings,
  onUpdateAIConfig,
  onTestAIConnection,
  onOpenHistory,
  onExportCSV,
  onWipeData,
}: SettingsScreenProps) {
  const [openSection, setOpenSection] = useState<SectionId | null>('ai');
  const [newExcluded, setNewExcluded] = useState('');
  const [showKey, setShowKey] = useState(false);
  const [wiping, setWiping] = useState(false);
  const [wipeText, setWipeText] = useState('');
  // What each text field was last given, read once its change has had its render.
  const givenText = useRef<Record<string, string>>({});

  if (!isOpen) return null;

  const s = settings;
  const ai = aiConfig ?? {};
  const set = (changed: Partial<PanelSettings>) => onUpdateSettings?.(changed);
  const setAI = (changed: Partial<GalleryAssistantConfig>) => onUpdateAIConfig?.(changed);
  const toggleSection = (id: SectionId) => setOpenSection((open) => (open === id ? null : id));
  const excluded = Array.isArray(s?.excludedApps) ? s.excludedApps : [];
  const loading = ai.connectionStatus === 'loading';
  const preset = presetOf(ai.preset);
  givenText.current['API-ключ'] = ai.apiKey ?? '';

  const addExcluded = () => {
    const name = newExcluded.trim();
    if (!name) return;
    set({ excludedApps: [...excluded, name] });
    setNewExcluded('');
  };
  const closeWipe = () => {
    setWiping(false);
    setWipeText('');
  };

  const textField = (label: string, value: string, hand: (v: string) => void, extra: JSX.HTMLAttributes<HTMLInputElement> = {}) => {
    givenText.current[label] = value;
    return (
      <input
        type="text"
        aria-label={label}
        value={value}
        onInput={(e) => {
          const wanted = e.currentTarget.value;
          handUpText(e, () => givenText.current[label], () => hand(wanted));
        }}
        {...extra}
        style={{ ...fieldStyle, width: '150px', ...(typeof extra.style === 'object' ? extra.style : {}) }}
      />
    );
  };

  const slider = (label: string, value: number, min: number, max: number, step: number, hand: (v: number) => void) => (
    <input
      type="range"
      aria-label={label}
      min={min}
      max={max}
      step={step}
      value={value}
      onInput={(e) => {
        const wanted = Number(e.currentTarget.value);
        handUp(e, String(value), () => hand(wanted));
      }}
      style={{ width: '110px' }}
    />
  );

  return (
    <div
      data-testid="settings-screen"
      style={{
        position: 'absolute',
        inset: 0,
        zIndex: 50,
        background: '#000000',
        display: 'flex',
        flexDirection: 'column',
        animation: 'slideInRight 200ms var(--ease-out)',
      }}
    >
      <div style={{ height: '52px', flexShrink: 0, display: 'flex', alignItems: 'center', gap: 'var(--space-8)', padding: '0 var(--space-12)', borderBottom: '1px solid var(--fg-15)' }}>
        <GalleryButton variant="icon" title="Назад" aria-label="Назад" icon={<ChevronLeft size={18} />} onClick={() => onClose?.()} />
        <span style={{ fontSize: 'var(--font-15)', fontWeight: 600 }}>Настройки</span>
      </div>

      <div style={{ flex: 1, minHeight: 0, overflowY: 'auto', padding: 'var(--space-16)', display: 'grid', alignContent: 'start', gap: 'var(--space-8)' }}>
        <GalleryButton style={{ width: '100%', justifyContent: 'space-between' }} onClick={() => onOpenHistory?.()}>
          История активности
          <ChevronRight size={16} />
        </GalleryButton>

        <Section id="general" title="Общие" open={openSection === 'general'} onToggle={toggleSection}>
          <CheckRow label="Автозапуск при старте Windows" checked={!!s.autoStart} onToggle={(v) => set({ autoStart: v })} />
          <Row label="Сторона экрана">
            <select
              aria-label="Сторона экрана"
              value={s.screenSide}
              onChange={(e) => {
                const wanted = e.currentTarget.value as PanelSettings['screenSide'];
                handUp(e, s.screenSide, () => set({ screenSide: wanted }));
              }}
              style={fieldStyle}
            >
              <option value="right">Справа</option>
              <option value="left">Слева</option>
            </select>
          </Row>
          <Row label="Горячая клавиша панели">{textField('Горячая клавиша панели', s.hotkey ?? '', (v) => set({ hotkey: v }), { style: { width: '110px' } })}</Row>
          <CheckRow label="Автоскрытие в полноэкранных играх" checked={!!s.autoHideFullscreen} onToggle={(v) => set({ autoHideFullscreen: v })} />
        </Section>

        <Section id="tracking" title="Учёт" open={openSection === 'tracking'} onToggle={toggleSection}>
          <Row label={`Порог простоя: ${s.idleThresholdMinutes} мин`}>
            {slider('Порог простоя', s.idleThresholdMinutes, 1, 10, 1, (v) => set({ idleThresholdMinutes: v }))}
          </Row>
          <div style={{ fontSize: 'var(--font-13)' }}>Исключённые приложения:</div>
          <div style={{ display: 'flex', gap: 'var(--space-6)' }}>
            <input
              type="text"
              aria-label="Новое исключение"
              placeholder="App.exe"
              value={newExcluded}
              onInput={(e) => setNewExcluded(e.currentTarget.value)}
              style={{ ...fieldStyle, flex: 1 }}
            />
            <GalleryButton style={{ height: '30px' }} onClick={addExcluded}>
              Добавить
            </GalleryButton>
          </div>
          <div style={{ display: 'flex', flexWrap: 'wrap', gap: 'var(--space-6)' }}>
            {excluded.map((app, i) => (
              <span
                key={`${app}-${i}`}
                data-testid="excluded-app"
                style={{ display: 'inline-flex', alignItems: 'center', gap: 'var(--space-4)', padding: '2px 4px 2px 8px', borderRadius: 'var(--radius-full)', border: '1px solid var(--fg-15)', fontSize: 'var(--font-12)' }}
              >
                {app}
                <button
                  type="button"
                  aria-label={`Убрать ${app}`}
                  onClick={() => set({ excludedApps: excluded.filter((x) => x !== app) })}
                  style={{ border: 'none', background: 'transparent', color: 'var(--fg-60)', cursor: 'pointer', display: 'flex', padding: '2px' }}
                >
                  ×
                </button>
              </span>
            ))}
          </div>
          <GalleryButton onClick={() => showAlert('Категории сброшены к значениям по умолчанию')}>Сбросить категории</GalleryButton>
        </Section>

        <Section id="line" title="Линия и внешний вид" open={openSection === 'line'} onToggle={toggleSection}>
          <Row label={`Толщина линии: ${s.lineThicknessPx} px`}>
            {slider('Толщина линии', s.lineThicknessPx, 2, 6, 1, (v) => set({ lineThicknessPx: v }))}
          </Row>
          <Row label={`Высота линии: ${s.lineHeightPercent}%`}>
            {slider('Высота линии', s.lineHeightPercent, 30, 100, 5, (v) => set({ lineHeightPercent: v }))}
          </Row>
          <CheckRow label="Цветной статус (зелёный/янтарный/красный)" checked={!!s.colorStatusEnabled} onToggle={(v) => set({ colorStatusEnabled: v })} />
          <CheckRow label="Показ трека на линии" checked={!!s.showTrackOnLine} onToggle={(v) => set({ showTrackOnLine: v })} />
          <CheckRow
            label="Уведомление при смене трека"
            checked={!!s.showTrackChangeNotification}
            onToggle={(v) => set({ showTrackChangeNotification: v })}
          />
          <CheckRow label="Звук окончания фокуса" checked={!!s.focusSoundEnabled} onToggle={(v) => set({ focusSoundEnabled: v })} />
        </Section>

        <Section id="reminders" title="Напоминания" open={openSection === 'reminders'} onToggle={toggleSection}>
          <CheckRow label="90 минут без перерыва" checked={!!s.reminderBreak90Min} onToggle={(v) => set({ reminderBreak90Min: v })} />
          <CheckRow label="60 мин в «Отдых» в рабочее время" checked={!!s.reminderLeisure60Min} onToggle={(v) => set({ reminderLeisure60Min: v })} />
          <CheckRow label="Работа после 00:00" checked={!!s.reminderNightWork} onToggle={(v) => set({ reminderNightWork: v })} />
          <CheckRow label="Глаза и вода каждые 45 мин" checked={!!s.reminderEyeWater45Min} onToggle={(v) => set({ reminderEyeWater45Min: v })} />
          <CheckRow label="Не чаще одного раза в 30 мин" checked={!!s.cooldown30Min} onToggle={(v) => set({ cooldown30Min: v })} />
        </Section>

        <Section id="ai" title="ИИ-помощник" open={openSection === 'ai'} onToggle={toggleSection}>
          <Row label="Провайдер ИИ:">
            <select
              aria-label="Провайдер ИИ"
              value={preset?.name ?? ''}
              onChange={(e) => {
                const chosen = ASSISTANT_PRESETS.find((p) => p.name === e.currentTarget.value);
                handUp(e, preset?.name ?? '', () => {
                  if (chosen) setAI({ preset: chosen.name, baseUrl: chosen.baseUrl, model: chosen.defaultModel });
                });
              }}
              style={{ ...fieldStyle, width: '150px' }}
            >
              {!preset && <option value="">{String(ai.preset ?? '')}</option>}
              {ASSISTANT_PRESETS.map((p) => (
                <option key={p.name} value={p.name}>
                  {p.name}
                </option>
              ))}
            </select>
          </Row>
          <Row label="Base URL:">{textField('Base URL', ai.baseUrl ?? '', (v) => setAI({ baseUrl: v }))}</Row>
          <Row label="API-ключ:">
            <div style={{ display: 'flex', alignItems: 'center', gap: 'var(--space-4)' }}>
              <input
                type={showKey ? 'text' : 'password'}
                aria-label="API-ключ"
                value={ai.apiKey ?? ''}
                onInput={(e) => {
                  const wanted = e.currentTarget.value;
                  handUpText(e, () => givenText.current['API-ключ'], () => setAI({ apiKey: wanted }));
                }}
                style={{ ...fieldStyle, width: '118px' }}
              />
              <GalleryButton
                variant="icon"
                title={showKey ? 'Скрыть ключ' : 'Показать ключ'}
                aria-label={showKey ? 'Скрыть ключ' : 'Показать ключ'}
                style={{ width: '28px', height: '28px' }}
                icon={showKey ? <EyeOff size={14} /> : <Eye size={14} />}
                onClick={() => setShowKey((v) => !v)}
              />
            </div>
          </Row>
          <div style={{ fontSize: 'var(--font-11)', color: 'var(--fg-40)' }}>Хранится в защищенном Windows Credential Manager</div>
          <Row label="Модель:">
            <div style={{ display: 'flex', gap: 'var(--space-4)' }}>
              {textField('Модель', ai.model ?? '', (v) => setAI({ model: v }), { style: { width: '100px' } })}
              <GalleryButton style={{ height: '30px', padding: '0 var(--space-8)' }} onClick={() => showAlert('Список моделей обновлен')}>
                Загрузить
              </GalleryButton>
            </div>
          </Row>
          <GalleryButton
            variant="primary"
            disabled={loading}
            style={{ width: '100%' }}
            icon={loading ? <Loader size={14} className="gl-spin" data-testid="spinner" /> : undefined}
            onClick={() => onTestAIConnection?.()}
          >
            {loading ? ' Проверка...' : 'Проверить подключение'}
          </GalleryButton>
          {ai.connectionStatus === 'success' && (
            <div data-testid="connection-result" style={{ fontSize: 'var(--font-12)', color: 'var(--status-green)' }}>
              {`Подключено, ответ получен за ${ai.lastPingSeconds ?? DEFAULT_PING_SECONDS} с`}
            </div>
          )}
          {ai.connectionStatus === 'error' && (
            <div data-testid="connection-result" style={{ fontSize: 'var(--font-12)', color: 'var(--status-red)' }}>
              {ai.connectionError || 'Ошибка подключения к провайдеру'}
            </div>
          )}
          <CheckRow label="ИИ-категории приложений" checked={!!ai.enableCategories} onToggle={(v) => setAI({ enableCategories: v })} />
          <CheckRow label="ИИ-советы по продуктивности" checked={!!ai.enableAdvice} onToggle={(v) => setAI({ enableAdvice: v })} />
          <CheckRow label="Передавать сводку дня в чат" checked={!!ai.includeDailySummary} onToggle={(v) => setAI({ includeDailySummary: v })} />
          <div style={MUTED_TEXT}>{`Запросов ИИ сегодня: ${ai.requestsCountToday ?? 0}`}</div>
          <div style={{ border: '1px solid var(--fg-15)', borderRadius: 'var(--radius-10)', padding: 'var(--space-12)', display: 'flex', flexDirection: 'column', gap: 'var(--space-6)', fontSize: 'var(--font-12)' }}>
            <div style={{ display: 'flex', alignItems: 'center', fontWeight: 600 }}>
              <Shield size={14} />
              {' Приватность данных'}
            </div>
            <div style={{ color: 'var(--fg-60)' }}>
              <b style={{ color: 'var(--fg)' }}>Что отправляется:</b>
              {' только названия активных программ, длительность сессий и сводка дня.'}
            </div>
            <div style={{ color: 'var(--fg-60)' }}>
              <b style={{ color: 'var(--fg)' }}>Что НЕ отправляется:</b>
              {' заголовки окон, набираемый текст, документы и скриншоты.'}
            </div>
          </div>
        </Section>

        <Section id="data" title="Данные" open={openSection === 'data'} onToggle={toggleSection}>
          <GalleryButton style={{ width: '100%' }} onClick={() => onExportCSV?.()}>
            Экспорт данных (CSV)
          </GalleryButton>
          <GalleryButton style={{ width: '100%', borderColor: 'var(--status-red)', color: 'var(--status-red)' }} onClick={() => setWiping(true)}>
            Удалить все данные
          </GalleryButton>
        </Section>

        <Section id="about" title="О программе" open={openSection === 'about'} onToggle={toggleSection}>
          <div style={{ fontSize: 'var(--font-13)' }}>Tessel v1.0.0 (Windows Native)</div>
          <div style={MUTED_TEXT}>Невидимый тайм-трекер и медиа-контроллер</div>
          <GalleryButton onClick={() => showAlert('Установлена актуальная версия Tessel 1.0.0')}>Проверить обновления</GalleryButton>
        </Section>
      </div>

      {wiping && (
        <ConfirmVeil alpha={0.85}>
          <div style={{ fontSize: 'var(--font-15)', fontWeight: 600, color: 'var(--status-red)' }}>Удалить все данные?</div>
          <div style={{ ...MUTED_TEXT, lineHeight: 1.4 }}>
            {'Это действие необратимо. Будет удалена вся локальная база SQLite. Для подтверждения введите '}
            <b style={{ color: 'var(--fg)' }}>{WIPE_WORD}</b>
            {':'}
          </div>
          <input
            type="text"
            aria-label="Слово подтверждения"
            placeholder={WIPE_WORD}
            value={wipeText}
            onInput={(e) => setWipeText(e.currentTarget.value)}
            style={{ ...fieldStyle, height: '34px' }}
          />
          <div style={{ display: 'flex', gap: 'var(--space-8)' }}>
            <GalleryButton
              variant="primary"
              style={{ flex: 1, background: wipeText === WIPE_WORD ? 'var(--status-red)' : undefined, color: wipeText === WIPE_WORD ? 'var(--fg)' : undefined }}
              disabled={wipeText !== WIPE_WORD}
              onClick={() => {
                onWipeData?.();
                closeWipe();
              }}
            >
              Подтвердить
            </GalleryButton>
            <GalleryButton style={{ flex: 1 }} onClick={closeWipe}>
              Отмена
            </GalleryButton>
          </div>
        </ConfirmVeil>
      )}
    </div>
  );
}
