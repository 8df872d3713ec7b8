// The harness's sound server as the tests see it.
import { execFileSync } from 'node:child_process';

/** The sound server's playback streams, each as { index, mute, volumePercent, props }. */
export function sinkInputs() {
  const out = execFileSync('pactl', ['list', 'sink-inputs'], { encoding: 'utf8' });
  return out
    .split(/^Sink Input #/m)
    .slice(1)
    .map((block) => ({
      index: Number(block.split('\n')[0]),
      mute: /^\s*Mute: yes/m.test(block),
      volumePercent: Number((block.match(/^\s*Volume:.*?(\d+)%/m) ?? [])[1]),
      props: Object.fromEntries([...block.matchAll(/^\s*([\w.]+) = "(.*)"$/gm)].map((m) => [m[1], m[2]])),
    }));
}
