import { defineConfig } from 'vite';
import preact from '@preact/preset-vite';

// The web view is Qt WebEngine's Chromium 102: no CSS nesting, :has() or container queries.
export default defineConfig({
  plugins: [preact()],
  base: '/',
  build: {
    target: 'chrome102',
    cssTarget: 'chrome102',
    // One script module and one style sheet; every picture is inline.
    assetsInlineLimit: 100_000_000,
    cssCodeSplit: false,
    modulePreload: { polyfill: true },
    rollupOptions: { output: { inlineDynamicImports: true } },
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
  },
} as any);
