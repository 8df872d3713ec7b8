// The player tab: the current media with its cover, controls, seek bar and the volume of the
// application that plays it.
import { Music, Pause, Play, SkipBack, SkipForward, Volume2, VolumeX } from 'lucide-preact';
import { useRef, useState } from 'preact/hooks';
import type { JSX } from 'preact';
import { useMedia, useVolume } from '../stores/useMediaStore';
import { clamp, pad2, scaled, useWidgetScale } from './viewSupport';

/** "m:ss"; minutes are not folded into hours. */
export function formatTime(ms: number): string {
  if (!Number.isFinite(ms) || ms < 0) return '0:00';
  const t = Math.floor(ms / 1000);
  return `${Math.floor(t / 60)}:${pad2(t % 60)}`;
}

export function formatRemaining(position: number, duration: number): string {
  if (!Number.isFinite(duration) || duration <= 0) return '-0:00';
  return `-${formatTime(Math.max(0, duration - Math.max(0, position)))}`;
}

type PointerEv = JSX.TargetedPointerEvent<HTMLDivElement>;

/** How far along a bar of `length` pixels a point `offset` pixels from its start lies, 0 to 1. */
function barFraction(offset: number, length: number): number {
  return clamp(offset / Math.max(1, length), 0, 1);
}

function capture(e: PointerEv) {
  try {
    e.currentTarget.setPointerCapture(e.pointerId);
  } catch {
    // a synthetic or finished pointer cannot be captured; the drag still works
  }
}

/** The tab's entry: the player reads the media and the volume itself. */
export function PlayerTab(_props: Record<string, unknown>) {
  return <PlayerView />;
}

export function PlayerView() {
  const { media, playPause, next, prev, seek } = useMedia();
  const { volume, muted, setVolume, toggleMute } = useVolume();
  const scale = useWidgetScale();

  const [seekDragPos, setSeekDragPos] = useState<number | null>(null);
  const [volumeDrag, setVolumeDrag] = useState<number | null>(null);
  const [failedCover, setFailedCover] = useState<string | null>(null);
  const seekDragging = useRef(false);
  const seekLast = useRef(0);
  const volumeDragging = useRef(false);
  const volumeLast = useRef<number | null>(null);
  const seekTrack = useRef<HTMLDivElement>(null);
  const volumeBar = useRef<HTMLDivElement>(null);

  const hasMedia = media.title !== '' && media.status !== 'closed';
  const playing = media.status === 'playing';
  const duration = media.durationMs;
  const noDuration = hasMedia && !(Number.isFinite(duration) && duration > 0);
  const seekDisabled = noDuration || !hasMedia || !media.canSeek;
  const shownPos = seekDragPos ?? media.positionMs;
  const progress = noDuration || !(duration > 0) ? 0 : clamp((shownPos / duration) * 100, 0, 100);
  const shownVolume = volumeDrag ?? (muted ? 0 : volume);
  const cover =
    hasMedia && media.thumbnail && media.thumbnail !== failedCover ? media.thumbnail : null;

  const coverSide = scaled(scale, 74, 50, 96);
  const volumeHeight = scaled(scale, 52, 38, 68);
  const playSide = scaled(scale, 34, 26, 42);
  const playIcon = scaled(scale, 16, 12, 20);
  const skipIcon = scaled(scale, 15, 12, 19);
  const titleFont = scaled(scale, 12, 10, 14);
  const artistFont = scaled(scale, 10, 8.5, 11.5);
  const small = scale < 90;

  const seekPosition = (clientX: number): number => {
    const track = seekTrack.current;
    if (!track || !(duration > 0)) return 0;
    const rect = track.getBoundingClientRect();
    return Math.round(barFraction(clientX - rect.left, rect.width) * duration);
  };

  const volumeValue = (clientY: number): number => {
    const bar = volumeBar.current;
    if (!bar) return volume;
    const rect = bar.getBoundingClientRect();
    return Math.round(barFraction(rect.bottom - clientY, rect.height) * 100);
  };

  const onSeekDown = (e: PointerEv) => {
    if (seekDisabled) return;
    e.stopPropagation();
    capture(e);
    seekDragging.current = true;
    seekLast.current = seekPosition(e.clientX);
    setSeekDragPos(seekLast.current);
  };
  const onSeekMove = (e: PointerEv) => {
    if (!seekDragging.current) return;
    e.stopPropagation();
    seekLast.current = seekPosition(e.clientX);
    setSeekDragPos(seekLast.current);
  };
  const onSeekEnd = (e: PointerEv, cancelled: boolean) => {
    if (!seekDragging.current) return;
    e.stopPropagation();
    seekDragging.current = false;
    if (!cancelled) seekLast.current = seekPosition(e.clientX);
    setSeekDragPos(null);
    void seek(seekLast.current);
  };

  const onVolumeDown = (e: PointerEv) => {
    e.stopPropagation();
    capture(e);
    volumeDragging.current = true;
    const v = volumeValue(e.clientY);
    volumeLast.current = v;
    setVolumeDrag(v);
    void setVolume(v);
  };
  // Only a drag that began on the bar moves the volume: a press elsewhere (a swipe from the
  // cover, a press beside the bar) that crosses it with the button held leaves it alone, and
  // would otherwise keep its figure on the bar, since only a drag's end clears it.
  const onVolumeMove = (e: PointerEv) => {
    if (!volumeDragging.current) return;
    e.stopPropagation();
    const v = volumeValue(e.clientY);
    if (v !== volumeLast.current) {
      volumeLast.current = v;
      setVolumeDrag(v);
      void setVolume(v);
    }
  };
  const onVolumeEnd = (e: PointerEv, cancelled: boolean) => {
    if (!volumeDragging.current) return;
    e.stopPropagation();
    volumeDragging.current = false;
    const v =
      cancelled && volumeLast.current !== null ? volumeLast.current : volumeValue(e.clientY);
    volumeLast.current = null;
    setVolumeDrag(null);
    void setVolume(v);
  };

  const skipButton = (
    label: string,
    enabled: boolean,
    can: boolean,
    onClick: () => void,
    icon: JSX.Element,
  ) => (
    <button
      type="button"
      title={label}
      disabled={!enabled}
      onClick={onClick}
      className="player-skip"
      style={{
        cursor: enabled ? 'pointer' : 'default',
        opacity: hasMedia && !can ? 0.35 : 0.9,
      }}
    >
      {icon}
    </button>
  );

  const title = hasMedia ? media.title : 'Нет трека';
  const rightTime = !hasMedia ? '-0:00' : noDuration ? '' : formatRemaining(shownPos, duration);

  return (
    <div className="player">
      <div className="player-titles">
        <div
          data-testid="player-title"
          title={title}
          className="player-title one-line"
          style={{ fontSize: `${titleFont}px` }}
        >
          {title}
        </div>
        {hasMedia && media.artist !== '' && (
          <div
            data-testid="player-artist"
            title={media.artist}
            className="player-artist one-line"
            style={{ fontSize: `${artistFont}px` }}
          >
            {media.artist}
          </div>
        )}
      </div>

      <div className="player-cover-row" style={{ margin: `${small ? 1 : 4}px 0` }}>
        <div
          className="player-cover"
          style={{
            width: `${coverSide}px`,
            height: `${coverSide}px`,
            borderRadius: `${small ? 10 : 14}px`,
          }}
        >
          {cover ? (
            <img
              src={cover}
              alt="Cover"
              onError={() => setFailedCover(cover)}
              className="player-cover-img"
            />
          ) : (
            <Music size={small ? 20 : 28} color="rgba(255,255,255,0.38)" />
          )}
        </div>
        <div className="player-volume">
          <div
            ref={volumeBar}
            role="slider"
            aria-label="Громкость"
            aria-orientation="vertical"
            aria-valuemin={0}
            aria-valuemax={100}
            aria-valuenow={shownVolume}
            title={`Громкость: ${shownVolume}%`}
            onPointerDown={onVolumeDown}
            onPointerMove={onVolumeMove}
            onPointerUp={(e) => onVolumeEnd(e, false)}
            onPointerCancel={(e) => onVolumeEnd(e, true)}
            className="player-volume-slider"
            style={{ height: `${volumeHeight}px` }}
          >
            <div className="player-track player-volume-track">
              <div
                data-testid="volume-fill"
                className="player-fill player-volume-fill"
                style={{
                  height: `${shownVolume}%`,
                  background: muted ? 'rgba(255,255,255,0.35)' : '#FFFFFF',
                  transition: volumeDrag !== null ? 'none' : 'height 80ms linear',
                }}
              />
            </div>
          </div>
          <button
            type="button"
            title={muted ? 'Включить звук приложения' : 'Выключить звук приложения'}
            onClick={() => void toggleMute()}
            className="player-mute"
            style={{
              color: muted ? '#FF453A' : 'rgba(255,255,255,0.65)',
            }}
          >
            {muted || shownVolume === 0 ? (
              <VolumeX size={12} data-icon="muted" />
            ) : (
              <Volume2 size={12} data-icon="sound" />
            )}
          </button>
        </div>
      </div>

      <div className="player-controls">
        {skipButton(
          'Предыдущий',
          hasMedia && media.canPrev,
          media.canPrev,
          () => void prev(),
          <SkipBack size={skipIcon} fill="#FFFFFF" />,
        )}
        <button
          type="button"
          title={playing ? 'Пауза' : 'Воспроизвести'}
          disabled={!(hasMedia && media.canPlayPause)}
          onClick={() => void playPause()}
          className="player-play"
          style={{
            width: `${playSide}px`,
            height: `${playSide}px`,
            cursor: hasMedia && media.canPlayPause ? 'pointer' : 'default',
            opacity: hasMedia ? 1 : 0.9,
          }}
        >
          {playing ? (
            <Pause size={playIcon} fill="#000000" />
          ) : (
            <Play size={playIcon} fill="#000000" class="player-play-mark" />
          )}
        </button>
        {skipButton(
          'Следующий',
          hasMedia && media.canNext,
          media.canNext,
          () => void next(),
          <SkipForward size={skipIcon} fill="#FFFFFF" />,
        )}
      </div>

      <div>
        <div
          role="slider"
          aria-label="Позиция"
          aria-valuemin={0}
          aria-valuemax={duration > 0 ? duration : 0}
          aria-valuenow={shownPos}
          aria-disabled={seekDisabled}
          onPointerDown={onSeekDown}
          onPointerMove={onSeekMove}
          onPointerUp={(e) => onSeekEnd(e, false)}
          onPointerCancel={(e) => onSeekEnd(e, true)}
          className="player-seek"
          style={{ cursor: seekDisabled ? 'default' : 'pointer' }}
        >
          <div ref={seekTrack} className="player-track player-seek-track">
            <div
              data-testid="seek-fill"
              className="player-fill player-seek-fill"
              style={{
                width: noDuration ? '100%' : `${progress}%`,
                background: noDuration ? '#FF453A' : '#FFFFFF',
                transition: seekDragPos !== null ? 'none' : 'width 200ms linear',
              }}
            />
          </div>
        </div>
        <div className="tabular-nums player-times">
          <span data-testid="time-left">{formatTime(shownPos)}</span>
          <span data-testid="time-right">{rightTime}</span>
        </div>
      </div>
    </div>
  );
}
