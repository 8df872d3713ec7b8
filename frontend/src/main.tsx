import { render } from 'preact';
import './lib/shell';

function Placeholder() {
  return <div id="corvexa-placeholder">Corvexa</div>;
}

render(<Placeholder />, document.getElementById('root')!);
