// Loaded into KWin by Corvexa: tells the program which window is active, and its caption
// whenever that changes. The program puts its own bus name in place of the marker below.
(function () {
    var destination = "@DESTINATION@";
    var path = "/com/brindlecove/Corvexa/ActiveWindow";
    var iface = "com.brindlecove.Corvexa.ActiveWindow";

    function report(w) {
        // Both as text: numbers cross the bus as doubles or integers depending on the
        // version, text always as text.
        if (w) callDBus(destination, path, iface, "Report", String(w.caption || ""), String(w.pid || 0));
        else callDBus(destination, path, iface, "Report", "", "");
    }

    var watched = null;
    function captionChanged() { report(watched); }

    function activated(w) {
        if (watched && watched.captionChanged) watched.captionChanged.disconnect(captionChanged);
        watched = w || null;
        if (watched && watched.captionChanged) watched.captionChanged.connect(captionChanged);
        report(watched);
    }

    // KWin 6 names windows "window", KWin 5 "client".
    if (workspace.windowActivated) workspace.windowActivated.connect(activated);
    else workspace.clientActivated.connect(activated);
    activated(workspace.activeWindow !== undefined ? workspace.activeWindow : workspace.activeClient);
})();
