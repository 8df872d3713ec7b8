import { afterAll, beforeAll, describe, expect, it, vi } from 'vitest';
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

  it.each([
    ['exactly an hour after 14:00 starts at 14:00', Date.UTC(2026, 2, 5, 12, 0), 14, '15:00'],
    ['a millisecond later starts at 15:00', Date.UTC(2026, 2, 5, 12, 0) + 1, 15, '16:00'],
  ])('%s', (_n, at, firstTemp, secondLabel) => {
    const { hourly } = summarizeForecast(answer, CITY, at);
    expect([hourly[0].temp, hourly[1].time]).toEqual([firstTemp, secondLabel]);
  });

  describe('on a computer in another zone (UTC+5)', () => {
    beforeAll(() => {
      vi.stubEnv('TZ', 'Asia/Yekaterinburg');
    });
    afterAll(() => {
      vi.unstubAllEnvs();
    });

    it.each([
      // A city at UTC+0: 12:20 UTC there is 12:20 on its clock.
      ['a city at offset 0 goes by its own clock', 0, 12, '13:00'],
      // Without an offset the times are read on the computer's clock: 12:20 UTC is 17:20 here.
      ['an answer without an offset goes by the computer clock', undefined, 17, '18:00'],
    ])('%s', (_n, offset, firstTemp, secondLabel) => {
      const { hourly } = summarizeForecast(
        { ...answer, utc_offset_seconds: offset },
        CITY,
        Date.UTC(2026, 2, 5, 12, 20),
      );
      expect([hourly[0].temp, hourly[1].time]).toEqual([firstTemp, secondLabel]);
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

  it('a missing hour temperature is the current one, the others rounded; all hours past start at the first', () => {
    const s = summarizeForecast(
      {
        utc_offset_seconds: 0,
        current: { temperature_2m: 7 },
        hourly: {
          time: ['2026-03-01T00:00', '2026-03-01T01:00', '2026-03-01T02:00'],
          temperature_2m: [null, 1.5],
        },
      },
      CITY,
      now,
    );
    expect(s.hourly.map((h) => [h.time, h.temp])).toEqual([
      ['Сейчас', 7],
      ['01:00', 2],
      ['02:00', 7],
    ]);
  });
});
