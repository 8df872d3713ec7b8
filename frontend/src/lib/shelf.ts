// Shelf items as stored, and their ids: both the shelf view and the root component's copy of
// the shelf remove items by id, so an id names one item only.
import type { ShelfItem } from '../types';
import { hasFields } from './localStore';

/** An item a tile can show and launch. */
export function isShelfItem(value: unknown): value is ShelfItem {
  return hasFields(value, { id: 'string', name: 'string', type: 'string', path: 'string' });
}

/**
 * "shelf-<now>-<0..999>" that no item of `taken` has: files of one drop arrive within the same
 * millisecond, so a random draw alone repeats.
 */
export function newShelfId(taken: ReadonlyArray<{ id?: unknown }>, now: number): string {
  const used = new Set(taken.map((i) => i.id));
  const drawn = Math.floor(Math.random() * 1000);
  for (let step = 0; step < 1000; step++) {
    const id = `shelf-${now}-${(drawn + step) % 1000}`;
    if (!used.has(id)) return id;
  }
  return newShelfId(taken, now + 1);
}
