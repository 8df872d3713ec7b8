// The gallery's tab of design tokens: the greys, the line's status colours, the type scale and
// the buttons and chips.
import { GalleryButton, GalleryCard, GalleryChip, Placeholder } from './pieces';
import { TabPage } from './TabFrame';

const SWATCHES: [string, string, string][] = [
  ['--fg', '#FFFFFF', '100% белый'],
  ['--fg-80', 'rgba(255,255,255,0.8)', '80% прозрачности'],
  ['--fg-60', 'rgba(255,255,255,0.6)', '60% прозрачности'],
  ['--fg-40', 'rgba(255,255,255,0.4)', '40% прозрачности'],
  ['--fg-25', 'rgba(255,255,255,0.25)', '25% прозрачности'],
  ['--fg-15', 'rgba(255,255,255,0.15)', '15% прозрачности'],
  ['--fg-08', 'rgba(255,255,255,0.08)', '8% прозрачности'],
  ['--bg', '#000000', '100% чёрный фон'],
];

const STATUS_SWATCHES: [string, string][] = [
  ['var(--status-green)', '#22C55E (< 60 мин)'],
  ['var(--status-amber)', '#F59E0B (60–90 мин)'],
  ['var(--status-red)', '#EF4444 (> 90 мин)'],
];

const TYPE_SCALE: [string, string][] = [
  ['var(--font-48)', '48 px — 5 ч 20 мин (крупные цифры, tabular-nums)'],
  ['var(--font-22)', '22 px — Заголовок трека / экрана'],
  ['var(--font-15)', '15 px — Основной текст, названия приложений, вкладки'],
  ['var(--font-13)', '13 px — Вторичный текст, таймстампы, подписи времени'],
  ['var(--font-12)', '12 px — Мелкий текст, источник трека, статус'],
  ['var(--font-11)', '11 px — Подписи вкладок, артист в мини-плеере'],
];

function Palette() {
  return (
    <GalleryCard className="gl-stack-16">
      <div className="gl-title">Палитра полутонов:</div>
      <div className="gl-swatches">
        {SWATCHES.map(([name, value, note]) => (
          <div key={name} data-testid="swatch" className="gl-swatch">
            <div className="gl-swatch-colour" style={{ background: `var(${name})` }} />
            <div className="gl-swatch-name">{name}</div>
            <div className="gl-swatch-value">{value}</div>
            <div className="gl-swatch-note">{note}</div>
          </div>
        ))}
      </div>
      <hr className="gl-rule" />
      <div className="gl-text-13">Исключение: статусные цвета линии (А1):</div>
      <div className="gl-status-swatches">
        {STATUS_SWATCHES.map(([colour, label]) => (
          <div key={label} className="gl-status-swatch">
            <span className="gl-status-dot" style={{ background: colour }} />
            {label}
          </div>
        ))}
      </div>
    </GalleryCard>
  );
}

function TypeScale() {
  return (
    <GalleryCard className="gl-stack-12">
      <div className="gl-title">Типографика (Segoe UI Variable):</div>
      {TYPE_SCALE.map(([size, text]) => (
        <div key={text} className="tabular-nums gl-type-sample" style={{ fontSize: size }}>
          {text}
        </div>
      ))}
    </GalleryCard>
  );
}

function Controls() {
  return (
    <GalleryCard className="gl-stack-12">
      <div className="gl-title">Кнопки и чипы:</div>
      <div className="gl-controls">
        <GalleryButton variant="primary">Основная кнопка (40px)</GalleryButton>
        <GalleryButton>Вторичная кнопка</GalleryButton>
        <GalleryChip>Чип 25 мин</GalleryChip>
        <GalleryChip active>Активный чип</GalleryChip>
        <Placeholder height={32} width={120} />
      </div>
    </GalleryCard>
  );
}

export function TokensTab() {
  return (
    <TabPage heading="А0. Дизайн-токены (Monochrome Pure B&W)">
      <Palette />
      <TypeScale />
      <Controls />
    </TabPage>
  );
}
