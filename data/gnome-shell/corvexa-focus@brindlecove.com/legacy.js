// The form for GNOME Shell 43 and 44, which load an extension as a script: it imports through
// `imports`, and its init() gives the object the shell enables and disables.
'use strict';

const { Gio } = imports.gi;

@BODY@

function init() {
    return new FocusExport();
}
