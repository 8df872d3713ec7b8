// The gallery's tab of the first run's three slides.
import { showAlert } from './format';
import { OnboardingScreen } from './OnboardingScreen';
import { ScreenBox, TabPage } from './TabFrame';

export function OnboardingTab() {
  return (
    <TabPage heading="А9. Первый запуск (3-slide Onboarding)">
      <ScreenBox height={480} padded={false}>
        <OnboardingScreen
          onComplete={() =>
            showAlert('Онбординг завершен. Панель сворачивается в линию с подсказкой «Я здесь».')
          }
          onConnectAI={() => showAlert('Переход к настройкам ИИ')}
        />
      </ScreenBox>
    </TabPage>
  );
}
