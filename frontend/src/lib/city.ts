// The chosen city as local storage keeps it: the weather view writes it, the root's summary reads it.
import type { SavedCity } from '../types';
import { hasFields } from './localStore';

/** The chosen city's name alone, kept beside the coordinates. */
export const CITY_KEY = 'brindlecove_city';
/** The chosen city with its coordinates. */
export const CITY_COORDS_KEY = 'brindlecove_city_coords';

/** A city with a name and numeric coordinates (anything else cannot be asked for). */
export function isSavedCity(value: unknown): value is SavedCity {
  return hasFields(value, { name: 'string', lat: 'number', lon: 'number' });
}
