// The weather tab: eight hours and seven days for one chosen city, and the city picker.
import { Cloud, CloudRain, CloudSun, Moon, Search } from 'lucide-preact';
import { useEffect, useRef, useState } from 'preact/hooks';
import type { SavedCity } from '../types';
import {
  CITY_COORDS_KEY,
  CITY_KEY,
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

  useEffect(() => {
    const { lat, lon } = city;
    shownCoords.current = { lat, lon };
    const fetchForecast = async (signal?: AbortSignal) => {
      try {
        const res = await fetch(forecastUrl(lat, lon), signal ? { signal } : undefined);
        if (!res.ok) return;
        const answer = await res.json();
        if (!alive.current || shownCoords.current.lat !== lat || shownCoords.current.lon !== lon) return;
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
  }, [city.lat, city.lon]);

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
      <div style={{ height: '100%', display: 'flex', flexDirection: 'column', gap: '4px', padding: '0 2px' }}>
        <div style={{ display: 'flex', alignItems: 'center', justifyContent: 'space-between' }}>
          <span style={{ fontSize: '12px', fontWeight: 700, letterSpacing: '-0.2px', color: '#FFFFFF' }}>Выбор города</span>
          <button
            type="button"
            title="Закрыть"
            onClick={() => setPickerOpen(false)}
            style={{
              width: '18px',
              height: '18px',
              borderRadius: '50%',
              border: 'none',
              background: 'rgba(255, 255, 255, 0.14)',
              color: '#FFFFFF',
              fontSize: '9px',
              padding: 0,
              cursor: 'pointer',
            }}
          >
            ✕
          </button>
        </div>
        <div
          style={{
            height: '24px',
            flexShrink: 0,
            display: 'flex',
            alignItems: 'center',
            gap: '5px',
            padding: '0 7px',
            background: 'rgba(255, 255, 255, 0.1)',
            borderRadius: '8px',
          }}
        >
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
            style={{ flex: 1, minWidth: 0, background: 'transparent', border: 'none', outline: 'none', color: '#FFFFFF', fontSize: '9.5px', fontFamily: 'inherit' }}
          />
          {search !== '' && (
            <button
              type="button"
              onClick={clearSearch}
              style={{ border: 'none', background: 'transparent', color: 'rgba(255, 255, 255, 0.5)', fontSize: '9px', padding: 0, cursor: 'pointer' }}
            >
              ✕
            </button>
          )}
          {searching && <span style={{ color: '#64D2FF', fontSize: '9.5px' }}>...</span>}
        </div>
        <div
          style={{
            fontSize: '8px',
            fontWeight: 700,
            textTransform: 'uppercase',
            letterSpacing: '0.5px',
            color: 'rgba(255, 255, 255, 0.4)',
          }}
        >
          {results.length > 0 ? 'Результаты поиска' : 'Популярные города'}
        </div>
        <div style={{ maxHeight: '115px', overflowY: 'auto', display: 'flex', flexDirection: 'column', gap: '2px' }}>
          {list.map((entry, i) => {
            const current = entry.name === city.name;
            return (
              <button
                key={`${entry.name}-${i}`}
                type="button"
                data-testid="city-entry"
                onClick={() => choose(entry)}
                style={{
                  width: '100%',
                  flexShrink: 0,
                  display: 'flex',
                  alignItems: 'center',
                  justifyContent: 'space-between',
                  padding: '4px 7px',
                  borderRadius: '7px',
                  textAlign: 'left',
                  cursor: 'pointer',
                  background: current ? 'rgba(100, 210, 255, 0.14)' : 'rgba(255, 255, 255, 0.06)',
                  border: current ? '1px solid rgba(100, 210, 255, 0.35)' : '1px solid transparent',
                }}
              >
                <span style={{ display: 'flex', flexDirection: 'column', minWidth: 0 }}>
                  <span style={{ fontSize: '9.5px', color: current ? '#64D2FF' : '#FFFFFF', fontWeight: current ? 700 : 600 }}>{entry.name}</span>
                  <span style={{ fontSize: '7.5px', color: 'rgba(255, 255, 255, 0.45)' }}>{entry.country}</span>
                </span>
                <span style={{ color: current ? '#64D2FF' : 'rgba(255, 255, 255, 0.25)', fontSize: '10px' }}>{current ? '✓' : '›'}</span>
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
    <div
      style={{
        height: '100%',
        overflowY: 'auto',
        paddingBottom: '4px',
        display: 'flex',
        flexDirection: 'column',
        gap: '4px',
        animation: 'tabSwitch 220ms cubic-bezier(0.16, 1, 0.3, 1)',
      }}
    >
      <div style={{ display: 'flex', gap: '8px', overflowX: 'auto', flexShrink: 0 }}>
        {shownHours.map((h, i) => (
          <div
            key={`h-${i}`}
            data-testid="hour-column"
            style={{ minWidth: '26px', display: 'flex', flexDirection: 'column', alignItems: 'center', gap: '2px' }}
          >
            <span style={{ fontSize: '8px', color: 'rgba(255,255,255,0.6)' }}>{h.label}</span>
            <WeatherIcon kind={h.icon} size={14} />
            <span className="tabular-nums" style={{ fontSize: '10px', fontWeight: 700, color: '#FFFFFF' }}>{`${h.temp}°`}</span>
          </div>
        ))}
      </div>

      <div
        style={{
          background: 'rgba(255,255,255,0.06)',
          borderRadius: '12px',
          padding: '3px 5px',
          display: 'flex',
          flexDirection: 'column',
          gap: '2px',
          flexShrink: 0,
        }}
      >
        {shownDays.map((d, i) => {
          const bar = rangeBar(d.low, d.high);
          return (
            <div key={`d-${i}`} data-testid="day-row" style={{ height: '13px', fontSize: '8.5px', display: 'flex', alignItems: 'center', color: '#FFFFFF' }}>
              <span style={{ width: '40px', fontWeight: d.label === 'Сегодня' ? 800 : 500 }}>{d.label}</span>
              <span style={{ width: '14px', display: 'flex', alignItems: 'center' }}>
                <WeatherIcon kind={d.icon} size={11} />
              </span>
              <span className="tabular-nums" style={{ width: '15px', textAlign: 'right', color: 'rgba(255,255,255,0.7)', fontSize: '8px' }}>{`${d.low}°`}</span>
              <span
                style={{
                  position: 'relative',
                  width: '55px',
                  height: '3px',
                  margin: '0 3px',
                  background: 'rgba(255,255,255,0.12)',
                  borderRadius: '999px',
                  flexShrink: 0,
                }}
              >
                <span
                  data-testid="range-fill"
                  style={{
                    position: 'absolute',
                    top: 0,
                    bottom: 0,
                    left: `${bar.start}%`,
                    width: `${bar.width}%`,
                    borderRadius: '999px',
                    background: 'linear-gradient(90deg, #64D2FF 0%, #30D158 50%, #FFD60A 100%)',
                  }}
                />
              </span>
              <span className="tabular-nums" style={{ width: '15px', textAlign: 'left', fontWeight: 700, color: '#FFFFFF', fontSize: '8px' }}>{`${d.high}°`}</span>
              <span data-testid="day-rain" className="weather-rain">{d.rain}</span>
            </div>
          );
        })}
      </div>

      <div
        style={{
          display: 'flex',
          alignItems: 'center',
          justifyContent: 'space-between',
          borderTop: '1px solid rgba(255,255,255,0.06)',
          paddingTop: '3px',
          flexShrink: 0,
        }}
      >
        <button
          type="button"
          title="Выбрать город"
          onClick={() => setPickerOpen(true)}
          style={{
            borderRadius: '999px',
            background: 'rgba(255,255,255,0.08)',
            border: '1px solid rgba(255,255,255,0.16)',
            color: '#64D2FF',
            fontSize: '7.5px',
            fontWeight: 600,
            padding: '2px 7px',
            cursor: 'pointer',
          }}
        >
          {`📍 ${city.name}`}
        </button>
        <span style={{ fontSize: '7px', color: 'rgba(255,255,255,0.35)' }}>Данные MET Norway</span>
      </div>
    </div>
  );
}
