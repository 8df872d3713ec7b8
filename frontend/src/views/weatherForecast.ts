// The weather view's requests and how their answers become rows.
import type { SavedCity } from '../types';
import { CITY_COORDS_KEY, CITY_KEY, isSavedCity } from '../lib/city';
import { hasFields, readJson, readText } from '../lib/localStore';
import { FORECAST_URL } from '../lib/weather';

export const GEOCODING_ENDPOINT = 'https://geocoding-api.open-meteo.com/v1/search';
export const WEATHER_REFRESH_MS = 1_800_000;

export type IconKind = 'cs' | 'cr' | 'm' | 'cm' | 'c';

export interface HourRow {
  label: string;
  temp: number;
  icon: IconKind;
}

export interface DayRow {
  label: string;
  icon: IconKind;
  low: number;
  high: number;
  rain: string;
}

export interface CityEntry extends SavedCity {
  country: string;
}

export const POPULAR_CITIES: CityEntry[] = [
  { name: 'Москва', country: 'Россия', lat: 55.75, lon: 37.62 },
  { name: 'Санкт-Петербург', country: 'Россия', lat: 59.93, lon: 30.31 },
  { name: 'Сочи', country: 'Россия', lat: 43.6, lon: 39.73 },
  { name: 'Казань', country: 'Россия', lat: 55.79, lon: 49.12 },
  { name: 'Екатеринбург', country: 'Россия', lat: 56.84, lon: 60.61 },
  { name: 'Новосибирск', country: 'Россия', lat: 55.03, lon: 82.93 },
  { name: 'Минск', country: 'Беларусь', lat: 53.9, lon: 27.56 },
  { name: 'Алматы', country: 'Казахстан', lat: 43.24, lon: 76.91 },
  { name: 'Дубай', country: 'ОАЭ', lat: 25.2, lon: 55.27 },
];

export const PLACEHOLDER_HOURS: HourRow[] = [
  { label: 'Сейчас', temp: 5, icon: 'cm' },
  { label: '0:00', temp: 5, icon: 'c' },
  { label: '1:00', temp: 5, icon: 'c' },
  { label: '2:00', temp: 5, icon: 'cm' },
  { label: '3:00', temp: 3, icon: 'cm' },
  { label: '4:00', temp: 3, icon: 'cm' },
  { label: '5:00', temp: 3, icon: 'm' },
  { label: '6:00', temp: 2, icon: 'm' },
];

export const PLACEHOLDER_DAYS: DayRow[] = [
  { label: 'Сегодня', icon: 'cs', low: 5, high: 5, rain: '' },
  { label: 'Ср', icon: 'cr', low: 2, high: 13, rain: '0,6 мм' },
  { label: 'Чт', icon: 'cr', low: 10, high: 13, rain: '11 мм' },
  { label: 'Пт', icon: 'cr', low: 11, high: 18, rain: '7,2 мм' },
  { label: 'Сб', icon: 'cr', low: 8, high: 19, rain: '21 мм' },
  { label: 'Вс', icon: 'cs', low: 2, high: 8, rain: '' },
  { label: 'Пн', icon: 'c', low: 1, high: 8, rain: '' },
];

const WEEKDAYS = ['Вс', 'Пн', 'Вт', 'Ср', 'Чт', 'Пт', 'Сб'];
const MOSCOW: SavedCity = { name: 'Москва', lat: 55.75, lon: 37.62 };

export function loadSavedCity(): SavedCity {
  try {
    const stored = readJson<unknown>(CITY_COORDS_KEY, null);
    if (isSavedCity(stored)) return { name: stored.name, lat: stored.lat, lon: stored.lon };
    const name = readText(CITY_KEY);
    const popular = POPULAR_CITIES.find((c) => c.name === name);
    if (popular) return { name: popular.name, lat: popular.lat, lon: popular.lon };
  } catch {
    // falls back to Moscow
  }
  return { ...MOSCOW };
}

export function forecastUrl(lat: number, lon: number): string {
  const query = [
    `latitude=${encodeURIComponent(String(lat))}`,
    `longitude=${encodeURIComponent(String(lon))}`,
    'hourly=temperature_2m,weather_code',
    'daily=weather_code,temperature_2m_max,temperature_2m_min,precipitation_sum',
    'timezone=auto',
  ].join('&');
  return `${FORECAST_URL}?${query}`;
}

export function searchUrl(text: string): string {
  return `${GEOCODING_ENDPOINT}?name=${encodeURIComponent(text)}&count=6&language=ru&format=json`;
}

export function iconKind(code: number, night: boolean): IconKind {
  if (code === 0) return night ? 'm' : 'cs';
  if (code >= 1 && code <= 3) return night ? 'cm' : 'c';
  if ((code >= 51 && code <= 67) || (code >= 80 && code <= 82) || code >= 95) return 'cr';
  return 'c';
}

function numberAt(list: unknown, index: number): number | undefined {
  if (!Array.isArray(list)) return undefined;
  const v = list[index];
  return typeof v === 'number' && Number.isFinite(v) ? v : undefined;
}

function member(value: unknown, key: string): unknown {
  return value !== null && typeof value === 'object'
    ? (value as Record<string, unknown>)[key]
    : undefined;
}

/** 1.25 → "1,3 мм", 11 → "11 мм" (a whole amount without its decimal); 0.2 and less → nothing. */
export function rainfallText(rain: number): string {
  if (!(rain > 0.2)) return '';
  const tenths = rain.toFixed(1);
  return `${tenths.endsWith('.0') ? tenths.slice(0, -2) : tenths.replace('.', ',')} мм`;
}

/**
 * The city's own clock: the answer's series are in the city's time zone, so the current hour
 * and today's weekday are the city's, taken from the answer's offset to UTC. Without an offset
 * the computer's clock is all there is.
 */
function cityClock(answer: unknown, nowMs: number): { hour: number; weekday: number } {
  const offset = member(answer, 'utc_offset_seconds');
  if (typeof offset === 'number' && Number.isFinite(offset)) {
    const city = new Date(nowMs + offset * 1000);
    return { hour: city.getUTCHours(), weekday: city.getUTCDay() };
  }
  const local = new Date(nowMs);
  return { hour: local.getHours(), weekday: local.getDay() };
}

/** The eight hour columns and the seven day rows of a forecast answer. */
export function parseForecast(
  answer: unknown,
  nowMs: number,
): { hours: HourRow[]; days: DayRow[] } {
  const { hour, weekday } = cityClock(answer, nowMs);
  const hourly = member(answer, 'hourly');
  const daily = member(answer, 'daily');

  const hours: HourRow[] = [];
  for (let e = 0; e < 8; e++) {
    const index = hour + e;
    const clock = index % 24;
    const t = numberAt(member(hourly, 'temperature_2m'), index);
    const code = numberAt(member(hourly, 'weather_code'), index) ?? 0;
    const night = clock < 6 || clock >= 22;
    hours.push({
      label: e === 0 ? 'Сейчас' : `${clock}:00`,
      temp: t === undefined ? 5 - (e % 3) : Math.round(t),
      icon: iconKind(code, night),
    });
  }

  const days: DayRow[] = [];
  for (let e = 0; e < 7; e++) {
    const low = numberAt(member(daily, 'temperature_2m_min'), e);
    const high = numberAt(member(daily, 'temperature_2m_max'), e);
    const rain = numberAt(member(daily, 'precipitation_sum'), e) ?? 0;
    days.push({
      label: e === 0 ? 'Сегодня' : WEEKDAYS[(weekday + e) % 7],
      icon: iconKind(numberAt(member(daily, 'weather_code'), e) ?? 0, false),
      low: low === undefined ? 2 : Math.round(low),
      high: high === undefined ? 10 : Math.round(high),
      rain: rainfallText(rain),
    });
  }
  return { hours, days };
}

/**
 * The city entries of a search answer. A result without numeric coordinates is refused: the
 * forecast could not be asked for it, and storing it would lose the city at the next start.
 */
export function parseSearch(answer: unknown): CityEntry[] {
  const results = member(answer, 'results');
  if (!Array.isArray(results)) return [];
  const text = (v: unknown) =>
    typeof v === 'string' ? v : v === undefined || v === null ? '' : String(v);
  return results
    .filter((r) => hasFields(r, { latitude: 'number', longitude: 'number' }))
    .map((r) => ({
      name: text(r.name),
      country: [text(r.admin1), text(r.country)].filter((s) => s !== '').join(', '),
      lat: r.latitude,
      lon: r.longitude,
    }));
}

/** The filled part of a day's range bar, in percent of the track. */
export function rangeBar(low: number, high: number): { start: number; width: number } {
  const clampTo = (x: number, min: number, max: number) => Math.max(min, Math.min(max, x));
  return {
    start: clampTo((low / 20) * 100, 0, 100),
    width: clampTo(((high - low) / 20) * 100, 8, 100),
  };
}
