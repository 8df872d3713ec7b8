// The root component's own weather summary (the weather view fetches its own forecast).

import type { HourlyWeather, SavedCity, WeatherSummary } from '../types';

export const FORECAST_URL = 'https://api.open-meteo.com/v1/forecast';
export const APP_WEATHER_REFRESH_MS = 1_800_000;

export const DEFAULT_CITY: SavedCity = { name: 'Москва', lat: 55.75, lon: 37.62 };

export const SAMPLE_WEATHER: WeatherSummary = {
  city: 'Москва',
  country: 'RU',
  temp: 19,
  feelsLike: 18,
  humidity: 64,
  windSpeed: 3.4,
  condition: 'Облачно с прояснениями',
  icon: 'cloud-sun',
  uvIndex: 1,
  pressureMm: 752,
  hourly: [
    { time: 'Сейчас', temp: 19, condition: 'Ясно', icon: 'sun' },
    { time: '20:00', temp: 18, condition: 'Облачно', icon: 'cloud-sun' },
    { time: '21:00', temp: 17, condition: 'Пасмурно', icon: 'cloud' },
    { time: '22:00', temp: 15, condition: 'Дождь', icon: 'cloud-rain' },
    { time: '23:00', temp: 14, condition: 'Пасмурно', icon: 'cloud' },
    { time: '00:00', temp: 13, condition: 'Ясно', icon: 'moon' },
  ],
};

export function forecastAddress(city: SavedCity): string {
  const query = new URLSearchParams({
    latitude: String(city.lat),
    longitude: String(city.lon),
    current: 'temperature_2m,relative_humidity_2m,weather_code,wind_speed_10m',
    hourly: 'temperature_2m,weather_code',
    timezone: 'auto',
  });
  return `${FORECAST_URL}?${query}`;
}

export function describeWeatherCode(code: number): { condition: string; icon: string } {
  if (code === 0) return { condition: 'Ясно', icon: 'sun' };
  if (code >= 51 && code <= 67) return { condition: 'Дождь', icon: 'cloud-rain' };
  if (code >= 71) return { condition: 'Снег', icon: 'cloud-rain' };
  return { condition: 'Облачно с прояснениями', icon: 'cloud-sun' };
}

const isNum = (v: unknown): v is number => typeof v === 'number' && Number.isFinite(v);

/**
 * A forecast time as an instant and as the city's wall-clock hour. The service writes times
 * in the city's own zone (no offset in the text) and gives that zone's offset beside them; the
 * computer's zone is used only when the offset is missing.
 */
function readForecastTime(
  text: unknown,
  offsetSeconds: number | null,
): { at: number; hour: number } | null {
  if (typeof text !== 'string') return null;
  if (offsetSeconds !== null) {
    const wall = Date.parse(`${text}Z`);
    if (Number.isNaN(wall)) return null;
    return { at: wall - offsetSeconds * 1000, hour: new Date(wall).getUTCHours() };
  }
  const local = new Date(text);
  if (Number.isNaN(local.getTime())) return null;
  return { at: local.getTime(), hour: local.getHours() };
}

/** The summary made from a forecast answer for `city`, at `now`. */
export function summarizeForecast(
  answer: any,
  city: SavedCity,
  now: number = Date.now(),
): WeatherSummary {
  const current = answer?.current ?? {};
  const temp = isNum(current.temperature_2m) ? Math.round(current.temperature_2m) : 20;
  const humidity = isNum(current.relative_humidity_2m)
    ? Math.round(current.relative_humidity_2m)
    : 60;
  const windSpeed = isNum(current.wind_speed_10m)
    ? Math.round(current.wind_speed_10m * 10) / 10
    : 3.2;
  const code = isNum(current.weather_code) ? current.weather_code : 1;
  const { condition, icon } = describeWeatherCode(code);

  const hourlyData = answer?.hourly ?? {};
  const times: unknown[] = Array.isArray(hourlyData.time) ? hourlyData.time : [];
  const temps: unknown[] = Array.isArray(hourlyData.temperature_2m)
    ? hourlyData.temperature_2m
    : [];
  const offset = isNum(answer?.utc_offset_seconds) ? answer.utc_offset_seconds : null;
  const parsed = times.map((t) => readForecastTime(t, offset));
  let start = parsed.findIndex((p) => p !== null && p.at >= now - 3_600_000);
  if (start < 0) start = 0;

  const hourly: HourlyWeather[] = [];
  for (let i = start; i < Math.min(times.length, start + 4); i++) {
    const hour = parsed[i]?.hour;
    const label =
      i === start ? 'Сейчас' : hour === undefined ? '--:00' : `${String(hour).padStart(2, '0')}:00`;
    const t = temps[i];
    hourly.push({ time: label, temp: isNum(t) ? Math.round(t) : temp, condition, icon });
  }

  return {
    city: city.name,
    country: 'RU',
    temp,
    feelsLike: temp - 1,
    humidity,
    windSpeed,
    condition,
    icon,
    uvIndex: 3,
    pressureMm: 752,
    hourly: hourly.length ? hourly : SAMPLE_WEATHER.hourly,
  };
}

/** Fetches the summary for `city`; null on any failure or an answer that is not OK. */
export async function fetchAppWeather(city: SavedCity): Promise<WeatherSummary | null> {
  try {
    const response = await fetch(forecastAddress(city));
    if (!response.ok) return null;
    return summarizeForecast(await response.json(), city);
  } catch {
    return null;
  }
}
