// Where the tests find the program and its build, and where the program keeps its files under
// the harness's APPDATA.
import { existsSync, readFileSync } from 'node:fs';
import path from 'node:path';

export const SOURCE_DIR = process.env.CORVEXA_SOURCE_DIR ?? path.resolve(import.meta.dirname, '../../..');
export const BIN = process.env.CORVEXA_BIN;
export const BUILD_DIR = process.env.CORVEXA_BUILD_DIR ?? path.join(SOURCE_DIR, 'build');
export const SHOTS_DIR = path.join(BUILD_DIR, 'screenshots');

/** The program's data folder and the shell's folder under the harness's APPDATA. */
export const dataFolder = () => path.join(process.env.APPDATA, 'Corvexa');
export const shellFolder = () => path.join(process.env.APPDATA, 'com.brindlecove.app');

/** The entries of the shell's notification store file as it is on disk now ([] before it exists). */
export function storedNotifications() {
  const file = path.join(shellFolder(), 'notifications.json');
  return existsSync(file) ? JSON.parse(readFileSync(file, 'utf8')).notifications : [];
}
