// The gallery's tab of the today screen in each of its states.
import { SAMPLE_STATS } from '../lib/dailyStats';
import { SAMPLE_EMPTY_STATS } from './samples';
import { ScreenBox, StateChips, TabPage } from './TabFrame';
import { TodayScreen } from './TodayScreen';
import type { GalleryStats } from './types';

export type TodayState = 'normal' | 'completed-goal' | 'empty' | 'loading' | 'error';

const TODAY_STATES: TodayState[] = ['normal', 'completed-goal', 'empty', 'loading', 'error'];

export function todaySample(state: TodayState): GalleryStats {
  if (state === 'empty') return SAMPLE_EMPTY_STATS;
  if (state === 'completed-goal')
    return { ...SAMPLE_STATS, goal: { ...SAMPLE_STATS.goal, achievedSeconds: 10_800 } };
  return SAMPLE_STATS;
}

export function TodayTab(props: {
  state: TodayState;
  onState: (s: TodayState) => void;
  isPaused: boolean;
  onTogglePause: () => void;
}) {
  return (
    <TabPage heading="А3. Вкладка «Сегодня» — все состояния">
      <StateChips
        states={TODAY_STATES}
        value={props.state}
        onChange={props.onState}
        label={(s) => s}
      />
      <ScreenBox>
        <TodayScreen
          key={props.state}
          stats={todaySample(props.state)}
          isLoading={props.state === 'loading'}
          hasTrackingError={props.state === 'error'}
          isPaused={props.isPaused}
          onTogglePauseTracking={props.onTogglePause}
          onRestartTracking={() => props.onState('normal')}
        />
      </ScreenBox>
    </TabPage>
  );
}
