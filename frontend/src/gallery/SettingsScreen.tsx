// The prototype panel's settings overlay: general, tracking, line, reminders, assistant, data
// and about sections, and the confirmation before wiping the data.
import { ChevronLeft, ChevronRight } from 'lucide-preact';
import { useState } from 'preact/hooks';
import { ConfirmVeil, GalleryButton, classes } from './pieces';
import { AssistantSection } from './SettingsAssistant';
import type { SectionId } from './SettingsControls';
import {
  AboutSection,
  DataSection,
  GeneralSection,
  LineSection,
  RemindersSection,
  TrackingSection,
} from './SettingsSections';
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

export const WIPE_WORD = 'УДАЛИТЬ';

/** The last question before the data goes: confirmed only by typing the word exactly. */
function WipeConfirm({
  text,
  onText,
  onConfirm,
  onCancel,
}: {
  text: string;
  onText: (text: string) => void;
  onConfirm: () => void;
  onCancel: () => void;
}) {
  const ready = text === WIPE_WORD;
  return (
    <ConfirmVeil alpha={0.85}>
      <div className="gl-title gl-wipe-title">Удалить все данные?</div>
      <div className="gl-muted gl-wipe-text">
        {
          'Это действие необратимо. Будет удалена вся локальная база SQLite. Для подтверждения введите '
        }
        <b className="gl-bright">{WIPE_WORD}</b>
        {':'}
      </div>
      <input
        type="text"
        aria-label="Слово подтверждения"
        placeholder={WIPE_WORD}
        value={text}
        onInput={(e) => onText(e.currentTarget.value)}
        className="gl-field gl-settings-field gl-wipe-word"
      />
      <div className="gl-veil-actions">
        <GalleryButton
          variant="primary"
          className={classes('gl-grow', ready && 'gl-wipe-ready')}
          disabled={!ready}
          onClick={onConfirm}
        >
          Подтвердить
        </GalleryButton>
        <GalleryButton className="gl-grow" onClick={onCancel}>
          Отмена
        </GalleryButton>
      </div>
    </ConfirmVeil>
  );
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

  if (!isOpen) return null;

  const set = (changed: Partial<PanelSettings>) => onUpdateSettings?.(changed);
  const setAI = (changed: Partial<GalleryAssistantConfig>) => onUpdateAIConfig?.(changed);
  const section = {
    openSection,
    onToggle: (id: SectionId) => setOpenSection((open) => (open === id ? null : id)),
  };
  const closeWipe = () => {
    setWiping(false);
    setWipeText('');
  };

  return (
    <div data-testid="settings-screen" className="gl-settings">
      <div className="gl-screen-header">
        <GalleryButton
          variant="icon"
          title="Назад"
          aria-label="Назад"
          icon={<ChevronLeft size={18} />}
          onClick={() => onClose?.()}
        />
        <span className="gl-title">Настройки</span>
      </div>

      <div className="gl-screen-body">
        <GalleryButton className="gl-wide gl-settings-history" onClick={() => onOpenHistory?.()}>
          История активности
          <ChevronRight size={16} />
        </GalleryButton>
        <GeneralSection settings={settings} set={set} {...section} />
        <TrackingSection
          settings={settings}
          set={set}
          newExcluded={newExcluded}
          onNewExcluded={setNewExcluded}
          {...section}
        />
        <LineSection settings={settings} set={set} {...section} />
        <RemindersSection settings={settings} set={set} {...section} />
        <AssistantSection
          ai={aiConfig ?? {}}
          setAI={setAI}
          showKey={showKey}
          onToggleKey={() => setShowKey((v) => !v)}
          onTestConnection={() => onTestAIConnection?.()}
          {...section}
        />
        <DataSection onExport={() => onExportCSV?.()} onWipe={() => setWiping(true)} {...section} />
        <AboutSection {...section} />
      </div>

      {wiping && (
        <WipeConfirm
          text={wipeText}
          onText={setWipeText}
          onConfirm={() => {
            onWipeData?.();
            closeWipe();
          }}
          onCancel={closeWipe}
        />
      )}
    </div>
  );
}
