// How the frame's parts move in each collapse state, and the content's entry. The keyframes
// named here are the style sheet's.
import type { JSX } from 'preact';
import type { SlideDirection } from './tabs';
import type { CollapseState } from '../../types';

/** The strips and the do-not-disturb button fade out while the square shrinks away. */
export function fadeOut(state: CollapseState): JSX.CSSProperties {
  return state === 'collapsing' ? { opacity: 0, transition: 'opacity 100ms' } : {};
}

/** The tab bar row: shown, faded out while collapsing, faded back in late while expanding. */
export function tabBarMotion(state: CollapseState): JSX.CSSProperties {
  const fadeIn =
    state === 'expanding'
      ? { opacity: 1, transition: 'opacity 220ms ease-out 120ms' }
      : { opacity: 1 };
  return { ...fadeIn, ...fadeOut(state) };
}

/** The square at its side and radius: it shrinks away while collapsing and grows back while expanding. */
export function squareMotion(
  state: CollapseState,
  side: number,
  radius: number,
): JSX.CSSProperties {
  return {
    width: `${side}px`,
    height: `${side}px`,
    borderRadius: `${radius}px`,
    transition:
      'width 140ms ease, height 140ms ease, border-radius 140ms ease, background-color 240ms ease',
    ...(state === 'collapsing'
      ? {
          transform: 'scale(0.12)',
          opacity: 0,
          transition: 'transform 240ms cubic-bezier(0.4, 0, 0.2, 1), opacity 200ms ease-in',
        }
      : {}),
    ...(state === 'expanding'
      ? { animation: 'watchExpand 300ms cubic-bezier(0.16, 1, 0.3, 1) both' }
      : {}),
  };
}

/** The content slides in from the side it comes from, and shrinks and fades with the square. */
export function contentMotion(state: CollapseState, direction: SlideDirection): JSX.CSSProperties {
  return {
    animation: `${direction === 'left' ? 'sL' : 'sR'} 320ms cubic-bezier(0.25, 1, 0.4, 1) both`,
    ...(state === 'collapsing'
      ? { opacity: 0, transform: 'scale(0.92)', transition: 'opacity 100ms, transform 200ms' }
      : {}),
    ...(state === 'expanding'
      ? {
          opacity: 1,
          transition: 'opacity 220ms ease-out 120ms, transform 300ms cubic-bezier(0.16, 1, 0.3, 1)',
        }
      : {}),
  };
}
