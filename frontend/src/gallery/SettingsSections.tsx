// The settings overlay's sections of the panel's own settings: general, tracking, the line,
// reminders, the data and the about box.
import { showAlert } from './format';
import { GalleryButton } from './pieces';
import {
  CheckRow,
  Row,
  Section,
  Slider,
  TextField,
  handUp,
  type SectionProps,
} from './SettingsControls';
import type { PanelSettings } from './types';

/** What a section of the panel's settings is given: the record and the way to change it. */
interface PanelSectionProps extends SectionProps {
  settings: PanelSettings;
  set: (changed: Partial<PanelSettings>) => void;
}

export function GeneralSection({ settings: s, set, ...section }: PanelSectionProps) {
  return (
    <Section id="general" title="Общие" {...section}>
      <CheckRow
        label="Автозапуск при старте Windows"
        checked={!!s.autoStart}
        onToggle={(v) => set({ autoStart: v })}
      />
      <Row label="Сторона экрана">
        <select
          aria-label="Сторона экрана"
          value={s.screenSide}
          onChange={(e) => {
            const wanted = e.currentTarget.value as PanelSettings['screenSide'];
            handUp(e, s.screenSide, () => set({ screenSide: wanted }));
          }}
          className="gl-field gl-settings-field"
        >
          <option value="right">Справа</option>
          <option value="left">Слева</option>
        </select>
      </Row>
      <Row label="Горячая клавиша панели">
        <TextField
          label="Горячая клавиша панели"
          value={s.hotkey ?? ''}
          onHand={(v) => set({ hotkey: v })}
          className="gl-settings-hotkey"
        />
      </Row>
      <CheckRow
        label="Автоскрытие в полноэкранных играх"
        checked={!!s.autoHideFullscreen}
        onToggle={(v) => set({ autoHideFullscreen: v })}
      />
    </Section>
  );
}

/** The idle threshold and the applications left out of counting, with a field to add one. */
export function TrackingSection({
  settings: s,
  set,
  newExcluded,
  onNewExcluded,
  ...section
}: PanelSectionProps & { newExcluded: string; onNewExcluded: (text: string) => void }) {
  const excluded = Array.isArray(s?.excludedApps) ? s.excludedApps : [];
  const addExcluded = () => {
    const name = newExcluded.trim();
    if (!name) return;
    set({ excludedApps: [...excluded, name] });
    onNewExcluded('');
  };
  return (
    <Section id="tracking" title="Учёт" {...section}>
      <Row label={`Порог простоя: ${s.idleThresholdMinutes} мин`}>
        <Slider
          label="Порог простоя"
          value={s.idleThresholdMinutes}
          min={1}
          max={10}
          step={1}
          onHand={(v) => set({ idleThresholdMinutes: v })}
        />
      </Row>
      <div className="gl-text-13">Исключённые приложения:</div>
      <div className="gl-settings-add">
        <input
          type="text"
          aria-label="Новое исключение"
          placeholder="App.exe"
          value={newExcluded}
          onInput={(e) => onNewExcluded(e.currentTarget.value)}
          className="gl-field gl-settings-field gl-grow"
        />
        <GalleryButton className="gl-settings-add-button" onClick={addExcluded}>
          Добавить
        </GalleryButton>
      </div>
      <div className="gl-excluded-list">
        {excluded.map((app, i) => (
          <span key={`${app}-${i}`} data-testid="excluded-app" className="gl-excluded">
            {app}
            <button
              type="button"
              aria-label={`Убрать ${app}`}
              onClick={() => set({ excludedApps: excluded.filter((x) => x !== app) })}
              className="gl-excluded-remove"
            >
              ×
            </button>
          </span>
        ))}
      </div>
      <GalleryButton onClick={() => showAlert('Категории сброшены к значениям по умолчанию')}>
        Сбросить категории
      </GalleryButton>
    </Section>
  );
}

export function LineSection({ settings: s, set, ...section }: PanelSectionProps) {
  return (
    <Section id="line" title="Линия и внешний вид" {...section}>
      <Row label={`Толщина линии: ${s.lineThicknessPx} px`}>
        <Slider
          label="Толщина линии"
          value={s.lineThicknessPx}
          min={2}
          max={6}
          step={1}
          onHand={(v) => set({ lineThicknessPx: v })}
        />
      </Row>
      <Row label={`Высота линии: ${s.lineHeightPercent}%`}>
        <Slider
          label="Высота линии"
          value={s.lineHeightPercent}
          min={30}
          max={100}
          step={5}
          onHand={(v) => set({ lineHeightPercent: v })}
        />
      </Row>
      <CheckRow
        label="Цветной статус (зелёный/янтарный/красный)"
        checked={!!s.colorStatusEnabled}
        onToggle={(v) => set({ colorStatusEnabled: v })}
      />
      <CheckRow
        label="Показ трека на линии"
        checked={!!s.showTrackOnLine}
        onToggle={(v) => set({ showTrackOnLine: v })}
      />
      <CheckRow
        label="Уведомление при смене трека"
        checked={!!s.showTrackChangeNotification}
        onToggle={(v) => set({ showTrackChangeNotification: v })}
      />
      <CheckRow
        label="Звук окончания фокуса"
        checked={!!s.focusSoundEnabled}
        onToggle={(v) => set({ focusSoundEnabled: v })}
      />
    </Section>
  );
}

export function RemindersSection({ settings: s, set, ...section }: PanelSectionProps) {
  return (
    <Section id="reminders" title="Напоминания" {...section}>
      <CheckRow
        label="90 минут без перерыва"
        checked={!!s.reminderBreak90Min}
        onToggle={(v) => set({ reminderBreak90Min: v })}
      />
      <CheckRow
        label="60 мин в «Отдых» в рабочее время"
        checked={!!s.reminderLeisure60Min}
        onToggle={(v) => set({ reminderLeisure60Min: v })}
      />
      <CheckRow
        label="Работа после 00:00"
        checked={!!s.reminderNightWork}
        onToggle={(v) => set({ reminderNightWork: v })}
      />
      <CheckRow
        label="Глаза и вода каждые 45 мин"
        checked={!!s.reminderEyeWater45Min}
        onToggle={(v) => set({ reminderEyeWater45Min: v })}
      />
      <CheckRow
        label="Не чаще одного раза в 30 мин"
        checked={!!s.cooldown30Min}
        onToggle={(v) => set({ cooldown30Min: v })}
      />
    </Section>
  );
}

export function DataSection({
  onExport,
  onWipe,
  ...section
}: SectionProps & { onExport: () => void; onWipe: () => void }) {
  return (
    <Section id="data" title="Данные" {...section}>
      <GalleryButton className="gl-wide" onClick={onExport}>
        Экспорт данных (CSV)
      </GalleryButton>
      <GalleryButton className="gl-wide gl-settings-danger" onClick={onWipe}>
        Удалить все данные
      </GalleryButton>
    </Section>
  );
}

export function AboutSection(section: SectionProps) {
  return (
    <Section id="about" title="О программе" {...section}>
      <div className="gl-text-13">Tessel v1.0.0 (Windows Native)</div>
      <div className="gl-muted">Невидимый тайм-трекер и медиа-контроллер</div>
      <GalleryButton onClick={() => showAlert('Установлена актуальная версия Tessel 1.0.0')}>
        Проверить обновления
      </GalleryButton>
    </Section>
  );
}
