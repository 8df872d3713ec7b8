import { render } from 'preact';
import { StrictMode } from 'preact/compat';
import './lib/shell';
import './text.css';
import './styles.css';
import { App } from './App';

render(
  <StrictMode>
    <App />
  </StrictMode>,
  document.getElementById('root')!,
);
