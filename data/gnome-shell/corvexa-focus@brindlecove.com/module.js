// The form for GNOME Shell 45 and later, which load an extension as an ES module and make an
// object of its default export, a class derived from the shell's Extension.
import Gio from 'gi://Gio';
import { Extension } from 'resource:///org/gnome/shell/extensions/extension.js';

@BODY@

export default class CorvexaFocusExtension extends Extension {
    enable() {
        this._focus = new FocusExport();
        this._focus.enable();
    }

    disable() {
        this._focus?.disable();
        this._focus = null;
    }
}
