// The gallery's tab of the player: the live player tab, the mini-player and the notice of a
// new track.
import { PlayerTab } from '../views/PlayerView';
import { showAlert } from './format';
import { MiniPlayer } from './MiniPlayer';
import { SAMPLE_MEDIA_EMPTY, SAMPLE_MEDIA_PLAYING } from './samples';
import { Caption, ScreenBox, StateChips, TabPage } from './TabFrame';
import { TrackToast } from './TrackToast';

export type PlayerState = 'playing' | 'paused' | 'live' | 'ad' | 'empty' | 'error';

const PLAYER_STATES: PlayerState[] = ['playing', 'paused', 'live', 'ad', 'empty', 'error'];

export function PlayerTabScreen(props: {
  state: PlayerState;
  onState: (s: PlayerState) => void;
  onOpenPlayerTab: () => void;
  trackNoticeVisible: boolean;
  onCloseTrackNotice: () => void;
}) {
  return (
    <TabPage heading="А5. Плеер и мини-плеер — все состояния">
      <StateChips states={PLAYER_STATES} value={props.state} onChange={props.onState} />
      <div className="gl-player-screens">
        <div className="gl-stack-8">
          <Caption>ПОЛНЫЙ ЭКРАН ВКЛАДКИ:</Caption>
          <ScreenBox height={300}>
            <PlayerTab />
          </ScreenBox>
        </div>
        <div className="gl-stack-8">
          <Caption>ПОДВАЛ МИНИ-ПЛЕЕР (64 px):</Caption>
          <ScreenBox padded={false}>
            <MiniPlayer
              media={props.state === 'empty' ? SAMPLE_MEDIA_EMPTY : SAMPLE_MEDIA_PLAYING}
              onPlayPause={() => showAlert('Play/Pause mini')}
              onNext={() => showAlert('Next mini')}
              onOpenPlayerTab={props.onOpenPlayerTab}
            />
          </ScreenBox>
          <Caption spaced>УВЕДОМЛЕНИЕ О СМЕНЕ ТРЕКА (300x64):</Caption>
          <TrackToast
            media={SAMPLE_MEDIA_PLAYING}
            isVisible={props.trackNoticeVisible}
            onClose={props.onCloseTrackNotice}
          />
        </div>
      </div>
    </TabPage>
  );
}
