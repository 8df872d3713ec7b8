// A disk whose writes hang: a small ext4 file system in a loop file, mounted over a folder in a
// private mount namespace, that the test freezes (fsfreeze) and thaws. A write into a frozen
// file system waits, uninterruptibly, until it is thawed, as a write to a stuck disk does.
//
// A frozen file system left behind would hang every process that writes to it, so the process
// that holds the namespace thaws and unmounts it whenever it ends, and it ends when the FIFO it
// reads its commands from closes (this test process ended, however it ended) or after
// FROZEN_LIMIT_S frozen without a "thaw". It is started in a session of its own, out of this test's
// process tree, so that killing the tree (CTest's timeout) leaves it to do that; the FIFO, not
// its stdin, since Node closes a child's stdin once the child (setsid, which forks) has ended.
import { spawn, execFileSync } from 'node:child_process';
import { closeSync, constants, mkdirSync, openSync } from 'node:fs';
import { open } from 'node:fs/promises';
import path from 'node:path';
import { createInterface } from 'node:readline';
import { delay } from '../../integration/faults/storage_faults_rig.mjs';

const FROZEN_LIMIT_S = 60;

const HOLDER = `
set -u
img=$1 dir=$2 limit=$3 commands=$4
# First of all: the test's open of the FIFO for writing waits for this one.
exec 3<"$commands"
frozen=0
finish() {
  [ $frozen = 1 ] && fsfreeze -u "$dir"
  umount -l "$dir"
}
mount -o loop "$img" "$dir" || exit 3
trap finish EXIT
trap 'exit 1' HUP INT TERM PIPE
echo "ready $$"
while :; do
  if [ $frozen = 1 ]; then
    read -r -u 3 -t "$limit" cmd || { echo "thawed after \${limit} s frozen" >&2; exit 1; }
  else
    read -r -u 3 cmd || exit 0
  fi
  case $cmd in
    freeze) if fsfreeze -f "$dir"; then frozen=1; echo frozen; else echo "not frozen"; fi ;;
    thaw) if fsfreeze -u "$dir"; then frozen=0; echo thawed; else echo "not thawed"; fi ;;
  esac
done
`;

/**
 * Mounts a fresh 16 MiB ext4 file system over `dir` in a mount namespace of its own. Resolves to
 * { root, prefix, freeze(), thaw(), close() } (root: `dir` as seen inside; prefix: the command
 * that runs a program inside), or { skip: reason } when this machine cannot mount one.
 */
export async function frozenFs(dir, work) {
  if (process.getuid() !== 0) return { skip: 'mounting a loop file takes root' };
  mkdirSync(dir, { recursive: true });
  mkdirSync(work, { recursive: true });
  const img = path.join(work, 'frozen.ext4');
  execFileSync('truncate', ['-s', '16M', img]);
  execFileSync('mkfs.ext4', ['-q', '-F', img], { stdio: ['ignore', 'ignore', 'pipe'] });

  const commands = path.join(work, 'commands');
  execFileSync('mkfifo', [commands]);

  const holder = spawn(
    'setsid',
    ['-f', 'unshare', '--mount', '--propagation', 'private', '--', 'bash', '-c', HOLDER, 'holder', img, dir, String(FROZEN_LIMIT_S), commands],
    { stdio: ['ignore', 'pipe', 'pipe'] },
  );
  let errText = '';
  holder.stderr.on('data', (d) => (errText += d));
  // setsid returns at once: the holder is gone when its end of the pipe closes.
  const lines = createInterface({ input: holder.stdout });
  const gone = new Promise((resolve) => lines.on('close', resolve));
  const answers = lines[Symbol.asyncIterator]();
  const next = async (what) => {
    const limit = delay(30000);
    const line = await Promise.race([answers.next(), limit.then(() => null)]);
    limit.cancel();
    if (!line || line.done) throw new Error(`the frozen disk's holder: no "${what}" ${line ? '(it ended)' : 'in 30 s'}: ${errText.trim()}`);
    return line.value;
  };
  const opening = open(commands, 'w');
  const writer = await Promise.race([opening, gone.then(() => null)]);
  if (!writer) {
    // The holder ended before it opened the FIFO: a reader of our own lets the open end.
    closeSync(openSync(commands, constants.O_RDONLY | constants.O_NONBLOCK));
    await (await opening).close();
    return { skip: `no private mount namespace can be made here: ${errText.trim()}` };
  }
  const command = async (cmd, answer) => {
    await writer.write(`${cmd}\n`);
    const line = await next(answer);
    if (line !== answer) throw new Error(`the frozen disk's holder answered "${line}" to ${cmd}: ${errText.trim()}`);
  };

  let ready;
  try {
    ready = await next('ready');
  } catch {}
  if (!ready?.startsWith('ready ')) {
    await writer.close();
    await gone;
    return { skip: `no loop file can be mounted in a private mount namespace here: ${errText.trim() || ready}` };
  }
  const pid = Number(ready.split(' ')[1]);
  return {
    img,
    root: path.join(`/proc/${pid}/root`, dir),
    prefix: ['nsenter', `--mount=/proc/${pid}/ns/mnt`, '--'],
    freeze: () => command('freeze', 'frozen'),
    thaw: () => command('thaw', 'thawed'),
    /** Thaws (when frozen), unmounts and waits until the holder is gone. */
    async close() {
      await writer.close();
      await gone;
    },
  };
}
