import { invoke } from './shell';

/** Sends a command without waiting; a thrown or refused call is dropped. */
export function fire(command: string, args: Record<string, unknown> = {}): void {
  try {
    Promise.resolve(invoke(command, args)).catch(() => {});
  } catch {
    // dropped on purpose
  }
}
