import { defineConfig } from 'vite';
import preact from '@preact/preset-vite';

// The web view is Qt WebEngine's Chromium 102: no CSS nesting, :has() or container queries.
export default defineConfig({
  plugins: [preact()],
  base: '/',
  build: {
    target: 'chrome102',
    cssTarget: 'chrome102',
    // One style sheet and every picture inline; the first script holds the frame and the home
    // view, the other views and the gallery come as chunks loaded after it.
    assetsInlineLimit: 100_000_000,
    cssCodeSplit: false,
    modulePreload: { polyfill: true },
  },
  resolve: {
    alias: { react: 'preact/compat', 'react-dom': 'preact/compat' },
  },
  test: {
    environment: 'happy-dom',
    include: ['src/**/*.test.ts', 'src/**/*.test.tsx'],
    // Only a guard against a hung test: the first render of the whole widget or gallery takes
    // seconds on a small or busy machine.
    testTimeout: 30_000,
    // Style sheets come out empty in the page's tests, but for one read as text (?raw) by a
    // test of the classes it defines.
    css: { include: [/\.css\?raw$/] },
  },
} as any);
