// The prototype panel's mini-player strip at the foot of its tabs.
import { Music, Pause, Play, SkipForward } from 'lucide-preact';
import { useState } from 'preact/hooks';
import { num } from './format';
import { classes } from './pieces';
import type { GalleryMedia } from './types';

export interface MiniPlayerProps {
  media: Partial<GalleryMedia>;
  onOpenPlayerTab?: () => void;
  onPlayPause?: () => void;
  onNext?: () => void;
}

/** Position over duration in percent, at most 100; 0 without a duration. */
export function miniProgress(positionMs: number, durationMs: number): number {
  return durationMs > 0 ? Math.min(100, (Math.max(0, positionMs) / durationMs) * 100) : 0;
}

/** A cover picture that falls back to the music icon, trying a failed address only once. */
export function CoverPicture({
  src,
  size,
  radius,
  onClick,
}: {
  src?: string;
  size: number;
  radius: string;
  onClick?: () => void;
}) {
  const [failed, setFailed] = useState<string | null>(null);
  const shown = src && src !== failed ? src : null;
  return (
    <div
      data-testid="cover"
      onClick={onClick}
      className={classes('gl-cover', onClick && 'gl-clickable')}
      style={{ width: `${size}px`, height: `${size}px`, borderRadius: radius }}
    >
      {shown ? (
        <img src={shown} alt="" onError={() => setFailed(shown)} className="gl-cover-picture" />
      ) : (
        <Music size={Math.round(size * 0.45)} color="var(--fg-40)" data-testid="cover-icon" />
      )}
    </div>
  );
}

export function MiniPlayer({ media, onOpenPlayerTab, onPlayPause, onNext }: MiniPlayerProps) {
  if (!media?.title && !media?.appName) return null;
  const title = media.isAd ? 'Реклама' : media.title || 'Без названия';
  const subtitle = media.artist || media.appName || 'Медиа';
  const nextDisabled = !media.controls?.next || !!media.isAd;
  const progress = miniProgress(num(media.positionMs), num(media.durationMs));

  return (
    <div data-testid="mini-player" className="gl-mini">
      <div className="gl-mini-track">
        <div
          data-testid="mini-progress"
          className="gl-mini-played"
          style={{ width: `${progress}%` }}
        />
      </div>
      <CoverPicture
        key={media.cover ?? ''}
        src={media.cover}
        size={40}
        radius="var(--radius-6)"
        onClick={() => onOpenPlayerTab?.()}
      />
      <div
        role="button"
        onClick={() => onOpenPlayerTab?.()}
        className="gl-track-texts gl-clickable"
      >
        <div className="gl-track-title one-line">{title}</div>
        <div className="gl-track-line one-line">{subtitle}</div>
      </div>
      <button
        type="button"
        className="gl-press gl-mini-play"
        title={media.isPlaying ? 'Пауза' : 'Воспроизведение'}
        aria-label={media.isPlaying ? 'Пауза' : 'Воспроизведение'}
        onClick={() => onPlayPause?.()}
      >
        {media.isPlaying ? (
          <Pause size={16} fill="currentColor" />
        ) : (
          <Play size={16} fill="currentColor" class="gl-mini-play-mark" />
        )}
      </button>
      <button
        type="button"
        title="Следующий трек"
        aria-label="Следующий трек"
        disabled={nextDisabled}
        onClick={() => onNext?.()}
        className="gl-mini-next"
      >
        <SkipForward size={16} fill="currentColor" />
      </button>
    </div>
  );
}
