// What the saved-file fault tests share: a mount namespace that holds a small tmpfs over the
// program's data folder (start the program inside it with its prefix), reading the folder as
// the program sees it, and checking that every file in it is whole.
import { spawn } from 'node:child_process';
import { mkdirSync, readdirSync, readFileSync } from 'node:fs';
import path from 'node:path';

/** A pause that can be called off, so that no timer outlives the test. */
export function delay(ms) {
  let timer;
  const p = new Promise((resolve) => (timer = setTimeout(resolve, ms)));
  p.cancel = () => clearTimeout(timer);
  return p;
}

/** Kills the program at once and waits until it is gone. */
export async function killNow(program) {
  await program.close().catch(() => {});
  if (program.proc.exitCode === null && program.proc.signalCode === null) program.proc.kill('SIGKILL');
  return program.exited;
}

/**
 * Why unshare could make no private mount namespace, from what it printed: in a chroot whose
 * root is no mount point the root's propagation cannot be changed, whatever the rights.
 */
function noNamespaceReason(errText) {
  if (/propagation/.test(errText)) {
    return 'no private mount namespace here: the root folder is not a mount point (a chroot?), so its mounts cannot be made private';
  }
  if (/not permitted/i.test(errText)) return 'no private mount namespace here (needs root with CAP_SYS_ADMIN)';
  return 'no private mount namespace can be made here';
}

/**
 * A process that holds a private mount namespace in which a tmpfs of `size` lies over `dir`.
 * The namespace (and the mount) lasts as long as the holder or a process that entered it: the
 * holder ends when its stdin closes, so it goes with this test process too. Resolves to
 * { pid, root, prefix, close } (root: the folder as seen inside; prefix: the command that
 * runs a program inside), or { skip: reason } when no mount can be made here.
 */
export async function tmpfsHolder(dir, size) {
  mkdirSync(dir, { recursive: true });
  const script = 'mount -t tmpfs -o "size=$1,mode=0700" corvexa-full "$2" || exit 3; echo ready; read _ || true';
  const holder = spawn('unshare', ['--mount', '--propagation', 'private', '--', 'sh', '-c', script, 'sh', size, dir], {
    stdio: ['pipe', 'pipe', 'pipe'],
  });
  let out = '';
  let errText = '';
  holder.stderr.on('data', (d) => (errText += d));
  const exited = new Promise((resolve) => {
    holder.on('exit', (code) => resolve(code));
    holder.on('error', (err) => {
      errText += err.message;
      resolve(-1);
    });
  });
  const ready = await new Promise((resolve) => {
    holder.stdout.on('data', (d) => {
      out += d;
      if (out.includes('ready')) resolve(true);
    });
    exited.then(() => resolve(false));
  });
  if (!ready) {
    const code = await exited;
    return { skip: `${code === 3 ? 'no tmpfs can be mounted in a private mount namespace here' : noNamespaceReason(errText)}: ${errText.trim()}` };
  }
  const root = path.join(`/proc/${holder.pid}/root`, dir);
  return {
    pid: holder.pid,
    root,
    prefix: ['nsenter', `--mount=/proc/${holder.pid}/ns/mnt`, '--'],
    async close() {
      holder.stdin.end();
      const wait = delay(5000);
      const done = await Promise.race([exited, wait.then(() => null)]);
      wait.cancel();
      if (done === null) {
        holder.kill('SIGKILL');
        await exited;
      }
    },
  };
}

/** The names in the folder, and the parsed content of each ".json" file (a throw when one does not parse). */
export function readEntries(folder) {
  const names = readdirSync(folder);
  const parsed = {};
  for (const name of names) {
    if (!name.endsWith('.json')) continue;
    const text = readFileSync(path.join(folder, name), 'utf8');
    try {
      parsed[name] = JSON.parse(text);
    } catch (err) {
      throw new Error(`${name} does not parse (${err.message}): ${JSON.stringify(text.slice(0, 200))}…`);
    }
  }
  return { names, parsed };
}
