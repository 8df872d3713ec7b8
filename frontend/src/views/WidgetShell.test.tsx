import { act, cleanup, fireEvent, render } from '@testing-library/preact';
import { afterEach, beforeAll, beforeEach, describe, expect, it, onTestFinished, vi } from 'vitest';
import { resetFocusTimer, useFocusTimerStore } from '../stores/useFocusTimerStore';
import { EMPTY_MEDIA, useMediaStore } from '../stores/useMediaStore';
import { useNotificationStore } from '../stores/useNotificationStore';
import { fake } from '../test/fakeShell';
import { freshPage } from '../test/fixtures';
import { withPageSheet } from '../test/pageSheet';
import type { MediaInfo, NotificationEntry, TabId, WidgetShellProps } from '../types';
import { TabBar } from './TabBar';
import { WidgetShell, preloadViews } from './WidgetShell';

vi.mock('../lib/shell', async () => (await import('../test/fakeShell')).shellModule);

function shellProps(fields: Partial<WidgetShellProps> = {}): WidgetShellProps {
  return {
    activeTab: 'home',
    onTabChange: vi.fn(),
    isPinned: false,
    onTogglePin: () => {},
    ...fields,
  };
}

/** The media store as the native side would fill it. */
function playing(fields: Partial<MediaInfo> = {}) {
  useMediaStore.setState({
    media: { ...EMPTY_MEDIA, title: 'Song', artist: 'Band', sourceApp: 'mpv', ...fields },
  });
}

const commands = (name: string) => fake.callsOf(name).map((c) => c.args);

function scaleEvent(detail?: unknown) {
  act(() => {
    window.dispatchEvent(
      new CustomEvent('brindlecove_scale_update', detail === undefined ? {} : { detail }),
    );
  });
}

// The tabs' code, fetched by the page after its first paint, is here at hand from the start.
beforeAll(() => preloadViews());

beforeEach(() => {
  freshPage();
  resetFocusTimer();
  vi.useFakeTimers();
  vi.stubGlobal(
    'fetch',
    vi.fn(() => new Promise(() => {})),
  );
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
  vi.unstubAllGlobals();
});

describe('the square', () => {
  it.each([
    [null, 100, 274, 36],
    ['75', 75, 206, 27],
    ['125', 125, 343, 45],
    ['110', 110, 301, 40],
  ])(
    'stored scale %s: %s %% gives side %s and radius %s, announced once at creation',
    (stored, pct, side, radius) => {
      if (stored !== null) localStorage.setItem('brindlecove_scale', stored);
      const { getByTestId, rerender } = render(<WidgetShell {...shellProps()} />);
      const square = getByTestId('widget-shell');
      expect(square.style.width).toBe(`${side}px`);
      expect(square.style.height).toBe(`${side}px`);
      expect(square.style.borderRadius).toBe(`${radius}px`);
      rerender(<WidgetShell {...shellProps({ activeTab: 'shelf' })} />);
      expect(commands('set_widget_collapsed')).toEqual([{ collapsed: false, scalePercent: pct }]);
    },
  );

  it('the drag strip is the window handle; its button and the tab bar are not', () => {
    const { getByTestId, getByTitle } = render(<WidgetShell {...shellProps()} />);
    expect(getByTestId('drag-strip').getAttribute('data-shell-drag-region')).toBe('true');
    expect(getByTitle('Свернуть').getAttribute('data-shell-drag-region')).toBe('false');
    expect(
      getByTitle('Главная')
        .closest('[data-shell-drag-region]')!
        .getAttribute('data-shell-drag-region'),
    ).toBe('false');
  });
});

describe('collapse and expand', () => {
  it('shrinks, asks for the pill after 240 ms, and on a click asks for the square and grows back', () => {
    const { getByTestId, getByTitle, queryByTestId } = render(<WidgetShell {...shellProps()} />);
    fireEvent.click(getByTitle('Свернуть'));
    expect(getByTestId('widget-shell').dataset.collapse).toBe('collapsing');
    expect(getByTestId('widget-shell').style.transform).toBe('scale(0.12)');
    fireEvent.click(getByTitle('Свернуть')); // ignored mid-way
    act(() => {
      vi.advanceTimersByTime(239);
    });
    expect(commands('set_widget_collapsed')).toHaveLength(1);
    act(() => {
      vi.advanceTimersByTime(1);
    });
    expect(commands('set_widget_collapsed')).toEqual([
      { collapsed: false, scalePercent: 100 },
      { collapsed: true, scalePercent: 100 },
    ]);
    expect(queryByTestId('widget-shell')).toBeNull();
    const pill = getByTestId('widget-pill');
    expect(pill.getAttribute('title')).toBe('Развернуть Corvexa');

    fireEvent.click(pill);
    expect(commands('set_widget_collapsed')[2]).toEqual({ collapsed: false, scalePercent: 100 });
    expect(getByTestId('widget-shell').dataset.collapse).toBe('expanding');
    expect(getByTestId('widget-shell').style.animation).toContain('watchExpand 300ms');
    act(() => {
      vi.advanceTimersByTime(300);
    });
    expect(getByTestId('widget-shell').dataset.collapse).toBe('expanded');
    expect(commands('set_widget_collapsed')).toHaveLength(3);
  });

  it('a refused command still ends in the pill', () => {
    fake.on('set_widget_collapsed', () => {
      throw 'no window';
    });
    const { getByTitle, getByTestId } = render(<WidgetShell {...shellProps()} />);
    fireEvent.click(getByTitle('Свернуть'));
    act(() => {
      vi.advanceTimersByTime(240);
    });
    expect(getByTestId('widget-pill')).toBeTruthy();
  });

  it('views lose their state while collapsed and come back fresh', () => {
    const { getByTitle, getByTestId, getByText, queryByText } = render(
      <WidgetShell {...shellProps({ activeTab: 'reminders' })} />,
    );
    fireEvent.click(getByText('Таймер', { selector: 'button:not([title])' }));
    expect(queryByText('Изменить')).not.toBeNull();
    fireEvent.click(getByTitle('Свернуть'));
    act(() => {
      vi.advanceTimersByTime(240);
    });
    fireEvent.click(getByTestId('widget-pill'));
    expect(queryByText('Изменить')).toBeNull(); // back on the notes sub-tab
  });
});

describe('scale', () => {
  it('while expanded each scale event resizes the square and the window', () => {
    const { getByTestId } = render(<WidgetShell {...shellProps()} />);
    scaleEvent(105);
    scaleEvent(110);
    expect(getByTestId('widget-shell').style.width).toBe('301px');
    expect(commands('update_widget_scale')).toEqual([{ scalePercent: 105 }, { scalePercent: 110 }]);
  });

  it.each([[0], [undefined]])('an event carrying %s counts as 100', (detail) => {
    localStorage.setItem('brindlecove_scale', '75');
    const { getByTestId } = render(<WidgetShell {...shellProps()} />);
    scaleEvent(detail);
    expect(getByTestId('widget-shell').style.width).toBe('274px');
    expect(commands('update_widget_scale')).toEqual([{ scalePercent: 100 }]);
  });

  it('while collapsed no window size changes; the expansion carries the new scale', () => {
    const { getByTitle, getByTestId } = render(<WidgetShell {...shellProps()} />);
    fireEvent.click(getByTitle('Свернуть'));
    scaleEvent(120); // collapsing
    act(() => {
      vi.advanceTimersByTime(240);
    });
    expect(commands('set_widget_collapsed')[1]).toEqual({ collapsed: true, scalePercent: 120 });
    scaleEvent(125); // collapsed
    expect(commands('update_widget_scale')).toEqual([]);
    fireEvent.click(getByTestId('widget-pill'));
    expect(commands('set_widget_collapsed')[2]).toEqual({ collapsed: false, scalePercent: 125 });
    expect(getByTestId('widget-shell').style.width).toBe('343px');
  });
});

describe('tabs', () => {
  function shell(tab: TabId, fields: Partial<WidgetShellProps> = {}) {
    const props = shellProps({ activeTab: tab, ...fields });
    const view = render(<WidgetShell {...props} />);
    return { ...view, props, content: () => view.getByTestId('widget-content') };
  }

  it('every tab change rebuilds the content and slides it in from the side it comes from', () => {
    const { rerender, content, props } = shell('home');
    const first = content();
    expect(first.style.animation).toContain('sL 320ms');
    rerender(<WidgetShell {...props} activeTab="today" />);
    expect(content()).not.toBe(first);
    expect(content().style.animation).toContain('sR 320ms'); // index −1 < 0
    // From one alias to another: −1 ≥ −1.
    rerender(<WidgetShell {...props} activeTab="chat" />);
    expect(content().style.animation).toContain('sL 320ms');
    rerender(<WidgetShell {...props} activeTab="home" />);
    expect(content().style.animation).toContain('sL 320ms');
    rerender(<WidgetShell {...props} activeTab="shelf" />);
    rerender(<WidgetShell {...props} activeTab="home" />);
    expect(content().style.animation).toContain('sR 320ms');
  });

  it.each([
    ['home', 'Полка быстрого доступа', false],
    ['shelf', 'Полка быстрого доступа', true],
    ['weather', 'Данные MET Norway', true],
    ['ai', 'Настройки виджета', true],
    ['chat', 'Настройки виджета', true],
    ['notifications', 'Нет уведомлений', true],
    ['focus', 'Заметки', true],
    ['player', 'Нет трека', true],
  ] as Array<[TabId, string, boolean]>)('%s shows its view', (tab, text, shown) => {
    const { content } = shell(tab);
    expect(content().textContent!.includes(text)).toBe(shown);
  });

  it('the home view gets the do-not-disturb button; automation lights home but shows nothing', () => {
    act(() => useNotificationStore.setState({ dnd: true, hydrated: true }));
    const home = shell('today');
    const dnd = home.getByTitle('Режим «Не беспокоить» активен');
    expect(dnd.style.background).toMatch(/af52de|175, 82, 222/i);
    fireEvent.click(dnd);
    expect(useNotificationStore.getState().dnd).toBe(false);
    expect(home.getByTitle('Включить «Не беспокоить»')).toBeTruthy();
    cleanup();
    const auto = shell('automation');
    expect(auto.content().childNodes).toHaveLength(0);
    expect(auto.queryByTitle('Включить «Не беспокоить»')).toBeNull();
    expect(auto.getByTitle('Главная').getAttribute('aria-pressed')).toBe('true');
  });

  it('the player tab lays the blurred cover behind everything, or a gradient without one', () => {
    onTestFinished(withPageSheet());
    playing({ thumbnail: 'data:image/png;base64,QQ' });
    const withCover = shell('player');
    const layer = withCover.getByTestId('player-background');
    expect(layer.querySelector('img')!.getAttribute('src')).toBe('data:image/png;base64,QQ');
    expect(getComputedStyle(layer.querySelector('img')!).filter).toBe(
      'blur(30px) saturate(1.6) brightness(0.42)',
    );
    expect(getComputedStyle(layer).pointerEvents).toBe('none');
    cleanup();
    playing();
    const plain = shell('player');
    // (the test DOM cannot read gradients back; the layer is there without a picture)
    expect(plain.getByTestId('player-background').querySelector('img')).toBeNull();
    cleanup();
    expect(shell('home').queryByTestId('player-background')).toBeNull();
  });
});

describe('swipes', () => {
  function swipeShell(tab: TabId) {
    const onTabChange = vi.fn();
    const view = render(<WidgetShell {...shellProps({ activeTab: tab, onTabChange })} />);
    return { ...view, onTabChange, content: view.getByTestId('widget-content') };
  }
  const mouse = (el: Element, from: number, to: number, target: Element = el) => {
    fireEvent.mouseDown(target, { clientX: from });
    fireEvent.mouseUp(el, { clientX: to });
  };
  const touch = (el: Element, from: number, to: number, target: Element = el) => {
    fireEvent.touchStart(target, { touches: [{ clientX: from }] });
    fireEvent.touchEnd(el, { changedTouches: [{ clientX: to }] });
  };

  it.each([
    ['home', -41, 'shelf'],
    ['home', 41, null],
    ['home', -40, null],
    ['shelf', 60, 'home'],
    ['ai', -60, null],
    ['weather', -60, 'ai'],
    ['automation', -60, 'home'],
    ['automation', 60, null],
  ] as Array<[TabId, number, TabId | null]>)(
    'a mouse swipe of %s px on %s goes to %s',
    (tab, dx, expected) => {
      const { content, onTabChange } = swipeShell(tab);
      mouse(content, 150, 150 + dx);
      expect(onTabChange.mock.calls).toEqual(expected ? [[expected]] : []);
    },
  );

  it('touch swipes need more than 35 px', () => {
    const { content, onTabChange } = swipeShell('shelf');
    touch(content, 100, 65);
    expect(onTabChange).not.toHaveBeenCalled();
    touch(content, 100, 64);
    expect(onTabChange).toHaveBeenCalledWith('player');
  });

  it('never starts on a control or the player’s bars', () => {
    const { content, onTabChange, getByLabelText, unmount } = swipeShell('player');
    mouse(content, 200, 100, getByLabelText('Позиция'));
    touch(content, 200, 100, getByLabelText('Громкость'));
    mouse(content, 200, 100, getByLabelText('Громкость'));
    mouse(
      content,
      200,
      100,
      content.querySelector('button')!.querySelector('svg') ?? content.querySelector('button')!,
    );
    expect(onTabChange).not.toHaveBeenCalled();
    unmount();
    const settings = swipeShell('ai');
    mouse(settings.content, 200, 100, settings.getByLabelText('Размер виджета'));
    expect(settings.onTabChange).not.toHaveBeenCalled();
  });
});

describe('the tab bar', () => {
  function unread(n: number): NotificationEntry[] {
    return Array.from({ length: n }, (_, i) => ({
      id: `n${i}`,
      source: 's',
      title: 't',
      body: 'b',
      createdAt: 0,
      level: 'info',
      read: false,
    }));
  }

  it.each([
    [75, 20, 10.5],
    [100, 26, 13],
    [125, 32, 16],
  ])('at %s %% the buttons are %s px with %s px icons', (scale, side, icon) => {
    const { getByTitle } = render(<TabBar activeTab="home" onTabChange={() => {}} scale={scale} />);
    expect(getByTitle('Погода').style.width).toBe(`${side}px`);
    expect(getByTitle('Погода').querySelector('svg')!.getAttribute('width')).toBe(String(icon));
  });

  it('lists the seven tabs in order and reports every click, the lit one too, without bubbling', () => {
    const onTabChange = vi.fn();
    const outer = vi.fn();
    const { getAllByRole, getByTitle } = render(
      <div onClick={outer}>
        <TabBar activeTab="focus" onTabChange={onTabChange} />
      </div>,
    );
    expect(getAllByRole('button').map((b) => b.getAttribute('title'))).toEqual([
      'Главная',
      'Загрузки',
      'Плеер',
      'Таймер',
      'Уведомления',
      'Погода',
      'Настройки',
    ]);
    expect(getByTitle('Таймер').getAttribute('aria-pressed')).toBe('true');
    fireEvent.click(getByTitle('Таймер'));
    fireEvent.click(getByTitle('Плеер'));
    expect(onTabChange.mock.calls).toEqual([['reminders'], ['player']]);
    expect(outer).not.toHaveBeenCalled();
  });

  it.each([
    ['today', 'Главная'],
    ['automation', 'Главная'],
    ['chat', 'Настройки'],
    ['focus', 'Таймер'],
    ['weather', 'Погода'],
  ] as Array<[TabId, string]>)('%s lights only the button %s', (tab, title) => {
    const { getAllByRole } = render(<TabBar activeTab={tab} onTabChange={() => {}} />);
    const lit = getAllByRole('button').filter((b) => b.getAttribute('aria-pressed') === 'true');
    expect(lit.map((b) => b.getAttribute('title'))).toEqual([title]);
  });

  it.each([
    [3, false, 'home', '3'],
    [9, false, 'home', '9'],
    [10, false, 'home', '9+'],
    [12, true, 'home', null],
    [4, false, 'notifications', null],
  ] as Array<[number, boolean, TabId, string | null]>)(
    '%s unread (dnd %s) on %s: badge %s',
    (n, dnd, tab, badge) => {
      useNotificationStore.setState({
        notifications: [...unread(n), { ...unread(1)[0], id: 'r', read: true }],
        dnd,
      });
      const { queryByTestId } = render(<TabBar activeTab={tab} onTabChange={() => {}} />);
      expect(queryByTestId('tab-count')?.textContent ?? null).toBe(badge);
    },
  );

  it('dots for music and the running timer, hidden on their own tab', () => {
    const { getByTitle, rerender } = render(
      <TabBar activeTab="home" onTabChange={() => {}} isPlayingMusic hasActiveTimer />,
    );
    expect(getByTitle('Плеер').querySelector('[data-testid="tab-dot"]')).not.toBeNull();
    expect(getByTitle('Таймер').querySelector('[data-testid="tab-dot"]')).not.toBeNull();
    rerender(<TabBar activeTab="player" onTabChange={() => {}} isPlayingMusic hasActiveTimer />);
    expect(getByTitle('Плеер').querySelector('[data-testid="tab-dot"]')).toBeNull();
    expect(getByTitle('Таймер').querySelector('[data-testid="tab-dot"]')).not.toBeNull();
  });

  it('the shell passes the music and timer state to the bar', () => {
    playing({ status: 'playing' });
    useFocusTimerStore.setState({ isTimerRunning: true });
    const { getByTitle } = render(<WidgetShell {...shellProps()} />);
    expect(getByTitle('Плеер').querySelector('[data-testid="tab-dot"]')).not.toBeNull();
    expect(getByTitle('Таймер').querySelector('[data-testid="tab-dot"]')).not.toBeNull();
  });
});
