// The gallery's tab of the settings overlay beside the activity history.
import { showAlert } from './format';
import { HistoryScreen } from './HistoryScreen';
import { SettingsScreen } from './SettingsScreen';
import { ScreenBox, TabPage } from './TabFrame';
import type { GalleryAssistantConfig, PanelSettings } from './types';

export function SettingsTab({
  settings,
  aiConfig,
}: {
  settings: PanelSettings;
  aiConfig: GalleryAssistantConfig;
}) {
  return (
    <TabPage row>
      <ScreenBox height={640} padded={false}>
        <SettingsScreen
          isOpen
          settings={settings}
          aiConfig={aiConfig}
          onTestAIConnection={() => showAlert('Тест соединения')}
          onExportCSV={() => showAlert('Экспорт CSV')}
          onWipeData={() => showAlert('Данные очищены')}
        />
      </ScreenBox>
      <ScreenBox height={640} padded={false}>
        <HistoryScreen />
      </ScreenBox>
    </TabPage>
  );
}
