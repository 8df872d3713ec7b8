// The page's lint: ESLint's and typescript-eslint's recommended rules, and the hooks' rules,
// under which a hook whose dependency list leaves out what its function reads is an error.
import js from '@eslint/js';
import { defineConfig } from 'eslint/config';
import reactHooks from 'eslint-plugin-react-hooks';
import tseslint from 'typescript-eslint';

export default defineConfig(
  { ignores: ['node_modules/', 'public/'] },
  js.configs.recommended,
  tseslint.configs.recommended,
  {
    files: ['**/*.{ts,tsx}'],
    plugins: { 'react-hooks': reactHooks },
    rules: {
      'react-hooks/rules-of-hooks': 'error',
      'react-hooks/exhaustive-deps': 'error',
      // What comes from outside (stored records, the forecast service's answers, the bridge,
      // the engine's optional globals) is read as `any` and checked field by field where it
      // is used, and the tests hand such readers broken values the same way.
      '@typescript-eslint/no-explicit-any': 'off',
      // A leading underscore marks a parameter or a rest sibling left out on purpose.
      '@typescript-eslint/no-unused-vars': [
        'error',
        { argsIgnorePattern: '^_', varsIgnorePattern: '^_', ignoreRestSiblings: true },
      ],
    },
  },
);
