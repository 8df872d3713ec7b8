// The settings overlay's assistant section: the provider and its address, key and model, the
// connection test, the assistant's switches and what it is sent.
import { Eye, EyeOff, Loader, Shield } from 'lucide-preact';
import { showAlert } from './format';
import { GalleryButton } from './pieces';
import { ASSISTANT_PRESETS } from './samples';
import { CheckRow, Row, Section, TextField, handUp, type SectionProps } from './SettingsControls';
import type { GalleryAssistantConfig } from './types';

const DEFAULT_PING_SECONDS = 0.8;

/** The preset a configuration names, matched by name without regard to case. */
export function presetOf(name: unknown) {
  const wanted = String(name ?? '').toLowerCase();
  return ASSISTANT_PRESETS.find((p) => p.name.toLowerCase() === wanted);
}

function ConnectionResult({ ai }: { ai: Partial<GalleryAssistantConfig> }) {
  if (ai.connectionStatus === 'success') {
    return (
      <div data-testid="connection-result" className="gl-connection-ok">
        {`Подключено, ответ получен за ${ai.lastPingSeconds ?? DEFAULT_PING_SECONDS} с`}
      </div>
    );
  }
  if (ai.connectionStatus === 'error') {
    return (
      <div data-testid="connection-result" className="gl-connection-failed">
        {ai.connectionError || 'Ошибка подключения к провайдеру'}
      </div>
    );
  }
  return null;
}

function PrivacyNote() {
  return (
    <div className="gl-privacy">
      <div className="gl-privacy-title">
        <Shield size={14} />
        {' Приватность данных'}
      </div>
      <div className="gl-dim">
        <b className="gl-bright">Что отправляется:</b>
        {' только названия активных программ, длительность сессий и сводка дня.'}
      </div>
      <div className="gl-dim">
        <b className="gl-bright">Что НЕ отправляется:</b>
        {' заголовки окон, набираемый текст, документы и скриншоты.'}
      </div>
    </div>
  );
}

export function AssistantSection({
  ai,
  setAI,
  showKey,
  onToggleKey,
  onTestConnection,
  ...section
}: SectionProps & {
  ai: Partial<GalleryAssistantConfig>;
  setAI: (changed: Partial<GalleryAssistantConfig>) => void;
  showKey: boolean;
  onToggleKey: () => void;
  onTestConnection: () => void;
}) {
  const loading = ai.connectionStatus === 'loading';
  const preset = presetOf(ai.preset);
  return (
    <Section id="ai" title="ИИ-помощник" {...section}>
      <Row label="Провайдер ИИ:">
        <select
          aria-label="Провайдер ИИ"
          value={preset?.name ?? ''}
          onChange={(e) => {
            const chosen = ASSISTANT_PRESETS.find((p) => p.name === e.currentTarget.value);
            handUp(e, preset?.name ?? '', () => {
              if (chosen)
                setAI({ preset: chosen.name, baseUrl: chosen.baseUrl, model: chosen.defaultModel });
            });
          }}
          className="gl-field gl-settings-field gl-settings-text"
        >
          {!preset && <option value="">{String(ai.preset ?? '')}</option>}
          {ASSISTANT_PRESETS.map((p) => (
            <option key={p.name} value={p.name}>
              {p.name}
            </option>
          ))}
        </select>
      </Row>
      <Row label="Base URL:">
        <TextField
          label="Base URL"
          value={ai.baseUrl ?? ''}
          onHand={(v) => setAI({ baseUrl: v })}
        />
      </Row>
      <Row label="API-ключ:">
        <div className="gl-settings-key">
          <TextField
            label="API-ключ"
            type={showKey ? 'text' : 'password'}
            value={ai.apiKey ?? ''}
            onHand={(v) => setAI({ apiKey: v })}
            className="gl-settings-key-field"
          />
          <GalleryButton
            variant="icon"
            title={showKey ? 'Скрыть ключ' : 'Показать ключ'}
            aria-label={showKey ? 'Скрыть ключ' : 'Показать ключ'}
            className="gl-settings-eye"
            icon={showKey ? <EyeOff size={14} /> : <Eye size={14} />}
            onClick={onToggleKey}
          />
        </div>
      </Row>
      <div className="gl-settings-key-note">Хранится в защищенном Windows Credential Manager</div>
      <Row label="Модель:">
        <div className="gl-settings-model">
          <TextField
            label="Модель"
            value={ai.model ?? ''}
            onHand={(v) => setAI({ model: v })}
            className="gl-settings-model-field"
          />
          <GalleryButton
            className="gl-settings-load"
            onClick={() => showAlert('Список моделей обновлен')}
          >
            Загрузить
          </GalleryButton>
        </div>
      </Row>
      <GalleryButton
        variant="primary"
        disabled={loading}
        className="gl-wide"
        icon={loading ? <Loader size={14} className="gl-spin" data-testid="spinner" /> : undefined}
        onClick={onTestConnection}
      >
        {loading ? ' Проверка...' : 'Проверить подключение'}
      </GalleryButton>
      <ConnectionResult ai={ai} />
      <CheckRow
        label="ИИ-категории приложений"
        checked={!!ai.enableCategories}
        onToggle={(v) => setAI({ enableCategories: v })}
      />
      <CheckRow
        label="ИИ-советы по продуктивности"
        checked={!!ai.enableAdvice}
        onToggle={(v) => setAI({ enableAdvice: v })}
      />
      <CheckRow
        label="Передавать сводку дня в чат"
        checked={!!ai.includeDailySummary}
        onToggle={(v) => setAI({ includeDailySummary: v })}
      />
      <div className="gl-muted">{`Запросов ИИ сегодня: ${ai.requestsCountToday ?? 0}`}</div>
      <PrivacyNote />
    </Section>
  );
}
