// Pictures of the shelf tiles: two built-in ones, else a website icon for web addresses.
import type { ShelfItem } from '../types';
import { hasScheme, hostOf } from './shelfAddress';

/** A white slanted H crossed by thin dark stripes on a dark grey rounded square (44 × 44). */
export const HAPP_ICON =
  'data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAACwAAAAsBAMAAADsqkcyAAAAElBMVEUAAAAuLjI8PEL///8cHCDIyM24FUzFAAAABnRSTlMA//////96eeD+AAAAvElEQVR4nJ3T2w3DIAwFUNIJiLJARSdIrhdovf9OFfghDHw0tZCsnFzZfCQp3a9H8XqusH9RhlqGLT6qxKewxP/hF/CpHQzhokytEy7Zacyt88CE1hG5zfQVzjLTVjizMQeGsqwwDtfumSDnisyQE9nCznstD+NdH409THvPHubAwFnbQej50JnggUlXnJFZV0TWmYisM22Fsc60FcZszM7bfO2sPNR9TjO373uKZ/kdluEpnv1f21b4e30BH2FbvwxVu+YAAAAASUVORK5CYII=';

/** A curved fin shaded from yellow at the top to red at the bottom (35 × 37). */
export const ATTACK_SHARK_ICON =
  'data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAACMAAAAlBAMAAAA6rk13AAAAG1BMVEUAAAD/3QD/xAD/qgD/jAD/bgD6UArrMhTSGRkCSc+2AAAACXRSTlMA//////////83ApvUAAAAeklEQVR4nI3LuQ2AMBBEUXMTsh0gV4C0LVAACTmRYzKnDikbGXFYO8bww6cZpZJlBERABJQRdYK01j2SkBwJfwUzD5/EQH7E+BM0+r6o/EXz0ZSm6hfNZwGZs0fqi5YUGQNPe7e+U/OQjdAqf/dsC4uQ89JuMBPkVKQdj1he8N39E4oAAAAASUVORK5CYII=';

export const FAVICON_SERVICE = 'https://www.google.com/s2/favicons';

/** The website-icon address for a domain. */
export function faviconUrl(domain: string): string {
  return `${FAVICON_SERVICE}?domain=${encodeURIComponent(domain)}&sz=128`;
}

const BRANDS: Array<[string, string]> = [
  ['steam', 'store.steampowered.com'],
  ['discord', 'discord.com'],
  ['telegram', 'telegram.org'],
  ['chrome', 'google.com/chrome'],
  ['vk', 'vk.com'],
  ['youtube', 'youtube.com'],
];

const WEB_SCHEME = /^https?:\/\//i;

function text(value: unknown): string {
  return typeof value === 'string' ? value : '';
}

/**
 * The picture of a tile, or null for none. Only web addresses (http, https) are ever looked up
 * at the icon service: the name of a local file, program or place (file://, smb://, …) must
 * not leave the machine.
 */
export function tilePicture(item: Partial<ShelfItem>): string | null {
  const name = text(item.name) || 'Элемент';
  const n = name.toLowerCase();
  if (n.includes('happ')) return HAPP_ICON;
  if (n.includes('attack') || n.includes('shark')) return ATTACK_SHARK_ICON;
  const icon = text(item.icon);
  if (icon.startsWith('http') || icon.startsWith('data:')) return icon;
  const path = text(item.path);
  if (WEB_SCHEME.test(path)) return faviconUrl(hostOf(path));
  if (item.type !== 'url' || hasScheme(path)) return null;

  const trimmed = n.trim();
  if (trimmed.includes('.') && !trimmed.endsWith('.exe') && !trimmed.endsWith('.lnk'))
    return faviconUrl(trimmed);
  for (const [word, domain] of BRANDS) {
    if (n.includes(word)) return faviconUrl(domain);
  }
  const bare = n.replace(/\.(exe|lnk|url|app|bat)$/i, '').replace(/[^a-z0-9]/g, '');
  return bare ? faviconUrl(`${bare}.com`) : null;
}
