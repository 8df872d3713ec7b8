// The weather tab in the running program, with the forecast and geocoding services answered
// from fixtures through request interception: the forecast is drawn at the city's own clock,
// the city search keeps only the latest answer and shows it as text, and a chosen city is kept.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startWidget } from './rig/program.mjs';
import { sleep, waitFor } from './rig/wait.mjs';
import { cityHour, forecastAnswer, jsonAnswer } from './rig/web.mjs';

// The cities' clock runs five hours ahead of the computer's, whatever zone the machine has.
const machineOffset = -new Date().getTimezoneOffset() * 60;
const OFFSET = ((machineOffset + 5 * 3600 + 12 * 3600) % (24 * 3600)) - 12 * 3600;
const MARKUP = '<img src=x onerror=__markup=1>';
const WEEKDAYS = ['Вс', 'Пн', 'Вт', 'Ср', 'Чт', 'Пт', 'Сб'];

// Each city's fixture shifts its temperatures, so that the columns tell whose forecast they show.
const SHIFT = { '55.75': 0, '41.69': 100, '53.9': 200, '43.24': 300 };
let forecastDelay = {};

function forecast(url) {
  const lat = new URL(url).searchParams.get('latitude');
  if (!(lat in SHIFT)) return null;
  const answer = forecastAnswer({ offsetSeconds: OFFSET });
  answer.hourly.temperature_2m = answer.hourly.temperature_2m.map((t) => t + SHIFT[lat]);
  const delay = forecastDelay[lat] ?? 0;
  return sleep(delay).then(() => jsonAnswer(answer));
}

const TBILISI = { name: 'Тбилиси', admin1: 'Тбилиси', country: 'Грузия', latitude: 41.69, longitude: 44.83 };
function search(url) {
  const name = new URL(url).searchParams.get('name');
  if (name === 'Тб') return sleep(1500).then(() => jsonAnswer({ results: [{ name: 'Старый ответ', country: 'Нигде', latitude: 1, longitude: 1 }] }));
  if (name === 'Тбил') return jsonAnswer({ results: [TBILISI, { name: MARKUP, admin1: '', country: '<b>Страна</b>', latitude: 2, longitude: 2 }] });
  return jsonAnswer({ results: [] });
}

let program;
const routes = [
  [/^https:\/\/api\.open-meteo\.com\/v1\/forecast\?/, forecast],
  [/^https:\/\/geocoding-api\.open-meteo\.com\/v1\/search\?/, search],
];

const columns = () =>
  program.evaluate(`[...document.querySelectorAll('[data-testid="hour-column"]')].map((c) => c.innerText.replace(/\\s+/g, ' ').trim())`);
const dayRows = () =>
  program.evaluate(`[...document.querySelectorAll('[data-testid="day-row"]')].map((c) => c.innerText.replace(/\\s+/g, ' ').trim())`);
const expectedColumns = (shift) => {
  const h = cityHour(OFFSET);
  return Array.from({ length: 8 }, (_, e) => `${e === 0 ? 'Сейчас' : `${(h + e) % 24}:00`} ${h + e - 20 + shift}°`);
};
/** The columns show the forecast of the city with `shift`, at the city's clock (either side of an hour's turn). */
async function showsForecastOf(shift, what) {
  let last;
  await waitFor(
    async () => {
      const before = JSON.stringify(expectedColumns(shift));
      last = await columns();
      return JSON.stringify(last) === before || JSON.stringify(last) === JSON.stringify(expectedColumns(shift));
    },
    { what: () => `${what}: ${JSON.stringify(expectedColumns(shift))}, shown ${JSON.stringify(last)}` },
  );
}
const viewRequests = () => program.requests.filter((r) => r.url.includes('/v1/forecast?') && r.url.includes('daily='));
const pickerEntries = () =>
  program.evaluate(`[...document.querySelectorAll('[data-testid="city-entry"]')].map((b) => b.innerText.replace(/\\s+/g, ' ').trim())`);

/** Clicks the picker's entry of a city by its name. */
async function chooseCity(name) {
  const at = await waitFor(
    () =>
      program.evaluate(`(() => {
        const b = [...document.querySelectorAll('[data-testid="city-entry"]')].find((e) => e.querySelector('span span')?.textContent === ${JSON.stringify(name)});
        if (!b) return null;
        b.scrollIntoView({ block: 'nearest' });
        const r = b.getBoundingClientRect();
        return { x: r.left + r.width / 2, y: r.top + r.height / 2 };
      })()`),
    { what: `the entry of ${name}` },
  );
  await program.clickAt(at.x, at.y);
}

before(async () => {
  program = await startWidget({ routes });
});
after(async () => program?.stop());

test('the forecast is drawn from the service\'s answer at the city\'s own clock', async () => {
  await program.openTab('weather');
  await showsForecastOf(0, 'Moscow\'s forecast');
  const query = new URL(viewRequests().at(-1).url).searchParams;
  assert.deepEqual(Object.fromEntries(query), {
    latitude: '55.75',
    longitude: '37.62',
    hourly: 'temperature_2m,weather_code',
    daily: 'weather_code,temperature_2m_max,temperature_2m_min,precipitation_sum',
    timezone: 'auto',
  });
  const weekday = new Date(Date.now() + OFFSET * 1000).getUTCDay();
  const day = (e) => (e === 0 ? 'Сегодня' : WEEKDAYS[(weekday + e) % 7]);
  assert.deepEqual(await dayRows(), [
    `${day(0)} -5° 3°`,
    `${day(1)} 8° 9°`,
    `${day(2)} 1° 11° 0,3 мм`,
    `${day(3)} 2° 12° 1,3 мм`,
    `${day(4)} 3° 13° 11 мм`,
    `${day(5)} 4° 14° 21,4 мм`,
    `${day(6)} 5° 15° 105,3 мм`,
  ]);
  // Each rainfall text stays on one line inside its column, over no other row.
  const rains = await program.evaluate(`[...document.querySelectorAll('[data-testid="day-rain"]')].map((r) => {
    const row = r.closest('[data-testid="day-row"]').getBoundingClientRect();
    const box = r.getBoundingClientRect();
    return { text: r.textContent, fits: r.scrollWidth <= r.clientWidth && box.top >= row.top && box.bottom <= row.bottom };
  }).filter((r) => r.text !== '')`);
  assert.deepEqual(rains.filter((r) => !r.fits), [], JSON.stringify(rains));
  // Pictures: by day for the days; for the hours, night ones before 6:00 and from 22:00 on the city's clock.
  const kinds = (selector) => program.evaluate(`[...document.querySelectorAll('${selector} svg')].map((i) => i.dataset.kind)`);
  assert.deepEqual(await kinds('[data-testid="day-row"]'), ['cs', 'cr', 'c', 'c', 'cr', 'c', 'cr']);
  const hourKinds = await kinds('[data-testid="hour-column"]');
  const night = (h) => (h % 24 < 6 || h % 24 >= 22 ? 'm' : 'cs');
  const h = cityHour(OFFSET);
  assert.ok(
    [h, h - 1].some((start) => JSON.stringify(hourKinds) === JSON.stringify(Array.from({ length: 8 }, (_, e) => night(start + e)))),
    JSON.stringify(hourKinds),
  );
  // Low −5 and high 3 fill 40 % from the left end; low 8 and high 9 the least width, 8 %.
  const fills = await program.evaluate(
    `[...document.querySelectorAll('[data-testid="range-fill"]')].slice(0, 2).map((f) => [f.style.left, f.style.width])`,
  );
  assert.deepEqual(fills, [['0%', '40%'], ['40%', '8%']]);
  assert.ok(await program.evaluate(`document.body.innerText.includes('📍 Москва')`));
  await program.screenshot('webui-weather-forecast');
});

test('the city search asks for each typed text and shows only the latest answer, as text', async () => {
  await program.click('button[title="Выбрать город"]');
  // The caption is drawn in capitals.
  await program.waitForText('ПОПУЛЯРНЫЕ ГОРОДА');
  const popular = await pickerEntries();
  assert.equal(popular.length, 9);
  assert.equal(popular[0], 'Москва Россия ✓');
  assert.equal(popular[6], 'Минск Беларусь ›');
  // The field has the focus; every letter is a search of the whole text so far.
  for (const letter of 'Тбил') {
    await program.typeText(letter);
    await sleep(60);
  }
  await program.waitForText('РЕЗУЛЬТАТЫ ПОИСКА');
  await waitFor(async () => (await pickerEntries()).length === 2, { what: 'two results' });
  const searched = program.requests
    .filter((r) => r.url.startsWith('https://geocoding-api.open-meteo.com/v1/search?'))
    .map((r) => Object.fromEntries(new URL(r.url).searchParams));
  assert.deepEqual(searched.map((q) => q.name), ['Т', 'Тб', 'Тби', 'Тбил']);
  assert.deepEqual(searched[0], { name: 'Т', count: '6', language: 'ru', format: 'json' });
  // The slow answer to an earlier text comes in last and is not taken.
  await sleep(1800);
  assert.deepEqual(await pickerEntries(), ['Тбилиси Тбилиси, Грузия ›', `${MARKUP} <b>Страна</b> ›`]);
  assert.equal(await program.evaluate(`window.__markup === undefined && !document.querySelector('[data-testid="city-entry"] img, [data-testid="city-entry"] b')`), true);
  await program.screenshot('webui-weather-search');
});

test('a city chosen from the results is fetched, kept in local storage and shown again on the next start', async () => {
  await chooseCity('Тбилиси');
  await program.waitForText('📍 Тбилиси');
  await showsForecastOf(100, 'Tbilisi\'s forecast');
  assert.equal(await program.evaluate(`localStorage.getItem('brindlecove_city')`), 'Тбилиси');
  assert.deepEqual(JSON.parse(await program.evaluate(`localStorage.getItem('brindlecove_city_coords')`)), {
    name: 'Тбилиси',
    lat: 41.69,
    lon: 44.83,
  });
  // The root component follows the chosen city with its own request.
  await waitFor(() => program.requests.some((r) => r.url.includes('current=') && r.url.includes('latitude=41.69&longitude=44.83')), {
    what: 'the root component\'s request for the new city',
  });
  await program.reload();
  await waitFor(() => program.evaluate(`document.body.innerText.includes('📍 Тбилиси')`), { what: 'Tbilisi after the reload' });
  await showsForecastOf(100, 'Tbilisi\'s forecast after the reload');
});

test('a forecast that arrives after another city was chosen does not replace the new city\'s', async () => {
  forecastDelay = { '53.9': 1500 };
  await program.click('button[title="Выбрать город"]');
  await chooseCity('Минск');
  await program.waitForText('📍 Минск');
  await program.click('button[title="Выбрать город"]');
  await chooseCity('Алматы');
  await program.waitForText('📍 Алматы');
  await showsForecastOf(300, 'Almaty\'s forecast');
  // Minsk's answer has come meanwhile; Almaty's stays.
  await sleep(2000);
  assert.ok(viewRequests().some((r) => r.url.includes('latitude=53.9&')));
  await showsForecastOf(300, 'Almaty\'s forecast still');
  assert.deepEqual(program.requests.filter((r) => !r.answered), []);
});
