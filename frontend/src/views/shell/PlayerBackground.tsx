import type { JSX } from 'preact';
import { useMediaStore } from '../../stores/useMediaStore';

/** The player tab's layer under everything: the shown track's cover blurred, or a gradient without one. */
export function PlayerBackground({ radius }: { radius: number }) {
  const cover = useMediaStore((s) => s.media.thumbnail);
  const layer: JSX.CSSProperties = {
    borderRadius: `${radius}px`,
    overflow: 'hidden',
    pointerEvents: 'none',
    zIndex: 0,
    animation: 'coverFadeIn 280ms ease-out',
  };
  if (!cover) {
    return (
      <div
        data-testid="player-background"
        className="cover-layer"
        style={{
          ...layer,
          background: 'linear-gradient(180deg, rgba(32,22,46,0.95) 0%, rgba(14,10,22,0.95) 100%)',
        }}
      />
    );
  }
  return (
    <div data-testid="player-background" className="cover-layer" style={layer}>
      <img
        src={cover}
        alt=""
        style={{
          position: 'absolute',
          top: 0,
          left: 0,
          width: '100%',
          height: '100%',
          objectFit: 'cover',
          transform: 'scale(1.35)',
          filter: 'blur(30px) saturate(1.6) brightness(0.42)',
          opacity: 0.95,
        }}
      />
      <div
        className="cover-layer"
        style={{
          background:
            'linear-gradient(180deg, rgba(0,0,0,0.3) 0%, rgba(10,10,14,0.48) 50%, rgba(5,5,8,0.72) 100%)',
        }}
      />
    </div>
  );
}
