// The shelf tab: tiles of sites, shortcuts and files, added by a form or by dropping files.
import { CloudUpload, Plus, X } from 'lucide-preact';
import { useEffect, useState } from 'preact/hooks';
import { onDragDropEvent, type DragDropEvent } from '../lib/shell';
import type { ShelfItem, ShelfItemType } from '../types';
import { tilePicture } from './shelfPictures';
import { addShelfTile, loadShelfTiles, removeShelfTile, useShelfStore } from '../stores/useShelfStore';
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

const fieldStyle = {
  width: '100%',
  background: 'rgba(255,255,255,0.08)',
  border: '1px solid rgba(255,255,255,0.12)',
  borderRadius: '6px',
  color: '#FFFFFF',
  fontSize: '9.5px',
  padding: '4px 6px',
  outline: 'none',
  fontFamily: 'inherit',
};

function Tile({ item, onLaunch, onRemove }: { item: ShelfItem; onLaunch: () => void; onRemove: () => void }) {
  const [hover, setHover] = useState(false);
  const picture = tilePicture(item);
  const [failed, setFailed] = useState<string | null>(null);
  const name = typeof item.name === 'string' && item.name ? item.name : 'Элемент';
  const showPicture = picture !== null && picture !== failed;
  return (
    <div
      data-testid="shelf-tile"
      onClick={onLaunch}
      onMouseEnter={() => setHover(true)}
      onMouseLeave={() => setHover(false)}
      style={{
        width: '64px',
        display: 'flex',
        flexDirection: 'column',
        alignItems: 'center',
        cursor: 'pointer',
        transform: hover ? 'scale(1.08)' : 'scale(1)',
        transition: 'transform 140ms ease-out',
      }}
    >
      <div style={{ position: 'relative', width: '36px', height: '36px', display: 'flex', alignItems: 'center', justifyContent: 'center' }}>
        {showPicture ? (
          <img
            src={picture}
            alt={name}
            onError={() => setFailed(picture)}
            style={{ width: '34px', height: '34px', objectFit: 'contain' }}
          />
        ) : (
          <span style={{ fontSize: '15px', fontWeight: 800, color: '#64D2FF' }}>{name.charAt(0).toUpperCase()}</span>
        )}
        <button
          type="button"
          title="Удалить"
          onClick={(e) => {
            e.stopPropagation();
            onRemove();
          }}
          style={{
            position: 'absolute',
            top: '-4px',
            right: '-4px',
            width: '13px',
            height: '13px',
            borderRadius: '50%',
            background: 'rgba(20,20,22,0.92)',
            border: '1px solid rgba(255,255,255,0.25)',
            color: '#FFFFFF',
            padding: 0,
            display: 'flex',
            alignItems: 'center',
            justifyContent: 'center',
            cursor: 'pointer',
          }}
        >
          <X size={7} />
        </button>
      </div>
      <div
        title={name}
        style={{
          marginTop: '3px',
          fontSize: '8.5px',
          fontWeight: 600,
          color: '#FFFFFF',
          maxWidth: '60px',
          whiteSpace: 'nowrap',
          overflow: 'hidden',
          textOverflow: 'ellipsis',
        }}
      >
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

  const addItem = (fields: Omit<ShelfItem, 'id' | 'addedAt'>) => {
    callSafely(onAddItem, addShelfTile(fields));
    setFormOpen(false);
  };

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
  }, [onAddItem]);

  const save = () => {
    if (mode === 'url') {
      const a = address.trim();
      if (!a) return;
      const host = a.replace(/^https?:\/\//, '').split('/')[0];
      addItem({
        name: name.trim() || host || 'Сайт',
        type: 'url',
        path: a.startsWith('http') ? a : `https://${a}`,
        icon: '',
      });
      setAddress('');
      setName('');
    } else {
      const a = path.trim();
      if (!a) return;
      addItem({ name: name.trim() || stripExtensions(a) || 'Программа', type: mode === 'app' ? 'exe' : 'file', path: a, icon: '' });
      setPath('');
      setName('');
    }
  };

  const modeButton = (m: FormMode, label: string) => (
    <button
      type="button"
      onClick={() => setMode(m)}
      style={{
        flex: 1,
        border: 'none',
        borderRadius: '5px',
        padding: '2px 4px',
        fontSize: '9px',
        fontWeight: 600,
        cursor: 'pointer',
        background: mode === m ? '#FFFFFF' : 'transparent',
        color: mode === m ? '#000000' : 'rgba(255, 255, 255, 0.6)',
      }}
    >
      {label}
    </button>
  );

  return (
    <div
      style={{
        position: 'relative',
        height: '100%',
        display: 'flex',
        flexDirection: 'column',
        padding: '0 2px',
        overflow: 'hidden',
        outline: highlight ? '1px dashed rgba(100, 210, 255, 0.8)' : 'none',
      }}
    >
      <div style={{ height: '24px', flexShrink: 0, display: 'flex', alignItems: 'center', justifyContent: 'space-between' }}>
        <button
          type="button"
          onClick={() => setFormOpen(!formOpen)}
          style={{
            display: 'inline-flex',
            alignItems: 'center',
            border: 'none',
            borderRadius: '999px',
            background: 'rgba(255, 255, 255, 0.12)',
            color: '#FFFFFF',
            fontSize: '10px',
            fontWeight: 600,
            padding: '3px 9px',
            cursor: 'pointer',
            transition: 'all 140ms ease',
          }}
        >
          <Plus size={10} />
          {formOpen ? ' Закрыть' : ' Добавить'}
        </button>
        <span style={{ fontSize: '8px', color: 'rgba(255, 255, 255, 0.35)', letterSpacing: '0.3px' }}>Полка быстрого доступа</span>
      </div>

      {formOpen && (
        <div
          data-testid="shelf-form"
          style={{
            position: 'absolute',
            top: '26px',
            left: '2px',
            right: '2px',
            zIndex: 5,
            background: 'rgba(24, 24, 27, 0.98)',
            borderRadius: '12px',
            border: '1px solid rgba(255, 255, 255, 0.12)',
            padding: '6px 8px',
            boxShadow: '0 8px 24px rgba(0,0,0,0.9)',
            display: 'flex',
            flexDirection: 'column',
            gap: '5px',
          }}
        >
          <div style={{ display: 'flex', background: 'rgba(255, 255, 255, 0.08)', borderRadius: '7px', padding: '2px', gap: '2px' }}>
            {modeButton('url', 'URL / Сайт')}
            {modeButton('app', 'Ярлык')}
            {modeButton('file', 'Файл')}
          </div>
          {mode === 'url' ? (
            <>
              <input
                type="text"
                value={address}
                placeholder="https://youtube.com или сайт..."
                onInput={(e) => setAddress((e.currentTarget as HTMLInputElement).value)}
                style={fieldStyle}
              />
              <input
                type="text"
                value={name}
                placeholder="Название (необязательно)..."
                onInput={(e) => setName((e.currentTarget as HTMLInputElement).value)}
                style={fieldStyle}
              />
            </>
          ) : (
            <>
              <div
                style={{
                  border: '1px dashed rgba(255, 255, 255, 0.25)',
                  borderRadius: '8px',
                  padding: '5px',
                  textAlign: 'center',
                }}
              >
                <div style={{ fontSize: '9.5px', fontWeight: 600, color: '#FFFFFF' }}>Обзор файлов</div>
                <div style={{ fontSize: '8px', color: 'rgba(255, 255, 255, 0.45)' }}>Перетащите файл или ярлык сюда</div>
              </div>
              <input
                type="text"
                value={path}
                placeholder="Или вставьте путь к файлу..."
                onInput={(e) => setPath((e.currentTarget as HTMLInputElement).value)}
                style={{ ...fieldStyle, fontSize: '9px' }}
              />
            </>
          )}
          <div style={{ display: 'flex', justifyContent: 'flex-end', gap: '6px' }}>
            <button
              type="button"
              onClick={() => setFormOpen(false)}
              style={{ border: 'none', background: 'transparent', color: 'rgba(255,255,255,0.6)', fontSize: '9.5px', cursor: 'pointer' }}
            >
              Отмена
            </button>
            <button
              type="button"
              onClick={save}
              style={{
                border: 'none',
                background: '#FFFFFF',
                color: '#000000',
                fontWeight: 700,
                borderRadius: '6px',
                fontSize: '9.5px',
                padding: '3px 10px',
                cursor: 'pointer',
              }}
            >
              Сохранить
            </button>
          </div>
        </div>
      )}

      {list.length === 0 ? (
        <div style={{ flex: 1, display: 'flex', flexDirection: 'column', alignItems: 'center', justifyContent: 'center', textAlign: 'center', gap: '3px' }}>
          <CloudUpload size={24} color="rgba(255, 255, 255, 0.3)" />
          <div style={{ fontSize: '11.5px', fontWeight: 600, color: '#FFFFFF' }}>Полка пуста</div>
          <div style={{ fontSize: '9.5px', color: 'rgba(255, 255, 255, 0.45)', maxWidth: '180px' }}>Перетащите файл, ярлык или ссылку сюда</div>
        </div>
      ) : (
        <div
          style={{
            flex: 1,
            minHeight: 0,
            overflowY: 'auto',
            display: 'flex',
            flexWrap: 'wrap',
            alignContent: 'flex-start',
            rowGap: '12px',
            columnGap: '16px',
            paddingTop: '6px',
          }}
        >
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

      <div style={{ flexShrink: 0, fontSize: '8px', color: 'rgba(255, 255, 255, 0.35)', textAlign: 'center' }}>
        Клик открывает сайт, файл или программу на ПК
      </div>
    </div>
  );
}
