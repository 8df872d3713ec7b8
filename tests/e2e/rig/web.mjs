// What the page's web requests are answered with in the tests (see Page.intercept), and a web
// server of another origin.
import { createServer as createHttpServer } from 'node:http';
import { deflateSync } from 'node:zlib';

/** A JSON answer for intercept. */
export const jsonAnswer = (value, status = 200) => ({ status, headers: { 'Content-Type': 'application/json' }, body: JSON.stringify(value) });

/**
 * A recorded-style answer of the forecast service: hourly series from the city's midnight
 * (`hours` entries) with the temperature i - 20 (plus a fraction) at index i, so that each
 * column tells which hour it shows, and seven days. `offsetSeconds` is the city's offset to UTC.
 */
export function forecastAnswer({ offsetSeconds = 0, hours = 48, code = 0 } = {}) {
  const cityNow = new Date(Date.now() + offsetSeconds * 1000);
  const midnight = Date.UTC(cityNow.getUTCFullYear(), cityNow.getUTCMonth(), cityNow.getUTCDate());
  const iso = (ms) => new Date(ms).toISOString().slice(0, 16);
  return {
    latitude: 55.75,
    longitude: 37.625,
    utc_offset_seconds: offsetSeconds,
    timezone: 'Fixture/Zone',
    current: { temperature_2m: 7.6, relative_humidity_2m: 71, weather_code: code, wind_speed_10m: 4.44 },
    hourly: {
      time: Array.from({ length: hours }, (_, i) => iso(midnight + i * 3600000)),
      temperature_2m: Array.from({ length: hours }, (_, i) => i - 20 + 0.2),
      weather_code: Array.from({ length: hours }, () => code),
    },
    daily: {
      time: Array.from({ length: 7 }, (_, i) => iso(midnight + i * 86400000).slice(0, 10)),
      weather_code: [0, 61, 3, 71, 80, 2, 95],
      temperature_2m_min: [-5.4, 8, 1, 2, 3, 4, 5],
      temperature_2m_max: [3.4, 9, 11, 12, 13, 14, 15],
      precipitation_sum: [0, 0.2, 0.25, 1.25, 11, 21.4, 105.3],
    },
  };
}

/** The hour of the city's clock now, for an offset to UTC in seconds. */
export const cityHour = (offsetSeconds) => new Date(Date.now() + offsetSeconds * 1000).getUTCHours();

const CRC_TABLE = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});
function crc32(buf) {
  let c = 0xffffffff;
  for (const b of buf) c = CRC_TABLE[(c ^ b) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

/** A PNG picture of one colour, `width` × `height`, colour [r, g, b, a]. */
export function solidPng(width, height, [r, g, b, a = 255]) {
  const chunk = (type, data) => {
    const len = Buffer.alloc(4);
    len.writeUInt32BE(data.length);
    const body = Buffer.concat([Buffer.from(type), data]);
    const crc = Buffer.alloc(4);
    crc.writeUInt32BE(crc32(body));
    return Buffer.concat([len, body, crc]);
  };
  const ihdr = Buffer.alloc(13);
  ihdr.writeUInt32BE(width, 0);
  ihdr.writeUInt32BE(height, 4);
  ihdr[8] = 8; // bit depth
  ihdr[9] = 6; // RGBA
  const row = Buffer.concat([Buffer.from([0]), Buffer.from(Array(width).fill([r, g, b, a]).flat())]);
  const raw = Buffer.concat(Array(height).fill(row));
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk('IHDR', ihdr),
    chunk('IDAT', deflateSync(raw)),
    chunk('IEND', Buffer.alloc(0)),
  ]);
}

/** A web server of another origin: answers every request with a small page and counts them. */
export async function startOutsideServer() {
  let requests = 0;
  const server = createHttpServer((req, res) => {
    requests += 1;
    res.setHeader('content-type', 'text/html');
    res.end('<!doctype html><title>outside</title><p>outside</p>');
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return { origin: `http://127.0.0.1:${server.address().port}`, requests: () => requests, close: () => server.close() };
}
