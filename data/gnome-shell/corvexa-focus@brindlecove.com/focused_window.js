// What both forms of the extension share: the answer to the Corvexa widget's question "which
// window has the focus?", exported on the shell's own bus connection (the name
// org.gnome.Shell), since the shell offers no such question itself. The form around this
// text binds `Gio` in the way its shell loads extensions.

const IFACE = `
<node>
  <interface name="com.brindlecove.Corvexa.FocusedWindow">
    <method name="Get">
      <arg type="b" direction="out" name="hasWindow"/>
      <arg type="s" direction="out" name="title"/>
      <arg type="u" direction="out" name="pid"/>
    </method>
  </interface>
</node>`;

const PATH = '/com/brindlecove/Corvexa/FocusedWindow';

class FocusedWindow {
    Get() {
        const w = global.display.focus_window;
        if (!w) return [false, '', 0];
        // get_pid() is -1 when the shell cannot tell.
        const pid = w.get_pid();
        return [true, w.get_title() || '', pid > 0 ? pid : 0];
    }
}

// The object on the bus, there while the extension is enabled.
class FocusExport {
    enable() {
        this._exported = Gio.DBusExportedObject.wrapJSObject(IFACE, new FocusedWindow());
        this._exported.export(Gio.DBus.session, PATH);
    }

    disable() {
        if (this._exported) {
            this._exported.unexport();
            this._exported = null;
        }
    }
}
