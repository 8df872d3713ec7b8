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
    <div data-testid="track-toast" className="gl-track-toast">
      <CoverPicture key={media.cover ?? ''} src={media.cover} size={40} radius="var(--radius-6)" />
      <div className="gl-track-texts">
        <div className="gl-track-title one-line">{title}</div>
        <div className="gl-track-line one-line">{media.artist || media.appName}</div>
      </div>
    </div>
  );
}
