import { act, cleanup, fireEvent, render } from '@testing-library/preact';
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { WeatherView } from './WeatherView';
import {
  iconKind,
  loadSavedCity,
  parseForecast,
  parseSearch,
  rainfallText,
  rangeBar,
} from './weatherForecast';

vi.mock('../lib/shell', () => ({
  invoke: vi.fn(() => Promise.resolve(null)),
  listen: vi.fn(() => Promise.resolve(() => {})),
}));

// The computer sits in another time zone than the cities, so the two clocks differ.
const env = (globalThis as unknown as { process: { env: Record<string, string | undefined> } })
  .process.env;
const savedTz = env.TZ;
beforeAll(() => {
  env.TZ = 'America/New_York';
});
afterAll(() => {
  env.TZ = savedTz;
});

/** A recorded forecast answer (trimmed): series from the city's local midnight of today. */
function recordedAnswer(
  offsetSeconds: number | undefined,
  overrides: Record<string, unknown> = {},
) {
  const temps = Array.from({ length: 168 }, (_, i) => i / 2 - 0.4); // index i → round(i/2 - 0.4)
  const codes = Array.from({ length: 168 }, (_, i) => (i % 24 === 23 ? 61 : i % 24 === 0 ? 0 : 2));
  return {
    latitude: 55.75,
    longitude: 37.625,
    generationtime_ms: 0.05,
    ...(offsetSeconds === undefined ? {} : { utc_offset_seconds: offsetSeconds }),
    timezone: 'Europe/Moscow',
    hourly_units: { time: 'iso8601', temperature_2m: '°C', weather_code: 'wmo code' },
    hourly: { time: [], temperature_2m: temps, weather_code: codes },
    daily: {
      time: [],
      weather_code: [0, 61, 71, 3, 95, 45, 80],
      temperature_2m_max: [3.4, 9.5, 9, 12, 0, 5, 7],
      temperature_2m_min: [-5.2, 8.4, 1, 2, -1, -3, 4],
      precipitation_sum: [0, 0.2, 0.25, 1.25, 11, 0.21, null],
    },
    ...overrides,
  };
}

// 5 March 2026 (a Thursday), 19:30 UTC: 22:30 in Moscow (UTC+3), 14:30 in New York.
const NOW = Date.UTC(2026, 2, 5, 19, 30);

describe('forecast answers', () => {
  it('counts the hours from the city’s own clock, with night pictures up to 5:00', () => {
    const { hours } = parseForecast(recordedAnswer(3 * 3600), NOW);
    expect(hours.map((h) => h.label)).toEqual([
      'Сейчас',
      '23:00',
      '0:00',
      '1:00',
      '2:00',
      '3:00',
      '4:00',
      '5:00',
    ]);
    // index 22 onwards; temperature i/2 - 0.4 rounded
    expect(hours.map((h) => h.temp)).toEqual([11, 11, 12, 12, 13, 13, 14, 14]);
    expect(hours.map((h) => h.icon)).toEqual(['cm', 'cr', 'm', 'cm', 'cm', 'cm', 'cm', 'cm']);
  });

  it('for a city east of UTC+5 the columns still start at the city’s hour, not the computer’s', () => {
    // 19:30 UTC is 0:30 on Friday in Yekaterinburg
    const { hours, days } = parseForecast(recordedAnswer(5 * 3600), NOW);
    expect(hours.map((h) => h.label).slice(0, 3)).toEqual(['Сейчас', '1:00', '2:00']);
    expect(hours[0].icon).toBe('m'); // code 0 at midnight
    expect(hours[2].temp).toBe(1); // index 2
    expect(days.map((d) => d.label)).toEqual(['Сегодня', 'Сб', 'Вс', 'Пн', 'Вт', 'Ср', 'Чт']);
  });

  it('without an offset in the answer it falls back to the computer’s clock', () => {
    const { hours, days } = parseForecast(recordedAnswer(undefined), NOW);
    expect(hours[0].temp).toBe(7); // 14:30 in New York: index 14
    expect(hours[1].label).toBe('15:00');
    expect(days[1].label).toBe('Пт');
  });

  it('reads the seven days: pictures by day, rounded lows and highs, rainfall texts', () => {
    const { days } = parseForecast(recordedAnswer(3 * 3600), NOW);
    expect(days).toEqual([
      { label: 'Сегодня', icon: 'cs', low: -5, high: 3, rain: '' },
      { label: 'Пт', icon: 'cr', low: 8, high: 10, rain: '' },
      { label: 'Сб', icon: 'c', low: 1, high: 9, rain: '0,3 мм' },
      { label: 'Вс', icon: 'c', low: 2, high: 12, rain: '1,3 мм' },
      { label: 'Пн', icon: 'cr', low: -1, high: 0, rain: '11 мм' },
      { label: 'Вт', icon: 'c', low: -3, high: 5, rain: '0,2 мм' },
      { label: 'Ср', icon: 'cr', low: 4, high: 7, rain: '' },
    ]);
  });

  it.each([
    ['an empty answer', {}],
    [
      'series that are not lists',
      { hourly: { temperature_2m: 'x' }, daily: 7, utc_offset_seconds: 0 },
    ],
    [
      'series of nulls',
      {
        hourly: { temperature_2m: [null, null], weather_code: [null] },
        daily: { temperature_2m_min: [null] },
      },
    ],
  ])('missing fields take their stand-ins (%s)', (_name, answer) => {
    const { hours, days } = parseForecast(answer, Date.UTC(2026, 2, 5, 12, 0));
    expect(hours.map((h) => h.temp)).toEqual([5, 4, 3, 5, 4, 3, 5, 4]);
    expect(hours.every((h) => h.icon === 'cs' || h.icon === 'm')).toBe(true);
    expect(
      days.every((d) => d.low === 2 && d.high === 10 && d.rain === '' && d.icon === 'cs'),
    ).toBe(true);
  });

  it.each([
    [0, false, 'cs'],
    [0, true, 'm'],
    [2, false, 'c'],
    [3, true, 'cm'],
    [45, false, 'c'],
    [51, true, 'cr'],
    [61, false, 'cr'],
    [67, false, 'cr'],
    [71, false, 'c'],
    [80, false, 'cr'],
    [82, false, 'cr'],
    [85, false, 'c'],
    [95, true, 'cr'],
  ])('code %s (night %s) shows %s', (code, night, kind) =>
    expect(iconKind(code, night)).toBe(kind),
  );

  it.each([
    [0.2, ''],
    [0.25, '0,3 мм'],
    [1.25, '1,3 мм'],
    [7.2, '7,2 мм'],
    [11, '11 мм'],
    [10.96, '11 мм'],
    [0.96, '1 мм'],
  ])('rainfall %s reads "%s"', (rain, text) => expect(rainfallText(rain)).toBe(text));

  it.each([
    [-5, 3, 0, 40],
    [8, 9, 40, 8],
    [10, 40, 50, 100],
    [25, 30, 100, 25],
  ])('a day from %s° to %s° fills from %s %% over %s %%', (low, high, start, width) => {
    expect(rangeBar(low, high)).toEqual({ start, width });
  });

  it('maps search results, joining region and country', () => {
    expect(
      parseSearch({
        results: [
          {
            name: 'Тверь',
            admin1: 'Тверская область',
            country: 'Россия',
            latitude: 56.86,
            longitude: 35.9,
          },
          { name: 'Paris', country: 'Франция', latitude: 48.85, longitude: 2.35 },
          null,
          // Without numeric coordinates the forecast could not be asked for: refused.
          { name: 'Нигде', country: 'Россия' },
          { name: 'Строка', country: 'Россия', latitude: '56.86', longitude: '35.9' },
          { name: 'Полгорода', country: 'Россия', latitude: 56.86 },
        ],
      }),
    ).toEqual([
      { name: 'Тверь', country: 'Тверская область, Россия', lat: 56.86, lon: 35.9 },
      { name: 'Paris', country: 'Франция', lat: 48.85, lon: 2.35 },
    ]);
    expect(parseSearch({ generationtime_ms: 1 })).toEqual([]);
  });
});

describe('the saved city', () => {
  beforeEach(() => localStorage.clear());
  it.each([
    ['nothing stored', {}, { name: 'Москва', lat: 55.75, lon: 37.62 }],
    [
      'only a popular name',
      { brindlecove_city: 'Минск' },
      { name: 'Минск', lat: 53.9, lon: 27.56 },
    ],
    ['an unknown name', { brindlecove_city: 'Париж' }, { name: 'Москва', lat: 55.75, lon: 37.62 }],
    [
      'stored coordinates',
      { brindlecove_city_coords: '{"name":"Тверь","lat":56.86,"lon":35.9,"x":1}' },
      { name: 'Тверь', lat: 56.86, lon: 35.9 },
    ],
    [
      'broken coordinates and a name',
      { brindlecove_city_coords: '{"name":"Тверь","lat":"56"}', brindlecove_city: 'Сочи' },
      { name: 'Сочи', lat: 43.6, lon: 39.73 },
    ],
  ])('%s', (_name, stored, city) => {
    for (const [k, v] of Object.entries(stored)) localStorage.setItem(k, v as string);
    expect(loadSavedCity()).toEqual(city);
  });
});

// ---- the view, with the network replaced ----

interface PendingFetch {
  url: string;
  resolve: (body: unknown, ok?: boolean) => void;
  reject: (err: unknown) => void;
}
let pending: PendingFetch[];

function installFetch() {
  pending = [];
  vi.stubGlobal(
    'fetch',
    vi.fn(
      (url: string) =>
        new Promise((resolve, reject) => {
          pending.push({
            url,
            resolve: (body, ok = true) =>
              resolve({ ok, status: ok ? 200 : 503, json: async () => body }),
            reject,
          });
        }),
    ),
  );
}

const forecasts = () => pending.filter((p) => p.url.includes('/v1/forecast'));
const searches = () => pending.filter((p) => p.url.includes('/v1/search'));

async function settle() {
  await act(async () => {
    for (let i = 0; i < 5; i++) await Promise.resolve();
  });
}

function hourLabels(container: Element) {
  return [...container.querySelectorAll('[data-testid="hour-column"] span:first-child')].map(
    (s) => s.textContent,
  );
}

describe('the weather view', () => {
  beforeEach(() => {
    localStorage.clear();
    installFetch();
  });
  afterEach(() => {
    cleanup();
    vi.unstubAllGlobals();
    vi.useRealTimers();
  });

  it('asks for the shown city’s forecast and replaces the placeholder with the answer', async () => {
    vi.useFakeTimers({ toFake: ['Date'] });
    vi.setSystemTime(NOW);
    const { container, getByText } = render(<WeatherView />);
    expect(hourLabels(container)[1]).toBe('0:00'); // placeholder
    expect(getByText('Ср')).toBeTruthy();
    const [req] = forecasts();
    const url = new URL(req.url);
    expect(url.pathname).toBe('/v1/forecast');
    expect(Object.fromEntries(url.searchParams)).toEqual({
      latitude: '55.75',
      longitude: '37.62',
      hourly: 'temperature_2m,weather_code',
      daily: 'weather_code,temperature_2m_max,temperature_2m_min,precipitation_sum',
      timezone: 'auto',
    });
    req.resolve(recordedAnswer(3 * 3600));
    await settle();
    expect(hourLabels(container)).toEqual([
      'Сейчас',
      '23:00',
      '0:00',
      '1:00',
      '2:00',
      '3:00',
      '4:00',
      '5:00',
    ]);
    expect(container.querySelectorAll('[data-testid="day-row"]')[1].textContent).toContain('Пт');
  });

  it('keeps what is shown on a failed or refused answer', async () => {
    const { container } = render(<WeatherView />);
    forecasts()[0].resolve({ error: true }, false);
    await settle();
    expect(hourLabels(container)[1]).toBe('0:00');
  });

  it('refreshes every 30 minutes and stops when it goes away', async () => {
    vi.useFakeTimers();
    const { unmount } = render(<WeatherView />);
    expect(forecasts()).toHaveLength(1);
    act(() => {
      vi.advanceTimersByTime(1_800_000);
    });
    expect(forecasts()).toHaveLength(2);
    unmount();
    act(() => {
      vi.advanceTimersByTime(3_600_000);
    });
    expect(forecasts()).toHaveLength(2);
  });

  it('drops a late forecast for the city shown before', async () => {
    vi.useFakeTimers({ toFake: ['Date'] });
    vi.setSystemTime(NOW);
    const onSelectCity = vi.fn();
    const { container, getByTitle, getByText } = render(
      <WeatherView onSelectCity={onSelectCity} />,
    );
    fireEvent.click(getByTitle('Выбрать город'));
    fireEvent.click(getByText('Дубай'));
    expect(onSelectCity).toHaveBeenCalledWith({ name: 'Дубай', lat: 25.2, lon: 55.27 });
    expect(forecasts().map((f) => new URL(f.url).searchParams.get('latitude'))).toEqual([
      '55.75',
      '25.2',
    ]);

    forecasts()[1].resolve(recordedAnswer(4 * 3600)); // Dubai: 23:30
    await settle();
    forecasts()[0].resolve(recordedAnswer(3 * 3600)); // Moscow, late
    await settle();
    expect(hourLabels(container)[1]).toBe('0:00');
    expect(hourLabels(container)[2]).toBe('1:00');
    expect(container.textContent).toContain('📍 Дубай');
    expect(JSON.parse(localStorage.getItem('brindlecove_city_coords')!)).toEqual({
      name: 'Дубай',
      lat: 25.2,
      lon: 55.27,
    });
    expect(localStorage.getItem('brindlecove_city')).toBe('Дубай');
  });
});

describe('the city picker', () => {
  beforeEach(() => {
    localStorage.clear();
    installFetch();
  });
  afterEach(() => {
    cleanup();
    vi.unstubAllGlobals();
  });

  function openPicker() {
    const view = render(<WeatherView />);
    fireEvent.click(view.getByTitle('Выбрать город'));
    return view;
  }

  function type(view: ReturnType<typeof render>, text: string) {
    const field = view.getByPlaceholderText('Поиск города...') as HTMLInputElement;
    field.value = text;
    fireEvent.input(field);
  }

  it('lists the nine popular cities with the current one marked, the field focused', () => {
    const view = openPicker();
    const entries = view.getAllByTestId('city-entry');
    expect(entries).toHaveLength(9);
    expect(entries[0].textContent).toContain('✓');
    expect(entries[8].textContent).toBe('ДубайОАЭ›');
    expect(view.getByText('Популярные города')).toBeTruthy();
    expect(document.activeElement).toBe(view.getByPlaceholderText('Поиск города...'));
  });

  it('searches on every change and takes only the answer to the latest text', async () => {
    const view = openPicker();
    type(view, 'Тв');
    type(view, 'Тве');
    expect(searches().map((s) => s.url)).toEqual([
      'https://geocoding-api.open-meteo.com/v1/search?name=%D0%A2%D0%B2&count=6&language=ru&format=json',
      'https://geocoding-api.open-meteo.com/v1/search?name=%D0%A2%D0%B2%D0%B5&count=6&language=ru&format=json',
    ]);
    expect(view.getByText('...')).toBeTruthy();
    searches()[1].resolve({
      results: [
        {
          name: 'Тверь',
          admin1: 'Тверская область',
          country: 'Россия',
          latitude: 56.86,
          longitude: 35.9,
        },
      ],
    });
    await settle();
    searches()[0].resolve({
      results: [{ name: 'Тверская', country: 'Россия', latitude: 1, longitude: 2 }],
    });
    await settle();
    expect(view.getByText('Результаты поиска')).toBeTruthy();
    expect(view.getAllByTestId('city-entry').map((e) => e.textContent)).toEqual([
      'ТверьТверская область, Россия›',
    ]);
    expect(view.queryByText('...')).toBeNull();
  });

  it('clearing the field brings the popular cities back, also when an answer comes later', async () => {
    const view = openPicker();
    type(view, 'Тверь');
    type(view, '');
    searches()[0].resolve({
      results: [{ name: 'Тверь', country: 'Россия', latitude: 56.86, longitude: 35.9 }],
    });
    await settle();
    expect(view.getAllByTestId('city-entry')).toHaveLength(9);
  });

  it('a failed search shows the popular cities; Enter searches again', async () => {
    const view = openPicker();
    type(view, 'Тверь');
    searches()[0].reject(new TypeError('network down'));
    await settle();
    expect(view.getAllByTestId('city-entry')).toHaveLength(9);
    fireEvent.keyDown(view.getByPlaceholderText('Поиск города...'), { key: 'Enter' });
    expect(searches()).toHaveLength(2);
  });

  it('picking a found city keeps its coordinates for the next start; names show as text', async () => {
    const view = openPicker();
    type(view, 'x');
    searches()[0].resolve({
      results: [{ name: '<i>Тверь</i>', country: 'Россия', latitude: 56.86, longitude: 35.9 }],
    });
    await settle();
    fireEvent.click(view.getAllByTestId('city-entry')[0]);
    expect(view.container.querySelector('i')).toBeNull();
    expect(view.container.textContent).toContain('📍 <i>Тверь</i>');
    expect(loadSavedCity()).toEqual({ name: '<i>Тверь</i>', lat: 56.86, lon: 35.9 });
  });
});
