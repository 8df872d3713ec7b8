// The notice that shows the new track for a moment and then closes itself.
import { useEffect } from 'preact/hooks';
import { CoverPicture } from './MiniPlayer';
import type { GalleryMedia } from './types';

export interface TrackToastProps {
  media: Partial<GalleryMedia>;
  isVisible: boolean;
  onClose?: () => void;
}

export const TRACK_TOAST_MS = 3_000;

export function TrackToast({ media, isVisible, onClose }: TrackToastProps) {
  const title = media?.title;
  useEffect(() => {
    if (!isVisible) return;
    const timer = window.setTimeout(() => onClose?.(), TRACK_TOAST_MS);
    return () => window.clearTimeout(timer);
  }, [isVisible, title, onClose]);

  if (!isVisible || !title) return null;
  return (
    <div
      data-testid="track-toast"
      style={{
        position: 'fixed',
        right: '24px',
        top: '30%',
        width: '300px',
        height: '64px',
        zIndex: 9500,
        pointerEvents: 'none',
        display: 'flex',
        alignItems: 'center',
        gap: 'var(--space-10)',
        padding: '0 var(--space-12)',
        background: '#000000',
        border: '1px solid var(--fg-15)',
        borderRadius: 'var(--radius-12)',
        boxShadow: '0 8px 24px rgba(0,0,0,0.6)',
      }}
    >
      <CoverPicture key={media.cover ?? ''} src={media.cover} size={40} radius="var(--radius-6)" />
      <div style={{ flex: 1, minWidth: 0 }}>
        <div className="gl-track-title">{title}</div>
        <div className="gl-track-line">{media.artist || media.appName}</div>
      </div>
    </div>
  );
}
