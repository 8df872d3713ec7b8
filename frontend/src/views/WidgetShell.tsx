// The frame of the live widget: the black square with the drag strip, the tab bar and the
// shown view, or the pill it collapses to.
import { ChevronDown } from 'lucide-preact';
import { useEffect } from 'preact/hooks';
import { useCollapse } from '../hooks/useCollapse';
import { useSwipe } from '../hooks/useSwipe';
import { useTabSlide } from '../hooks/useTabSlide';
import { useFocusTimerStore } from '../stores/useFocusTimerStore';
import { useMediaStore } from '../stores/useMediaStore';
import type { WidgetShellProps } from '../types';
import { DndButton } from './shell/DndButton';
import { Pill } from './shell/Pill';
import { PlayerBackground } from './shell/PlayerBackground';
import { contentMotion, fadeOut, squareMotion, tabBarMotion } from './shell/motion';
import { preloadAfterFirstPaint, renderView } from './shell/tabs';
import { TabBar } from './TabBar';
import { roundHalfUp, useWidgetScale } from './viewSupport';

export { preloadViews } from './shell/tabs';

export function WidgetShell({ activeTab, onTabChange }: WidgetShellProps) {
  const isPlayingMusic = useMediaStore((s) => s.media.status === 'playing');
  const isTimerRunning = useFocusTimerStore((s) => s.isTimerRunning);
  const { state, collapse, expand } = useCollapse();
  const scale = useWidgetScale();
  const slide = useTabSlide(activeTab);
  const swipe = useSwipe(activeTab, onTabChange);

  useEffect(() => preloadAfterFirstPaint(), []);

  if (state === 'collapsed') return <Pill onExpand={expand} />;

  const radius = roundHalfUp((scale / 100) * 36);
  const showsHome = activeTab === 'home' || activeTab === 'today';

  return (
    <div
      data-testid="widget-shell"
      data-collapse={state}
      className="shell-square"
      style={squareMotion(state, roundHalfUp((scale / 100) * 274), radius)}
    >
      {activeTab === 'player' && <PlayerBackground radius={radius} />}

      <div
        data-shell-drag-region="true"
        data-testid="drag-strip"
        className="shell-drag-strip"
        style={fadeOut(state)}
      >
        <button
          type="button"
          title="Свернуть"
          data-shell-drag-region="false"
          onClick={collapse}
          className="shell-round-button shell-collapse"
        >
          <ChevronDown size={15} />
        </button>
      </div>

      <div data-shell-drag-region="false" className="shell-tabbar" style={tabBarMotion(state)}>
        <TabBar
          activeTab={activeTab}
          onTabChange={onTabChange}
          hasActiveTimer={isTimerRunning}
          isPlayingMusic={isPlayingMusic}
          scale={scale}
        />
      </div>

      <div
        key={slide.key}
        data-testid="widget-content"
        {...swipe}
        className="shell-content"
        style={contentMotion(state, slide.direction)}
      >
        {renderView(activeTab)}
      </div>

      {showsHome && <DndButton style={fadeOut(state)} />}
    </div>
  );
}
