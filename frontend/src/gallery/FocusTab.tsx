// The gallery's tab of the focus screen in each of its five states.
import { FocusScreen } from './FocusScreen';
import { showAlert } from './format';
import {
  SAMPLE_FOCUS_BREAK,
  SAMPLE_FOCUS_DONE,
  SAMPLE_FOCUS_IDLE,
  SAMPLE_FOCUS_PAUSED,
  SAMPLE_FOCUS_RUNNING,
  SAMPLE_RECENT_FOCUS,
} from './samples';
import { ScreenBox, StateChips, TabPage } from './TabFrame';
import type { FocusSession, FocusStatus } from './types';

const FOCUS_STATES: FocusStatus[] = ['idle', 'running', 'paused', 'completed', 'break'];

export const FOCUS_SAMPLES: Record<FocusStatus, FocusSession> = {
  idle: SAMPLE_FOCUS_IDLE,
  running: SAMPLE_FOCUS_RUNNING,
  paused: SAMPLE_FOCUS_PAUSED,
  completed: SAMPLE_FOCUS_DONE,
  break: SAMPLE_FOCUS_BREAK,
};

export function FocusTab({
  state,
  onState,
}: {
  state: FocusStatus;
  onState: (s: FocusStatus) => void;
}) {
  return (
    <TabPage heading="А4. Вкладка «Фокус» — 5 состояний">
      <StateChips states={FOCUS_STATES} value={state} onChange={onState} />
      <ScreenBox>
        <FocusScreen
          session={FOCUS_SAMPLES[state]}
          recentSessions={SAMPLE_RECENT_FOCUS}
          onStart={(title, minutes) => showAlert(`Старт ${title} на ${minutes} мин`)}
          onPause={() => onState('paused')}
          onResume={() => onState('running')}
          onStop={() => onState('idle')}
          onStartBreak={() => onState('break')}
          onReset={() => onState('idle')}
          onConfirmEarlyStop={(minutes) => showAlert(`Завершено досрочно: ${minutes} мин`)}
        />
      </ScreenBox>
    </TabPage>
  );
}
