import { createStore } from 'zustand/vanilla';
import { readJson, wellFormed, writeJson } from '../lib/localStore';
import { isShelfItem, newShelfId } from '../lib/shelf';
import { invoke } from '../lib/shell';
import type { ShelfItem } from '../types';
import { bindStore } from './bindStore';

/** The page's copy of the shelf, kept beside the shelf tab's own list. */
export const SHELF_COPY_KEY = 'brindlecove_shelf';
/** The shelf tab's own list of tiles. */
export const SHELF_TILES_KEY = 'corvexa_shelf_v5';

export interface ShelfState {
  /** The page's copy, under `SHELF_COPY_KEY`. */
  copy: ShelfItem[];
  /** The tab's tiles, under `SHELF_TILES_KEY`. */
  tiles: ShelfItem[];
}

const shelfStore = createStore<ShelfState>()(() => ({ copy: [], tiles: [] }));

export const useShelfStore = bindStore(shelfStore);

const get = shelfStore.getState;
const set = shelfStore.setState;

function setCopy(copy: ShelfItem[]): void {
  set({ copy });
  writeJson(SHELF_COPY_KEY, copy);
}

function setTiles(tiles: ShelfItem[]): void {
  set({ tiles });
  writeJson(SHELF_TILES_KEY, tiles);
}

/** The page starts: its copy from local storage, written back (a first start stores the empty list). */
export function openShelfCopy(): void {
  setCopy(wellFormed(readJson<unknown>(SHELF_COPY_KEY, []), isShelfItem));
}

/** The copy keeps the shelf's own id, so that the shelf's removal by id finds it here too. */
export function addToShelfCopy(item: ShelfItem): void {
  const now = Date.now();
  const list = get().copy;
  const id =
    typeof item.id === 'string' && item.id !== '' && !list.some((i) => i.id === item.id)
      ? item.id
      : newShelfId(list, now);
  setCopy([{ ...item, id, addedAt: now }, ...list]);
}

export function removeFromShelfCopy(id: string): void {
  setCopy(get().copy.filter((item) => item.id !== id));
}

/** Opens an item by its path, or by its name when the path is empty. */
export function launchShelfItem(item: ShelfItem): void {
  invoke('launch_item', { path: item.path ? item.path : item.name }).catch(() => {});
}

/** The tab is shown: its tiles as stored. */
export function loadShelfTiles(): ShelfItem[] {
  const tiles = wellFormed(readJson<unknown>(SHELF_TILES_KEY, null), isShelfItem);
  set({ tiles });
  return tiles;
}

/** A new tile in front, under an id no other tile has. */
export function addShelfTile(fields: Omit<ShelfItem, 'id' | 'addedAt'>): ShelfItem {
  const now = Date.now();
  const tiles = get().tiles;
  const item: ShelfItem = { id: newShelfId(tiles, now), ...fields, addedAt: now };
  setTiles([item, ...tiles]);
  return item;
}

export function removeShelfTile(id: string): void {
  setTiles(get().tiles.filter((i) => i.id !== id));
}
