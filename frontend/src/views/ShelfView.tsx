// The shelf tab: tiles of sites, shortcuts and files, added by a form or by dropping files.
import { CloudUpload, Plus, X } from 'lucide-preact';
import { useCallback, useEffect, useState } from 'preact/hooks';
import { onDragDropEvent, type DragDropEvent } from '../lib/shell';
import type { ShelfItem, ShelfItemType } from '../types';
import { hasScheme, hostOf } from './shelfAddress';
import { tilePicture } from './shelfPictures';
import {
  addShelfTile,
  loadShelfTiles,
  removeShelfTile,
  useShelfStore,
} from '../stores/useShelfStore';
import { callSafely } from './viewSupport';

export interface ShelfViewProps {
  /** Told of each tile added and removed (the page keeps a copy of the shelf). */
  onAddItem?: (item: ShelfItem) => unknown;
  onRemoveItem?: (id: string) => unknown;
  onLaunchItem?: (item: ShelfItem) => unknown;
}

type FormMode = 'url' | 'app' | 'file';

const KNOWN_EXTENSION = /\.(lnk|exe|url|bat|cmd|com|appref-ms)$/i;
// A final point and what follows it, unless that holds a folder separator.
const LAST_EXTENSION = /\.[^./]*$/;

/** A path without a known launcher extension, then without any remaining last extension. */
export function stripExtensions(path: string): string {
  return path.replace(KNOWN_EXTENSION, '').replace(LAST_EXTENSION, '');
}

/** The item a dropped path makes (id and time still to come). */
export function itemFromDroppedPath(path: string): Omit<ShelfItem, 'id' | 'addedAt'> {
  const fileName = path.split(/[\\/]/).pop() || path;
  const name = stripExtensions(fileName) || fileName;
  const type: ShelfItemType = /\.(lnk|exe)$/i.test(fileName) ? 'exe' : 'file';
  return { name, type, path, icon: '' };
}

function Tile({
  item,
  onLaunch,
  onRemove,
}: {
  item: ShelfItem;
  onLaunch: () => void;
  onRemove: () => void;
}) {
  const picture = tilePicture(item);
  const [failed, setFailed] = useState<string | null>(null);
  const name = typeof item.name === 'string' && item.name ? item.name : 'Элемент';
  const showPicture = picture !== null && picture !== failed;
  return (
    <div data-testid="shelf-tile" onClick={onLaunch} className="shelf-tile">
      <div className="shelf-tile-picture">
        {showPicture ? (
          <img
            src={picture}
            alt={name}
            onError={() => setFailed(picture)}
            className="shelf-tile-img"
          />
        ) : (
          <span className="shelf-tile-letter">{name.charAt(0).toUpperCase()}</span>
        )}
        <button
          type="button"
          title="Удалить"
          onClick={(e) => {
            e.stopPropagation();
            onRemove();
          }}
          className="shelf-tile-remove"
        >
          <X size={7} />
        </button>
      </div>
      <div title={name} className="shelf-tile-name one-line">
        {name}
      </div>
    </div>
  );
}

export function ShelfView({ onAddItem, onRemoveItem, onLaunchItem }: ShelfViewProps) {
  // The tiles are read from storage each time the tab is shown.
  useState(loadShelfTiles);
  const list = useShelfStore((s) => s.tiles);
  const [highlight, setHighlight] = useState(false);
  const [formOpen, setFormOpen] = useState(false);
  const [mode, setMode] = useState<FormMode>('url');
  const [address, setAddress] = useState('');
  const [name, setName] = useState('');
  const [path, setPath] = useState('');

  // The same function until the handler changes: the drop listener below keeps it.
  const addItem = useCallback(
    (fields: Omit<ShelfItem, 'id' | 'addedAt'>) => {
      callSafely(onAddItem, addShelfTile(fields));
      setFormOpen(false);
    },
    [onAddItem],
  );

  const removeItem = (id: string) => {
    removeShelfTile(id);
    callSafely(onRemoveItem, id);
  };

  useEffect(() => {
    let gone = false;
    let stop: (() => void) | null = null;
    const onDrag = (event: DragDropEvent) => {
      if (event.type === 'over') setHighlight(true);
      else if (event.type === 'enter' || event.type === 'leave') setHighlight(false);
      else if (event.type === 'drop') {
        setHighlight(false);
        for (const p of event.paths) addItem(itemFromDroppedPath(p));
      }
    };
    onDragDropEvent(onDrag).then(
      (unlisten) => {
        if (gone) unlisten();
        else stop = unlisten;
      },
      (err) => console.warn('Shelf drag/drop listener failed', err),
    );
    return () => {
      gone = true;
      if (stop) stop();
    };
  }, [addItem]);

  const save = () => {
    if (mode === 'url') {
      const a = address.trim();
      if (!a) return;
      addItem({
        name: name.trim() || hostOf(a) || 'Сайт',
        type: 'url',
        // A host that merely begins with "http" (httpbin.org) still needs the scheme.
        path: hasScheme(a) ? a : `https://${a}`,
        icon: '',
      });
      setAddress('');
      setName('');
    } else {
      const a = path.trim();
      if (!a) return;
      addItem({
        name: name.trim() || stripExtensions(a) || 'Программа',
        type: mode === 'app' ? 'exe' : 'file',
        path: a,
        icon: '',
      });
      setPath('');
      setName('');
    }
  };

  const textField = (
    value: string,
    placeholder: string,
    set: (value: string) => void,
    className = 'shelf-field',
  ) => (
    <input
      type="text"
      value={value}
      placeholder={placeholder}
      onInput={(e) => set((e.currentTarget as HTMLInputElement).value)}
      className={className}
    />
  );

  const modeButton = (m: FormMode, label: string) => (
    <button
      type="button"
      onClick={() => setMode(m)}
      className="shelf-mode"
      style={{
        background: mode === m ? '#FFFFFF' : 'transparent',
        color: mode === m ? '#000000' : 'rgba(255, 255, 255, 0.6)',
      }}
    >
      {label}
    </button>
  );

  return (
    <div
      className="shelf"
      style={{ outline: highlight ? '1px dashed rgba(100, 210, 255, 0.8)' : 'none' }}
    >
      <div className="shelf-header">
        <button type="button" onClick={() => setFormOpen(!formOpen)} className="shelf-add">
          <Plus size={10} />
          {formOpen ? ' Закрыть' : ' Добавить'}
        </button>
        <span className="shelf-caption">Полка быстрого доступа</span>
      </div>

      {formOpen && (
        <div data-testid="shelf-form" className="shelf-form">
          <div className="shelf-modes">
            {modeButton('url', 'URL / Сайт')}
            {modeButton('app', 'Ярлык')}
            {modeButton('file', 'Файл')}
          </div>
          {mode === 'url' ? (
            <>
              {textField(address, 'https://youtube.com или сайт...', setAddress)}
              {textField(name, 'Название (необязательно)...', setName)}
            </>
          ) : (
            <>
              <div className="shelf-drop">
                <div className="shelf-drop-title">Обзор файлов</div>
                <div className="shelf-drop-hint">Перетащите файл или ярлык сюда</div>
              </div>
              {textField(
                path,
                'Или вставьте путь к файлу...',
                setPath,
                'shelf-field shelf-field-path',
              )}
            </>
          )}
          <div className="shelf-form-buttons">
            <button type="button" onClick={() => setFormOpen(false)} className="shelf-cancel">
              Отмена
            </button>
            <button type="button" onClick={save} className="shelf-save">
              Сохранить
            </button>
          </div>
        </div>
      )}

      {list.length === 0 ? (
        <div className="shelf-empty">
          <CloudUpload size={24} color="rgba(255, 255, 255, 0.3)" />
          <div className="shelf-empty-title">Полка пуста</div>
          <div className="shelf-empty-hint">Перетащите файл, ярлык или ссылку сюда</div>
        </div>
      ) : (
        <div className="shelf-tiles">
          {list.map((item) => (
            <Tile
              key={item.id}
              item={item}
              onLaunch={() => callSafely(onLaunchItem, item)}
              onRemove={() => removeItem(item.id)}
            />
          ))}
        </div>
      )}

      <div className="shelf-footer">Клик открывает сайт, файл или программу на ПК</div>
    </div>
  );
}
