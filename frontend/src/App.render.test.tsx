import { act, cleanup, render } from '@testing-library/preact';
import { afterEach, beforeAll, beforeEach, expect, it, vi } from 'vitest';
import { App } from './App';
import { fake } from './test/fakeShell';
import { freshPage } from './test/fixtures';
import { preloadViews } from './views/WidgetShell';

vi.mock('./lib/shell', async () => (await import('./test/fakeShell')).shellModule);
vi.mock('./lib/beep', () => ({ playBeep: () => {} }));

beforeAll(() => preloadViews());

beforeEach(() => {
  freshPage();
  vi.stubGlobal(
    'fetch',
    vi.fn(() => Promise.reject(new Error('offline'))),
  );
  window.history.replaceState(null, '', '/');
});
afterEach(() => {
  cleanup();
  vi.unstubAllGlobals();
});

it('drives the real widget shell: the tab bar, and a tab change kept for the next start', async () => {
  const r = render(<App />);
  for (let round = 0; round < 3; round++) {
    await act(async () => {
      for (let i = 0; i < 30; i++) await Promise.resolve();
    });
  }
  const weather = r.getByTitle('Погода');
  await act(async () => weather.click());
  expect(localStorage.getItem('brindlecove_tab')).toBe('weather');
  expect(fake.callsOf('set_widget_collapsed')).not.toHaveLength(0);
});

async function settle() {
  for (let round = 0; round < 3; round++) {
    await act(async () => {
      for (let i = 0; i < 30; i++) await Promise.resolve();
    });
  }
}

it.each([
  ['the store file', false],
  ['its local-storage mirror', true],
])(
  'a null notification in %s leaves the tab bar and the list working',
  async (_name, fromMirror) => {
    const kept = {
      id: 'n-1',
      source: 'Corvexa',
      title: 'Уцелевшая',
      body: 'текст',
      createdAt: Date.now(),
      level: 'info',
      read: false,
    };
    if (fromMirror) {
      fake.storeFails = true;
      localStorage.setItem('corvex_notifications_v3', JSON.stringify([null, kept]));
    } else fake.file('notifications.json').set('notifications', [null, kept]);
    const r = render(<App />);
    await settle();
    // The render test asserts on what is drawn: a render that throws draws nothing.
    const bell = r.getByTitle('Уведомления');
    await act(async () => bell.click());
    expect(r.container.textContent).toContain('Уцелевшая');
    await act(async () => r.getByTitle('Погода').click());
    expect(r.container.textContent).toContain('📍 Москва');
  },
);
