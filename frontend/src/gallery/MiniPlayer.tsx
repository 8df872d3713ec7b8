// The prototype panel's mini-player strip at the foot of its tabs.
import { Music, Pause, Play, SkipForward } from 'lucide-preact';
import { useState } from 'preact/hooks';
import { num } from './format';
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
      style={{
        width: `${size}px`,
        height: `${size}px`,
        borderRadius: radius,
        background: 'var(--fg-08)',
        overflow: 'hidden',
        flexShrink: 0,
        display: 'flex',
        alignItems: 'center',
        justifyContent: 'center',
        cursor: onClick ? 'pointer' : undefined,
      }}
    >
      {shown ? (
        <img
          src={shown}
          alt=""
          onError={() => setFailed(shown)}
          style={{ width: '100%', height: '100%', objectFit: 'cover' }}
        />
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
    <div
      data-testid="mini-player"
      style={{
        position: 'relative',
        height: '64px',
        flexShrink: 0,
        background: '#000000',
        borderTop: '1px solid var(--fg-15)',
        display: 'flex',
        alignItems: 'center',
        gap: 'var(--space-10)',
        padding: '0 var(--space-12)',
        animation: 'slideUp 180ms var(--ease-out)',
      }}
    >
      <div
        style={{
          position: 'absolute',
          top: 0,
          left: 0,
          right: 0,
          height: '2px',
          background: 'var(--fg-08)',
        }}
      >
        <div
          data-testid="mini-progress"
          style={{ height: '100%', width: `${progress}%`, background: 'var(--fg)' }}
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
        style={{ flex: 1, minWidth: 0, cursor: 'pointer' }}
      >
        <div className="gl-track-title">{title}</div>
        <div className="gl-track-line">{subtitle}</div>
      </div>
      <button
        type="button"
        className="gl-press"
        title={media.isPlaying ? 'Пауза' : 'Воспроизведение'}
        aria-label={media.isPlaying ? 'Пауза' : 'Воспроизведение'}
        onClick={() => onPlayPause?.()}
        style={{
          width: '36px',
          height: '36px',
          borderRadius: '50%',
          border: 'none',
          background: 'var(--fg)',
          color: 'var(--bg)',
          cursor: 'pointer',
          display: 'flex',
          alignItems: 'center',
          justifyContent: 'center',
          flexShrink: 0,
        }}
      >
        {media.isPlaying ? (
          <Pause size={16} fill="currentColor" />
        ) : (
          <Play size={16} fill="currentColor" style={{ marginLeft: '2px' }} />
        )}
      </button>
      <button
        type="button"
        title="Следующий трек"
        aria-label="Следующий трек"
        disabled={nextDisabled}
        onClick={() => onNext?.()}
        style={{
          width: '32px',
          height: '32px',
          border: 'none',
          background: 'transparent',
          color: 'var(--fg)',
          cursor: nextDisabled ? 'default' : 'pointer',
          opacity: nextDisabled ? 0.25 : 1,
          display: 'flex',
          alignItems: 'center',
          justifyContent: 'center',
          flexShrink: 0,
        }}
      >
        <SkipForward size={16} fill="currentColor" />
      </button>
    </div>
  );
}
