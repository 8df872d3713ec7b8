import { useRef } from 'preact/hooks';
import { slideDirection, type SlideDirection } from '../views/shell/tabs';
import type { TabId } from '../types';

export interface TabSlide {
  direction: SlideDirection;
  /** Changes with every tab change: the content keyed by it is made anew and plays its entry. */
  key: number;
}

/**
 * How the content enters for `activeTab`. A change is noticed while rendering, so that the new
 * tab's view is built fresh in the same pass; the last slide is kept until the next change.
 */
export function useTabSlide(activeTab: TabId): TabSlide {
  const slide = useRef({ shown: activeTab, direction: 'left' as SlideDirection, key: 0 });
  if (activeTab !== slide.current.shown) {
    slide.current = {
      shown: activeTab,
      direction: slideDirection(slide.current.shown, activeTab),
      key: slide.current.key + 1,
    };
  }
  return slide.current;
}
