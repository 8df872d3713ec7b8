// The parts of a shelf address that the tiles show: its scheme and its host.

// A scheme as addresses write it: a letter, then letters, digits, "+", "-" or ".", then "://".
const SCHEME = /^[a-z][a-z0-9+.-]*:\/\//i;

/** Whether the address already names its scheme ("ftp://…", "HTTPS://…"). */
export function hasScheme(address: string): boolean {
  return SCHEME.test(address);
}

/**
 * The host part of an address: after any scheme, up to the first "/", "?" or "#", without a
 * user name or password before it (a password must not end up on a tile or at the icon
 * service). An "@" in the query or fragment is no user name: the host is the one that opens.
 */
export function hostOf(address: string): string {
  const host = address.replace(SCHEME, '').split(/[/?#]/)[0];
  const at = host.lastIndexOf('@');
  return at >= 0 ? host.slice(at + 1) : host;
}
