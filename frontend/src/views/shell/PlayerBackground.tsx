import { useMediaStore } from '../../stores/useMediaStore';

/** The player tab's layer under everything: the shown track's cover blurred, or a gradient without one. */
export function PlayerBackground({ radius }: { radius: number }) {
  const cover = useMediaStore((s) => s.media.thumbnail);
  const corners = { borderRadius: `${radius}px` };
  if (!cover) {
    return (
      <div
        data-testid="player-background"
        className="cover-layer player-background player-background-plain"
        style={corners}
      />
    );
  }
  return (
    <div data-testid="player-background" className="cover-layer player-background" style={corners}>
      <img src={cover} alt="" className="player-background-cover" />
      <div className="cover-layer player-background-shade" />
    </div>
  );
}
