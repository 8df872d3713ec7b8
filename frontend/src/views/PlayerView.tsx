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
  const cover = hasMedia && media.thumbnail && media.thumbnail !== failedCover ? media.thumbnail : null;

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
    const fraction = clamp((clientX - rect.left) / Math.max(1, rect.width), 0, 1);
    return Math.round(fraction * duration);
  };

  const volumeValue = (clientY: number): number => {
    const bar = volumeBar.current;
    if (!bar) return volume;
    const rect = bar.getBoundingClientRect();
    const fraction = clamp((rect.bottom - clientY) / Math.max(1, rect.height), 0, 1);
    return Math.round(fraction * 100);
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
  const onVolumeMove = (e: PointerEv) => {
    if (!volumeDragging.current && (e.buttons & 1) === 0) return;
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
    const v = cancelled && volumeLast.current !== null ? volumeLast.current : volumeValue(e.clientY);
    volumeLast.current = null;
    setVolumeDrag(null);
    void setVolume(v);
  };

  const skipButton = (label: string, enabled: boolean, can: boolean, onClick: () => void, icon: JSX.Element) => (
    <button
      type="button"
      title={label}
      disabled={!enabled}
      onClick={onClick}
      style={{
        border: 'none',
        background: 'none',
        color: '#FFFFFF',
        padding: '2px',
        display: 'flex',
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
    <div
      style={{
        height: '100%',
        display: 'flex',
        flexDirection: 'column',
        justifyContent: 'space-between',
        padding: '2px 4px 1px',
        background: 'transparent',
        userSelect: 'none',
      }}
    >
      <div style={{ display: 'flex', flexDirection: 'column', alignItems: 'center', textAlign: 'center' }}>
        <div
          data-testid="player-title"
          title={title}
          style={{
            maxWidth: '205px',
            whiteSpace: 'nowrap',
            overflow: 'hidden',
            textOverflow: 'ellipsis',
            fontSize: `${titleFont}px`,
            fontWeight: 700,
            color: '#FFFFFF',
            lineHeight: 1.2,
          }}
        >
          {title}
        </div>
        {hasMedia && media.artist !== '' && (
          <div
            data-testid="player-artist"
            title={media.artist}
            style={{
              maxWidth: '205px',
              whiteSpace: 'nowrap',
              overflow: 'hidden',
              textOverflow: 'ellipsis',
              fontSize: `${artistFont}px`,
              fontWeight: 400,
              color: 'rgba(255,255,255,0.55)',
              marginTop: '1px',
            }}
          >
            {media.artist}
          </div>
        )}
      </div>

      <div style={{ position: 'relative', display: 'flex', justifyContent: 'center', margin: `${small ? 1 : 4}px 0` }}>
        <div
          style={{
            width: `${coverSide}px`,
            height: `${coverSide}px`,
            borderRadius: `${small ? 10 : 14}px`,
            background: 'rgba(255,255,255,0.08)',
            border: '1px solid rgba(255,255,255,0.12)',
            boxShadow: '0 6px 20px rgba(0,0,0,0.45)',
            overflow: 'hidden',
            display: 'flex',
            alignItems: 'center',
            justifyContent: 'center',
          }}
        >
          {cover ? (
            <img
              src={cover}
              alt="Cover"
              onError={() => setFailedCover(cover)}
              style={{ width: '100%', height: '100%', objectFit: 'cover' }}
            />
          ) : (
            <Music size={small ? 20 : 28} color="rgba(255,255,255,0.38)" />
          )}
        </div>
        <div
          style={{
            position: 'absolute',
            right: '4px',
            top: 0,
            bottom: 0,
            display: 'flex',
            flexDirection: 'column',
            alignItems: 'center',
            justifyContent: 'center',
            gap: '5px',
          }}
        >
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
            style={{
              position: 'relative',
              width: '12px',
              height: `${volumeHeight}px`,
              cursor: 'ns-resize',
              touchAction: 'none',
              display: 'flex',
              justifyContent: 'center',
            }}
          >
            <div style={{ position: 'relative', width: '4px', height: '100%', borderRadius: '999px', background: 'rgba(255,255,255,0.18)', overflow: 'hidden' }}>
              <div
                data-testid="volume-fill"
                style={{
                  position: 'absolute',
                  left: 0,
                  right: 0,
                  bottom: 0,
                  height: `${shownVolume}%`,
                  borderRadius: '999px',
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
            style={{
              border: 'none',
              background: 'none',
              padding: 0,
              display: 'flex',
              cursor: 'pointer',
              color: muted ? '#FF453A' : 'rgba(255,255,255,0.65)',
            }}
          >
            {muted || shownVolume === 0 ? <VolumeX size={12} data-icon="muted" /> : <Volume2 size={12} data-icon="sound" />}
          </button>
        </div>
      </div>

      <div style={{ display: 'flex', justifyContent: 'center', alignItems: 'center', gap: '16px' }}>
        {skipButton('Предыдущий', hasMedia && media.canPrev, media.canPrev, () => void prev(), <SkipBack size={skipIcon} fill="#FFFFFF" />)}
        <button
          type="button"
          title={playing ? 'Пауза' : 'Воспроизвести'}
          disabled={!(hasMedia && media.canPlayPause)}
          onClick={() => void playPause()}
          style={{
            width: `${playSide}px`,
            height: `${playSide}px`,
            borderRadius: '50%',
            border: 'none',
            background: '#FFFFFF',
            color: '#000000',
            padding: 0,
            display: 'flex',
            alignItems: 'center',
            justifyContent: 'center',
            boxShadow: '0 2px 10px rgba(255,255,255,0.22)',
            cursor: hasMedia && media.canPlayPause ? 'pointer' : 'default',
            opacity: hasMedia ? 1 : 0.9,
          }}
        >
          {playing ? (
            <Pause size={playIcon} fill="#000000" />
          ) : (
            <Play size={playIcon} fill="#000000" style={{ marginLeft: '1px' }} />
          )}
        </button>
        {skipButton('Следующий', hasMedia && media.canNext, media.canNext, () => void next(), <SkipForward size={skipIcon} fill="#FFFFFF" />)}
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
          style={{
            height: '10px',
            display: 'flex',
            alignItems: 'center',
            touchAction: 'none',
            cursor: seekDisabled ? 'default' : 'pointer',
          }}
        >
          <div
            ref={seekTrack}
            style={{ position: 'relative', width: '100%', height: '3px', borderRadius: '999px', background: 'rgba(255,255,255,0.18)', overflow: 'hidden' }}
          >
            <div
              data-testid="seek-fill"
              style={{
                position: 'absolute',
                left: 0,
                top: 0,
                bottom: 0,
                borderRadius: '999px',
                width: noDuration ? '100%' : `${progress}%`,
                background: noDuration ? '#FF453A' : '#FFFFFF',
                transition: seekDragPos !== null ? 'none' : 'width 200ms linear',
              }}
            />
          </div>
        </div>
        <div
          className="tabular-nums"
          style={{
            marginTop: '3px',
            display: 'flex',
            justifyContent: 'space-between',
            fontSize: '9px',
            fontWeight: 500,
            color: 'rgba(255,255,255,0.5)',
          }}
        >
          <span data-testid="time-left">{formatTime(shownPos)}</span>
          <span data-testid="time-right">{rightTime}</span>
        </div>
      </div>
    </div>
  );
}
