import { h, type ComponentType } from 'preact';
import { useEffect, useState } from 'preact/hooks';

/** A component whose code is fetched on first use (or by `preload`), as its own chunk. */
export type DeferredComponent<P> = ComponentType<P> & { preload: () => Promise<void> };

/**
 * Wraps a component kept out of the first script. Once its chunk is loaded it renders in the
 * same pass as its parent, so a tab change after the preload shows its view at once; before
 * that it draws nothing and draws itself when the chunk arrives. A failed load is tried again
 * on the next use.
 */
export function deferred<P extends object>(
  load: () => Promise<ComponentType<P>>,
): DeferredComponent<P> {
  let loaded: ComponentType<P> | null = null;
  let pending: Promise<void> | null = null;

  const preload = (): Promise<void> => {
    pending ??= load().then(
      (component) => {
        loaded = component;
      },
      (err) => {
        pending = null;
        console.error('Could not load a view', err);
      },
    );
    return pending;
  };

  function Deferred(props: P) {
    const [, setArrived] = useState(0);
    useEffect(() => {
      if (loaded) return;
      let current = true;
      void preload().then(() => {
        if (current && loaded) setArrived((n) => n + 1);
      });
      return () => {
        current = false;
      };
    }, []);
    return loaded ? h(loaded as ComponentType<object>, props) : null;
  }

  return Object.assign(Deferred, { preload });
}
