import { act, cleanup, render } from '@testing-library/preact';
import { afterEach, expect, it, vi } from 'vitest';
import { deferred } from './deferred';

afterEach(cleanup);

function Shown({ text }: { text: string }) {
  return <p>{text}</p>;
}

it('draws nothing until its code arrives, then the component with its props', async () => {
  let arrive!: () => void;
  const View = deferred(() => new Promise<typeof Shown>((res) => (arrive = () => res(Shown))));
  const r = render(<View text="загружено" />);
  expect(r.container.textContent).toBe('');
  await act(async () => {
    arrive();
    await View.preload();
  });
  expect(r.container.textContent).toBe('загружено');
  // Loaded once, later uses draw in the same pass.
  const again = render(<View text="сразу" />);
  expect(again.container.textContent).toBe('сразу');
});

it('tries a failed load again on the next use', async () => {
  vi.spyOn(console, 'error').mockImplementation(() => {});
  const load = vi.fn().mockRejectedValueOnce(new Error('gone')).mockResolvedValue(Shown);
  const View = deferred<{ text: string }>(load);
  const first = render(<View text="x" />);
  await act(async () => {
    await View.preload();
  });
  expect(first.container.textContent).toBe('');
  first.unmount();
  const second = render(<View text="второй раз" />);
  await act(async () => {
    await View.preload();
  });
  expect(second.container.textContent).toBe('второй раз');
  expect(load).toHaveBeenCalledTimes(2);
});
