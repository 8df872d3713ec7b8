// The gallery's tab of the edge line's states: its three colours and what it shows inside.
import type { ComponentChildren } from 'preact';
import { GalleryButton, classes } from './pieces';
import { TabPage } from './TabFrame';

export type LineColour = 'green' | 'amber' | 'red';

const LINE_BUTTONS: [LineColour, string][] = [
  ['green', 'Зеленый (< 60 мин)'],
  ['amber', 'Янтарный (60-90 мин)'],
  ['red', 'Красный (> 90 мин)'],
];

/** One line in a black frame under its caption, in the given status colour; dashed while paused. */
function LineSample({
  caption,
  colour,
  children,
  dashed = false,
}: {
  caption: string;
  colour: LineColour;
  children?: ComponentChildren;
  dashed?: boolean;
}) {
  return (
    <div className="gl-line-sample">
      <div className="gl-line-caption">{caption}</div>
      <div className="gl-line-frame">
        <div data-colour={colour} className={classes('gl-line', dashed && 'gl-dashed')}>
          {children}
        </div>
      </div>
    </div>
  );
}

export function LineTab({
  lineColour,
  onLineColour,
}: {
  lineColour: LineColour;
  onLineColour: (c: LineColour) => void;
}) {
  return (
    <TabPage heading="А1. Состояния линии (окно 6x(50% экрана))">
      <div className="gl-line-buttons">
        {LINE_BUTTONS.map(([colour, label]) => (
          <GalleryButton
            key={colour}
            variant={colour === lineColour ? 'primary' : 'secondary'}
            onClick={() => onLineColour(colour)}
          >
            {label}
          </GalleryButton>
        ))}
      </div>
      <div className="gl-line-samples">
        <LineSample caption="1. Индикатор фокуса (заполняется сверху вниз):" colour="green">
          <div className="gl-line-focus" />
        </LineSample>
        <LineSample caption="2. Индикатор трека (нижние 18%, снизу вверх):" colour="amber">
          <div className="gl-line-track">
            <div className="gl-line-track-played" />
          </div>
        </LineSample>
        <LineSample caption="3. Пауза учёта (пунктир с разрывами 6 px):" colour="red" dashed />
      </div>
    </TabPage>
  );
}
