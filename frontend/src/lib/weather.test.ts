import { describe, expect, it } from 'vitest';
import { SAMPLE_WEATHER, describeWeatherCode, forecastAddress, summarizeForecast } from './weather';

const CITY = { name: 'Казань', lat: 55.79, lon: 49.12 };

describe('describeWeatherCode', () => {
  it.each([
    [0, 'Ясно', 'sun'],
    [61, 'Дождь', 'cloud-rain'],
    [51, 'Дождь', 'cloud-rain'],
    [67, 'Дождь', 'cloud-rain'],
    [80, 'Снег', 'cloud-rain'],
    [71, 'Снег', 'cloud-rain'],
    [3, 'Облачно с прояснениями', 'cloud-sun'],
    [45, 'Облачно с прояснениями', 'cloud-sun'],
  ])('code %d: %s, %s', (code, condition, icon) => {
    expect(describeWeatherCode(code)).toEqual({ condition, icon });
  });
});

describe('forecastAddress', () => {
  it('asks the forecast path for the current values and the hours in the city zone', () => {
    const url = new URL(forecastAddress(CITY));
    expect(url.pathname).toBe('/v1/forecast');
    expect(Object.fromEntries(url.searchParams)).toEqual({
      latitude: '55.79',
      longitude: '49.12',
      current: 'temperature_2m,relative_humidity_2m,weather_code,wind_speed_10m',
      hourly: 'temperature_2m,weather_code',
      timezone: 'auto',
    });
  });
});

describe('summarizeForecast', () => {
  // 12:20 UTC, which is 15:20 in the city (UTC+3).
  const now = Date.UTC(2026, 2, 5, 12, 20);
  const hours = Array.from({ length: 24 }, (_, h) => `2026-03-05T${String(h).padStart(2, '0')}:00`);
  const answer = {
    utc_offset_seconds: 10_800,
    current: {
      temperature_2m: 4.6,
      relative_humidity_2m: 81.4,
      weather_code: 61,
      wind_speed_10m: 5.26,
    },
    hourly: { time: hours, temperature_2m: hours.map((_, h) => h + 0.4) },
  };

  it('reads the current values and four hours from an hour before now, by the city clock', () => {
    expect(summarizeForecast(answer, CITY, now)).toEqual({
      city: 'Казань',
      country: 'RU',
      temp: 5,
      feelsLike: 4,
      humidity: 81,
      windSpeed: 5.3,
      condition: 'Дождь',
      icon: 'cloud-rain',
      uvIndex: 3,
      pressureMm: 752,
      hourly: [
        { time: 'Сейчас', temp: 15, condition: 'Дождь', icon: 'cloud-rain' },
        { time: '16:00', temp: 16, condition: 'Дождь', icon: 'cloud-rain' },
        { time: '17:00', temp: 17, condition: 'Дождь', icon: 'cloud-rain' },
        { time: '18:00', temp: 18, condition: 'Дождь', icon: 'cloud-rain' },
      ],
    });
  });

  it('fills missing values with their defaults and the sample hours', () => {
    const s = summarizeForecast({}, CITY, now);
    expect(s).toMatchObject({
      temp: 20,
      feelsLike: 19,
      humidity: 60,
      windSpeed: 3.2,
      condition: 'Облачно с прояснениями',
    });
    expect(s.hourly).toBe(SAMPLE_WEATHER.hourly);
  });

  it('a missing hour temperature is the current one; all hours past start at the first', () => {
    const s = summarizeForecast(
      {
        utc_offset_seconds: 0,
        current: { temperature_2m: 2 },
        hourly: { time: ['2026-03-01T00:00', '2026-03-01T01:00'], temperature_2m: [null] },
      },
      CITY,
      now,
    );
    expect(s.hourly.map((h) => [h.time, h.temp])).toEqual([
      ['Сейчас', 2],
      ['01:00', 2],
    ]);
  });
});
