// The weather tab: eight hours and seven days for one chosen city, and the city picker.
import { Cloud, CloudRain, CloudSun, Moon, Search } from 'lucide-preact';
import { useEffect, useRef, useState } from 'preact/hooks';
import type { SavedCity } from '../types';
import {
  PLACEHOLDER_DAYS,
  PLACEHOLDER_HOURS,
  POPULAR_CITIES,
  WEATHER_REFRESH_MS,
  forecastUrl,
  loadSavedCity,
  parseForecast,
  parseSearch,
  rangeBar,
  searchUrl,
  type CityEntry,
  type DayRow,
  type HourRow,
  type IconKind,
} from './weatherForecast';
import { CITY_COORDS_KEY, CITY_KEY } from '../lib/city';
import { writeJson, writeText } from '../lib/localStore';
import { callSafely } from './viewSupport';

export interface WeatherViewProps {
  onSelectCity?: (city: SavedCity) => unknown;
}

function WeatherIcon({ kind, size }: { kind: IconKind; size: number }) {
  switch (kind) {
    case 'cs':
      return <CloudSun size={size} color="#FFB300" data-kind="cs" />;
    case 'cr':
      return <CloudRain size={size} color="#64D2FF" data-kind="cr" />;
    case 'm':
    case 'cm':
      return <Moon size={size} color="#D1D1D6" data-kind={kind} />;
    default:
      return <Cloud size={size} color="#AEAEB2" data-kind="c" />;
  }
}

export function WeatherView({ onSelectCity }: WeatherViewProps) {
  const [city, setCity] = useState<SavedCity>(loadSavedCity);
  const [pickerOpen, setPickerOpen] = useState(false);
  const [search, setSearch] = useState('');
  const [results, setResults] = useState<CityEntry[]>([]);
  const [searching, setSearching] = useState(false);
  const [hours, setHours] = useState<HourRow[] | null>(null);
  const [days, setDays] = useState<DayRow[] | null>(null);

  // What is shown now: an answer for other coordinates, or for an older search, is dropped.
  const shownCoords = useRef({ lat: city.lat, lon: city.lon });
  const searchSeq = useRef(0);
  const alive = useRef(true);
  const searchField = useRef<HTMLInputElement>(null);

  useEffect(
    () => () => {
      alive.current = false;
    },
    [],
  );

  const { lat, lon } = city;
  useEffect(() => {
    shownCoords.current = { lat, lon };
    const fetchForecast = async (signal?: AbortSignal) => {
      try {
        const res = await fetch(forecastUrl(lat, lon), signal ? { signal } : undefined);
        if (!res.ok) return;
        const answer = await res.json();
        if (!alive.current || shownCoords.current.lat !== lat || shownCoords.current.lon !== lon)
          return;
        const rows = parseForecast(answer, Date.now());
        setHours(rows.hours);
        setDays(rows.days);
      } catch {
        // keeps what is shown
      }
    };
    const first = new AbortController();
    void fetchForecast(first.signal);
    const timer = window.setInterval(() => void fetchForecast(), WEATHER_REFRESH_MS);
    return () => {
      first.abort();
      window.clearInterval(timer);
    };
  }, [lat, lon]);

  useEffect(() => {
    if (pickerOpen) searchField.current?.focus();
  }, [pickerOpen]);

  const runSearch = async (text: string) => {
    const t = text.trim();
    if (!t) return;
    const seq = ++searchSeq.current;
    setSearching(true);
    let found: CityEntry[] = [];
    try {
      const res = await fetch(searchUrl(t));
      found = parseSearch(await res.json());
    } catch {
      found = [];
    }
    if (!alive.current || seq !== searchSeq.current) return;
    setResults(found);
    setSearching(false);
  };

  const clearSearch = () => {
    searchSeq.current += 1;
    setSearch('');
    setResults([]);
    setSearching(false);
  };

  const onSearchInput = (value: string) => {
    setSearch(value);
    if (value.trim() === '') {
      searchSeq.current += 1;
      setResults([]);
      setSearching(false);
    } else void runSearch(value);
  };

  const choose = (entry: SavedCity) => {
    const next: SavedCity = { name: entry.name, lat: entry.lat, lon: entry.lon };
    setCity(next);
    setPickerOpen(false);
    writeText(CITY_KEY, next.name);
    writeJson(CITY_COORDS_KEY, next);
    callSafely(onSelectCity, next);
  };

  if (pickerOpen) {
    const list = results.length > 0 ? results : POPULAR_CITIES;
    return (
      <div className="city-picker">
        <div className="city-picker-head">
          <span className="city-picker-title">Выбор города</span>
          <button
            type="button"
            title="Закрыть"
            onClick={() => setPickerOpen(false)}
            className="city-picker-close"
          >
            ✕
          </button>
        </div>
        <div className="city-search">
          <Search size={11} color="rgba(255, 255, 255, 0.5)" />
          <input
            ref={searchField}
            type="text"
            value={search}
            placeholder="Поиск города..."
            onInput={(e) => onSearchInput((e.currentTarget as HTMLInputElement).value)}
            onKeyDown={(e) => {
              if (e.key === 'Enter') {
                e.preventDefault();
                void runSearch(search);
              }
            }}
            className="city-search-field"
          />
          {search !== '' && (
            <button type="button" onClick={clearSearch} className="city-search-clear">
              ✕
            </button>
          )}
          {searching && <span className="city-searching">...</span>}
        </div>
        <div className="city-list-caption">
          {results.length > 0 ? 'Результаты поиска' : 'Популярные города'}
        </div>
        <div className="city-list">
          {list.map((entry, i) => {
            const current = entry.name === city.name;
            return (
              <button
                key={`${entry.name}-${i}`}
                type="button"
                data-testid="city-entry"
                onClick={() => choose(entry)}
                className="city-entry"
                style={{
                  background: current ? 'rgba(100, 210, 255, 0.14)' : 'rgba(255, 255, 255, 0.06)',
                  border: current ? '1px solid rgba(100, 210, 255, 0.35)' : '1px solid transparent',
                }}
              >
                <span className="city-entry-names">
                  <span
                    className="city-entry-name"
                    style={{
                      color: current ? '#64D2FF' : '#FFFFFF',
                      fontWeight: current ? 700 : 600,
                    }}
                  >
                    {entry.name}
                  </span>
                  <span className="city-entry-country">{entry.country}</span>
                </span>
                <span
                  className="city-entry-mark"
                  style={{ color: current ? '#64D2FF' : 'rgba(255, 255, 255, 0.25)' }}
                >
                  {current ? '✓' : '›'}
                </span>
              </button>
            );
          })}
        </div>
      </div>
    );
  }

  const shownHours = hours ?? PLACEHOLDER_HOURS;
  const shownDays = days ?? PLACEHOLDER_DAYS;

  return (
    <div className="weather">
      <div className="weather-hours">
        {shownHours.map((h, i) => (
          <div key={`h-${i}`} data-testid="hour-column" className="weather-hour">
            <span className="weather-hour-label">{h.label}</span>
            <WeatherIcon kind={h.icon} size={14} />
            <span className="tabular-nums weather-hour-temp">{`${h.temp}°`}</span>
          </div>
        ))}
      </div>

      <div className="weather-days">
        {shownDays.map((d, i) => {
          const bar = rangeBar(d.low, d.high);
          return (
            <div key={`d-${i}`} data-testid="day-row" className="weather-day">
              <span
                className="weather-day-label"
                style={{ fontWeight: d.label === 'Сегодня' ? 800 : 500 }}
              >
                {d.label}
              </span>
              <span className="weather-day-icon">
                <WeatherIcon kind={d.icon} size={11} />
              </span>
              <span className="tabular-nums weather-temp weather-low">{`${d.low}°`}</span>
              <span className="weather-range">
                <span
                  data-testid="range-fill"
                  className="weather-range-fill"
                  style={{ left: `${bar.start}%`, width: `${bar.width}%` }}
                />
              </span>
              <span className="tabular-nums weather-temp weather-high">{`${d.high}°`}</span>
              <span data-testid="day-rain" className="weather-rain">
                {d.rain}
              </span>
            </div>
          );
        })}
      </div>

      <div className="weather-footer">
        <button
          type="button"
          title="Выбрать город"
          onClick={() => setPickerOpen(true)}
          className="weather-city one-line"
        >
          {`📍 ${city.name}`}
        </button>
        <span className="weather-source">Данные MET Norway</span>
      </div>
    </div>
  );
}
