import { render } from 'preact';
import { StrictMode } from 'preact/compat';
import './lib/shell';
import './styles.css';
import { App } from './App';

render(
  <StrictMode>
    <App />
  </StrictMode>,
  document.getElementById('root')!,
);
