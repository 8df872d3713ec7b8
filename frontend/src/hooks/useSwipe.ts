// Horizontal swipes over the content area step through the tabs.
import type { JSX } from 'preact';
import { useRef } from 'preact/hooks';
import { swipedTab } from '../views/shell/tabs';
import type { TabId } from '../types';

export const TOUCH_SWIPE_PX = 35;
export const MOUSE_SWIPE_PX = 40;

// A press on these never starts a swipe: controls, the player's bars and the drag strip.
const NO_MOUSE_SWIPE = 'input, button, textarea, select, [role="slider"], [data-shell-drag-region]';
// A touch is kept off the bars only: a finger drags them.
const NO_TOUCH_SWIPE = '[role="slider"]';

function startsOn(target: EventTarget | null, selector: string): boolean {
  let node = target instanceof Node ? target : null;
  while (node && node.nodeType !== 1) node = node.parentNode;
  return node instanceof Element && node.closest(selector) !== null;
}

export interface SwipeHandlers {
  onTouchStart: (e: JSX.TargetedTouchEvent<HTMLElement>) => void;
  onTouchEnd: (e: JSX.TargetedTouchEvent<HTMLElement>) => void;
  onMouseDown: (e: JSX.TargetedMouseEvent<HTMLElement>) => void;
  onMouseUp: (e: JSX.TargetedMouseEvent<HTMLElement>) => void;
}

/**
 * The handlers that make a gesture over an element a step from `activeTab`: more than 35 px by
 * touch or 40 px with the mouse, leftward to the next tab and rightward to the one before. The
 * gesture's start is kept from the press to the release; a release without one does nothing.
 */
export function useSwipe(activeTab: TabId, onTabChange: (tab: TabId) => void): SwipeHandlers {
  const start = useRef<number | null>(null);

  const release = (x: number, threshold: number) => {
    if (start.current === null) return;
    const dx = x - start.current;
    start.current = null;
    if (Math.abs(dx) <= threshold) return;
    const next = swipedTab(activeTab, dx);
    if (next !== null) onTabChange(next);
  };

  return {
    onTouchStart: (e) => {
      const touch = e.touches[0];
      start.current = startsOn(e.target, NO_TOUCH_SWIPE) || !touch ? null : touch.clientX;
    },
    onTouchEnd: (e) => {
      const touch = e.changedTouches[0];
      if (touch) release(touch.clientX, TOUCH_SWIPE_PX);
    },
    onMouseDown: (e) => {
      start.current = startsOn(e.target, NO_MOUSE_SWIPE) ? null : e.clientX;
    },
    onMouseUp: (e) => release(e.clientX, MOUSE_SWIPE_PX),
  };
}
