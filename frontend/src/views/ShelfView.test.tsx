import { act, cleanup, fireEvent, render } from '@testing-library/preact';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { onDragDropEvent, type DragDropEvent } from '../lib/shell';
import type { ShelfItem } from '../types';
import { ATTACK_SHARK_ICON, HAPP_ICON, tilePicture } from './shelfPictures';
import { ShelfView, itemFromDroppedPath } from './ShelfView';

vi.mock('../lib/shell', () => ({
  invoke: vi.fn(() => Promise.resolve(null)),
  listen: vi.fn(() => Promise.resolve(() => {})),
  onDragDropEvent: vi.fn(),
}));

const dragMock = vi.mocked(onDragDropEvent);
let dragHandler: ((e: DragDropEvent) => void) | null;
let unlisten: ReturnType<typeof vi.fn>;

function stored(): ShelfItem[] {
  return JSON.parse(localStorage.getItem('corvexa_shelf_v5') ?? 'null');
}

function item(fields: Partial<ShelfItem>): ShelfItem {
  return { id: 'shelf-1-1', name: '', type: 'file', path: '', icon: '', addedAt: 1, ...fields };
}

beforeEach(() => {
  localStorage.clear();
  dragHandler = null;
  unlisten = vi.fn();
  dragMock.mockReset();
  dragMock.mockImplementation(async (handler) => {
    dragHandler = handler;
    return unlisten;
  });
});
afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

async function renderShelf(props: Record<string, unknown> = {}) {
  const handlers = { onAddItem: vi.fn(), onRemoveItem: vi.fn(), onLaunchItem: vi.fn(), ...props };
  const view = render(<ShelfView {...handlers} />);
  await act(async () => {});
  return { ...view, ...handlers };
}

function type(input: HTMLElement, value: string) {
  (input as HTMLInputElement).value = value;
  fireEvent.input(input);
}

describe('the form', () => {
  it('saves an address typed without a scheme, named after its host', async () => {
    const { getByText, getByPlaceholderText, getAllByTestId, onAddItem, queryByTestId } =
      await renderShelf();
    expect(getByText('Полка пуста')).toBeTruthy();
    fireEvent.click(getByText('Добавить', { exact: false }));
    expect(getByText('Закрыть', { exact: false })).toBeTruthy();
    type(getByPlaceholderText('https://youtube.com или сайт...'), '  example.org/page  ');
    fireEvent.click(getByText('Сохранить'));

    const [saved] = stored();
    expect(saved).toMatchObject({
      name: 'example.org',
      type: 'url',
      path: 'https://example.org/page',
      icon: '',
    });
    expect(saved.id).toMatch(/^shelf-\d+-\d{1,3}$/);
    expect(onAddItem).toHaveBeenCalledWith(saved);
    expect(getAllByTestId('shelf-tile')).toHaveLength(1);
    expect(queryByTestId('shelf-form')).toBeNull();
    // the save cleared the fields
    fireEvent.click(getByText('Добавить', { exact: false }));
    expect(
      (getByPlaceholderText('https://youtube.com или сайт...') as HTMLInputElement).value,
    ).toBe('');
  });

  it.each([
    ['example.org', 'example.org', 'https://example.org'],
    ['https://docs.example.com/a/b', 'docs.example.com', 'https://docs.example.com/a/b'],
    ['http://intra.example/wiki', 'intra.example', 'http://intra.example/wiki'],
    ['httpbin.example/get', 'httpbin.example', 'https://httpbin.example/get'],
    ['HTTPS://Upper.example/x', 'Upper.example', 'HTTPS://Upper.example/x'],
    // a scheme in any case, and any scheme, is taken off the name and kept in the address
    ['Https://example.org', 'example.org', 'Https://example.org'],
    ['HTTPS://Example.org/x', 'Example.org', 'HTTPS://Example.org/x'],
    ['ftp://x.org', 'x.org', 'ftp://x.org'],
    ['svn+ssh://repo.example/trunk', 'repo.example', 'svn+ssh://repo.example/trunk'],
    // no host after the scheme: the name falls back
    ['file:///home/u/a.pdf', 'Сайт', 'file:///home/u/a.pdf'],
    // a user name and password stay off the tile
    ['https://user:secret@example.org/x', 'example.org', 'https://user:secret@example.org/x'],
    // a port is no scheme: the address still gets one
    ['localhost:8080/x', 'localhost:8080', 'https://localhost:8080/x'],
    // the host ends at a query or fragment too: an "@" there names no host
    ['example.org?ref=a@b.c', 'example.org', 'https://example.org?ref=a@b.c'],
    [
      'https://example.org?u=me@evil.example',
      'example.org',
      'https://example.org?u=me@evil.example',
    ],
    ['https://example.org#x@y.z', 'example.org', 'https://example.org#x@y.z'],
  ])('an address %s without a name is named %s and opens %s', async (address, name, path) => {
    const { getByText, getByPlaceholderText } = await renderShelf();
    fireEvent.click(getByText('Добавить', { exact: false }));
    type(getByPlaceholderText('https://youtube.com или сайт...'), address);
    fireEvent.click(getByText('Сохранить'));
    expect(stored()[0]).toMatchObject({ name, type: 'url', path });
  });

  it('keeps a typed scheme and a typed name; an empty address saves nothing', async () => {
    const { getByText, getByPlaceholderText, onAddItem } = await renderShelf();
    fireEvent.click(getByText('Добавить', { exact: false }));
    type(getByPlaceholderText('https://youtube.com или сайт...'), '   ');
    fireEvent.click(getByText('Сохранить'));
    expect(onAddItem).not.toHaveBeenCalled();
    type(getByPlaceholderText('https://youtube.com или сайт...'), 'http://intra.example/wiki');
    type(getByPlaceholderText('Название (необязательно)...'), ' Вики ');
    fireEvent.click(getByText('Сохранить'));
    expect(stored()[0]).toMatchObject({
      name: 'Вики',
      path: 'http://intra.example/wiki',
      type: 'url',
    });
  });

  it.each([
    ['Ярлык', 'C:\\Tools\\app.exe', '', 'C:\\Tools\\app', 'exe'],
    ['Файл', '/home/me/report.final.txt', '', '/home/me/report.final', 'file'],
    ['Файл', '/home/me.d/notes', '', '/home/me.d/notes', 'file'],
    ['Ярлык', '/usr/bin/editor', '  Редактор ', 'Редактор', 'exe'],
    ['Файл', '/home/me/notes.txt', '   ', '/home/me/notes', 'file'],
  ])(
    'in mode %s the path %s with the name %j is named %s',
    async (modeLabel, path, typed, name, itemType) => {
      const { getByText, getByPlaceholderText } = await renderShelf();
      fireEvent.click(getByText('Добавить', { exact: false }));
      type(getByPlaceholderText('Название (необязательно)...'), typed);
      fireEvent.click(getByText(modeLabel));
      type(getByPlaceholderText('Или вставьте путь к файлу...'), path);
      fireEvent.click(getByText('Сохранить'));
      expect(stored()[0]).toMatchObject({ name, type: itemType, path });
      // the save cleared the path
      fireEvent.click(getByText('Добавить', { exact: false }));
      expect((getByPlaceholderText('Или вставьте путь к файлу...') as HTMLInputElement).value).toBe(
        '',
      );
    },
  );

  it('a name typed in the address mode still names a path; cancel keeps the texts', async () => {
    const { getByText, getByPlaceholderText, queryByTestId } = await renderShelf();
    fireEvent.click(getByText('Добавить', { exact: false }));
    type(getByPlaceholderText('Название (необязательно)...'), 'Редактор');
    fireEvent.click(getByText('Отмена'));
    expect(queryByTestId('shelf-form')).toBeNull();
    fireEvent.click(getByText('Добавить', { exact: false }));
    expect((getByPlaceholderText('Название (необязательно)...') as HTMLInputElement).value).toBe(
      'Редактор',
    );
    fireEvent.click(getByText('Ярлык'));
    type(getByPlaceholderText('Или вставьте путь к файлу...'), '/usr/bin/editor');
    fireEvent.click(getByText('Сохранить'));
    expect(stored()[0]).toMatchObject({ name: 'Редактор', type: 'exe', path: '/usr/bin/editor' });
  });
});

describe('the list', () => {
  it('reads its own stored list, dropping malformed entries, and ignores the list handed in', async () => {
    localStorage.setItem(
      'corvexa_shelf_v5',
      JSON.stringify([
        item({ id: 'a', name: 'One' }),
        null,
        { id: 'c', name: 7 },
        'text',
        item({ id: 'b', name: 'Two' }),
      ]),
    );
    const { getAllByTestId } = await renderShelf({ items: [item({ id: 'x', name: 'Other' })] });
    // each tile shows its letter (no picture for local files) and its name
    expect(getAllByTestId('shelf-tile').map((t) => t.textContent)).toEqual(['OOne', 'TTwo']);
  });

  it.each([['{"a":1}'], ['not json'], ['"text"']])(
    'a stored value %s gives an empty shelf',
    async (value) => {
      localStorage.setItem('corvexa_shelf_v5', value);
      const { getByText } = await renderShelf();
      expect(getByText('Полка пуста')).toBeTruthy();
    },
  );

  it('a tile click launches; its remove button removes without launching', async () => {
    const a = item({ id: 'a', name: 'Alpha', path: '/opt/alpha' });
    const b = item({ id: 'b', name: 'Beta', path: '/opt/beta' });
    localStorage.setItem('corvexa_shelf_v5', JSON.stringify([a, b]));
    const { getAllByTestId, getAllByTitle, onLaunchItem, onRemoveItem } = await renderShelf({
      onLaunchItem: vi.fn(() => {
        throw new Error('launch failed');
      }),
    });
    fireEvent.click(getAllByTestId('shelf-tile')[1]);
    expect(onLaunchItem).toHaveBeenCalledWith(b);

    fireEvent.click(getAllByTitle('Удалить')[0]);
    expect(onRemoveItem).toHaveBeenCalledWith('a');
    expect(onLaunchItem).toHaveBeenCalledTimes(1);
    expect(stored()).toEqual([b]);
    expect(getAllByTestId('shelf-tile')).toHaveLength(1);
  });

  it('shows outside names as text', async () => {
    localStorage.setItem(
      'corvexa_shelf_v5',
      JSON.stringify([item({ name: '<img src=x onerror=alert(1)>' })]),
    );
    const { container } = await renderShelf();
    expect(container.querySelector('img[src="x"]')).toBeNull();
    expect(container.textContent).toContain('<img src=x onerror=alert(1)>');
  });
});

describe('dropping files', () => {
  it.each([
    ['C:\\Games\\Game.lnk', 'Game', 'exe'],
    ['D:\\report.final.txt', 'report.final', 'file'],
    ['/usr/bin/tool.EXE', 'tool', 'exe'],
    ['D:\\Games\\Game.v2.LNK', 'Game', 'exe'],
    ['/home/me/.bashrc', '.bashrc', 'file'],
    ['/home/me/archive.tar.gz', 'archive.tar', 'file'],
  ])('%s becomes %s of type %s', (path, name, itemType) => {
    expect(itemFromDroppedPath(path)).toEqual({ name, type: itemType, path, icon: '' });
  });

  it('highlights while files hover and adds every dropped file, the last one first', async () => {
    const { container, getAllByTestId, onAddItem } = await renderShelf();
    const box = container.firstElementChild as HTMLElement;
    act(() => dragHandler!({ type: 'over', position: { x: 1, y: 1 } }));
    expect(box.style.outline).toContain('dashed');
    act(() => dragHandler!({ type: 'leave' }));
    expect(box.style.outline).not.toContain('dashed');
    // Only "over" lights it: a new entry does not, and puts out what is lit.
    act(() => dragHandler!({ type: 'over', position: { x: 1, y: 1 } }));
    act(() => dragHandler!({ type: 'enter', paths: ['/tmp/a.txt'], position: { x: 1, y: 1 } }));
    expect(box.style.outline).not.toContain('dashed');
    act(() => dragHandler!({ type: 'over', position: { x: 1, y: 1 } }));
    act(() =>
      dragHandler!({ type: 'drop', paths: ['/tmp/a.txt', '/tmp/b.lnk'], position: { x: 1, y: 1 } }),
    );
    expect(box.style.outline).not.toContain('dashed');
    expect(stored().map((i) => [i.name, i.type])).toEqual([
      ['b', 'exe'],
      ['a', 'file'],
    ]);
    expect(onAddItem).toHaveBeenCalledTimes(2);
    expect(getAllByTestId('shelf-tile')).toHaveLength(2);
  });

  it('gives each of 20 files dropped in one millisecond its own id, so a removal takes one tile', async () => {
    vi.spyOn(Date, 'now').mockReturnValue(1_700_000_000_000);
    vi.spyOn(Math, 'random').mockReturnValue(0.5);
    const { getAllByTestId, getAllByTitle, onRemoveItem } = await renderShelf();
    const paths = Array.from({ length: 20 }, (_, i) => `/tmp/file${i}.txt`);
    act(() => dragHandler!({ type: 'drop', paths, position: { x: 1, y: 1 } }));
    const ids = stored().map((i) => i.id);
    expect(new Set(ids).size).toBe(20);
    expect(ids.every((id) => /^shelf-1700000000000-\d{1,3}$/.test(id))).toBe(true);
    fireEvent.click(getAllByTitle('Удалить')[3]);
    expect(onRemoveItem).toHaveBeenCalledWith(ids[3]);
    expect(getAllByTestId('shelf-tile')).toHaveLength(19);
    expect(stored().map((i) => i.id)).toEqual(ids.filter((_, i) => i !== 3));
  });

  it('stops hearing drops when it goes away, also when it goes before listening is in place', async () => {
    const { unmount } = await renderShelf();
    unmount();
    expect(unlisten).toHaveBeenCalledTimes(1);

    let resolve!: (f: () => void) => void;
    const late = vi.fn();
    dragMock.mockImplementation(() => new Promise((r) => (resolve = r)));
    const second = render(<ShelfView />);
    second.unmount();
    await act(async () => resolve(late));
    expect(late).toHaveBeenCalledTimes(1);
  });

  it('works without drops when listening is refused', async () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    dragMock.mockImplementation(() => Promise.reject('not allowed by ACL'));
    const { getByText } = await renderShelf();
    expect(warn).toHaveBeenCalledWith('Shelf drag/drop listener failed', 'not allowed by ACL');
    expect(getByText('Полка пуста')).toBeTruthy();
    warn.mockRestore();
  });
});

describe('tile pictures', () => {
  const icon = (d: string) =>
    `https://www.google.com/s2/favicons?domain=${encodeURIComponent(d)}&sz=128`;
  it.each([
    [
      'Happ in any case wins over its own icon',
      { name: 'My HAPP VPN', icon: 'https://x/y.png' },
      HAPP_ICON,
    ],
    ['attack', { name: 'Attack Tool' }, ATTACK_SHARK_ICON],
    ['shark', { name: 'sharkd' }, ATTACK_SHARK_ICON],
    [
      'an explicit icon address',
      { name: 'X', icon: 'data:image/png;base64,AA' },
      'data:image/png;base64,AA',
    ],
    [
      'a web address by its host',
      { name: 'Docs', type: 'url', path: 'HTTPS://docs.example.com/a/b' },
      icon('docs.example.com'),
    ],
    [
      'no credentials go to the icon service',
      { name: 'Wiki', type: 'url', path: 'https://me:secret@wiki.example/x' },
      icon('wiki.example'),
    ],
    [
      'the host that opens, not one named in the query or fragment',
      { name: 'Ref', type: 'url', path: 'https://example.org?u=me@evil.example' },
      icon('example.org'),
    ],
    [
      'the host before a fragment',
      { name: 'Frag', type: 'url', path: 'https://example.org#x@y.z' },
      icon('example.org'),
    ],
    // only http and https go out: a local file or place shows its letter, whatever its name
    [
      'a file address on a local host stays local',
      { name: 'nas.local', type: 'url', path: 'file://nas.local/share/x.pdf' },
      null,
    ],
    [
      'a network share stays local',
      { name: 'fileserver', type: 'url', path: 'smb://fileserver/share' },
      null,
    ],
    [
      'another scheme in any case stays local',
      { name: 'Steam share', type: 'url', path: 'SMB://steam.lan/games' },
      null,
    ],
    [
      'a web item named like a domain',
      { name: 'News.example', type: 'url', path: 'news' },
      icon('news.example'),
    ],
    [
      'a web item named after a brand',
      { name: 'Мой Discord', type: 'url', path: 'chat' },
      icon('discord.com'),
    ],
    [
      'a web item by its bare name',
      { name: 'Forum!', type: 'url', path: 'forum' },
      icon('forum.com'),
    ],
    [
      'a file named passwords stays local',
      { name: 'passwords', type: 'file', path: '/home/me/passwords' },
      null,
    ],
    [
      'a file named like a domain stays local',
      { name: 'report.final', type: 'file', path: '/tmp/report.final.txt' },
      null,
    ],
    [
      'a program named after a brand stays local',
      { name: 'Steam', type: 'exe', path: '/usr/bin/steam' },
      null,
    ],
    [
      'a Cyrillic name gets no picture',
      { name: 'Моя папка', type: 'file', path: '/home/me/Моя папка' },
      null,
    ],
  ])('%s', (_name, fields, expected) => {
    expect(tilePicture(item(fields as Partial<ShelfItem>))).toBe(expected);
  });

  it('a picture that fails to load leaves the first letter', async () => {
    localStorage.setItem(
      'corvexa_shelf_v5',
      JSON.stringify([item({ name: 'site', type: 'url', path: 'https://site.example' })]),
    );
    const { container, getByTestId } = await renderShelf();
    const img = container.querySelector('img')!;
    expect(img.getAttribute('src')).toContain('/s2/favicons?domain=site.example&sz=128');
    fireEvent.error(img);
    expect(container.querySelector('img')).toBeNull();
    expect(getByTestId('shelf-tile').textContent).toContain('S');
  });

  it('a tile without a picture shows its first letter in upper case', async () => {
    localStorage.setItem(
      'corvexa_shelf_v5',
      JSON.stringify([item({ name: 'моя папка', path: '/home/me/x' })]),
    );
    const { container, getByTestId } = await renderShelf();
    expect(container.querySelector('img')).toBeNull();
    expect(getByTestId('shelf-tile').textContent!.charAt(0)).toBe('М');
  });
});
