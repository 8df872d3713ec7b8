/*
 * Builds the top-level widget from the window config and reports close requests and focus changes
 * through the event sink. Flags and attributes are set from the config before the web view is
 * added edge to edge. A window that cannot be resized uses setFixedSize instead of resize, both
 * here and in set_physical_size. Geometry from the program arrives in physical pixels and is
 * divided by the device pixel ratio. apply_x11_state writes the X window's state property
 * directly, and also asks the window manager when the window is already mapped.
 */
#include "shell/qt/main_window.h"

#include <xcb/xcb.h>

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>
#include <QWebEngineView>
#include <QWindow>
#include <cmath>
#include <vector>

namespace corvexa::shell::qt {

MainWindow::MainWindow(const context::WindowConfig& config, EventSink sink)
    : QWidget(nullptr), config_(config), sink_(std::move(sink)) {
    Qt::WindowFlags flags = Qt::Window;
    if (!config.decorations) flags |= Qt::FramelessWindowHint;
    if (config.always_on_top) flags |= Qt::WindowStaysOnTopHint;
    if (!config.shadow) flags |= Qt::NoDropShadowWindowHint;
    setWindowFlags(flags);
    setWindowTitle(QString::fromStdString(config.title));
    if (config.transparent) {
        setAttribute(Qt::WA_TranslucentBackground);
        setAutoFillBackground(false);
    }
    if (!config.focus) setAttribute(Qt::WA_ShowWithoutActivating);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    view_ = new QWebEngineView(this);
    if (config.transparent) view_->setAttribute(Qt::WA_TranslucentBackground);
    view_->setContextMenuPolicy(Qt::NoContextMenu);
    layout->addWidget(view_);

    // The config sizes are used here as logical pixels, unlike set_physical_size, which divides by
    // the ratio.
    const int w = static_cast<int>(config.width), h = static_cast<int>(config.height);
    if (config.resizable)
        resize(w, h);
    else
        setFixedSize(w, h);
}

void MainWindow::apply_x11_state() {
    if (!config_.skip_taskbar) return;
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11) return;
    xcb_connection_t* c = x11->connection();
    auto atom = [c](const char* name) {
        auto cookie = xcb_intern_atom(c, 0, static_cast<uint16_t>(strlen(name)), name);
        xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(c, cookie, nullptr);
        // A failed lookup gives XCB_ATOM_NONE and the function carries on.
        xcb_atom_t a = r ? r->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
        free(r);
        return a;
    };
    const xcb_atom_t state = atom("_NET_WM_STATE");
    const xcb_atom_t wanted[] = {atom("_NET_WM_STATE_SKIP_TASKBAR"),
                                 atom("_NET_WM_STATE_SKIP_PAGER")};
    const auto win = static_cast<xcb_window_t>(winId());
    // Keep whatever else is there (Qt manages "above" itself and keeps atoms it does not own).
    std::vector<xcb_atom_t> atoms;
    // The length is counted in 32-bit units, so this reads up to 1024 atoms of the current state
    // list.
    auto cookie = xcb_get_property(c, 0, win, state, XCB_ATOM_ATOM, 0, 1024);
    if (auto* r = xcb_get_property_reply(c, cookie, nullptr)) {
        if (r->format == 32 && r->type == XCB_ATOM_ATOM) {
            auto* data = static_cast<xcb_atom_t*>(xcb_get_property_value(r));
            // The value length is counted in bytes, so dividing by 4 gives the atom count; for
            // example, 12 bytes hold 3 atoms.
            atoms.assign(data, data + xcb_get_property_value_length(r) / 4);
        }
        free(r);
    }
    for (auto a : wanted)
        if (std::find(atoms.begin(), atoms.end(), a) == atoms.end()) atoms.push_back(a);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, win, state, XCB_ATOM_ATOM, 32,
                        static_cast<uint32_t>(atoms.size()), atoms.data());
    // A mapped window changes state through the window manager.
    if (isVisible()) {
        xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        for (auto a : wanted) {
            xcb_client_message_event_t ev{};
            ev.response_type = XCB_CLIENT_MESSAGE;
            ev.format = 32;
            ev.window = win;
            ev.type = state;
            ev.data.data32[0] = 1;  // add
            ev.data.data32[1] = a;
            // data32[2] stays 0, so the message changes no second property.
            ev.data.data32[3] = 1;  // from a normal application
            xcb_send_event(
                c, 0, root,
                XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                reinterpret_cast<const char*>(&ev));
        }
    }
    xcb_flush(c);
}

void MainWindow::set_physical_size(int w, int h) {
    const double dpr = devicePixelRatioF() > 0 ? devicePixelRatioF() : 1.0;
    // This converts physical pixels to logical ones; for example, 1500x900 at a ratio of 1.5 gives
    // 1000x600.
    const int lw = static_cast<int>(std::lround(w / dpr)),
              lh = static_cast<int>(std::lround(h / dpr));
    if (config_.resizable)
        resize(lw, lh);
    else
        setFixedSize(lw, lh);
}

void MainWindow::set_physical_position(int x, int y) {
    const double dpr = devicePixelRatioF() > 0 ? devicePixelRatioF() : 1.0;
    move(static_cast<int>(std::lround(x / dpr)), static_cast<int>(std::lround(y / dpr)));
}

void MainWindow::toggle_maximize() {
    if (!config_.resizable || !config_.maximizable) return;
    if (isMaximized())
        showNormal();
    else
        showMaximized();
}

void MainWindow::closeEvent(QCloseEvent* e) {
    bool prevented = false;
    WindowEvent ev;
    ev.kind = WindowEvent::Kind::CloseRequested;
    // prevent_close captures a local variable by reference, so it must be called while sink_ runs
    // and must not be kept afterwards.
    ev.prevent_close = [&prevented] { prevented = true; };
    sink_(ev);
    if (prevented)
        e->ignore();
    else
        e->accept();
}

void MainWindow::changeEvent(QEvent* e) {
    if (e->type() == QEvent::ActivationChange) {
        WindowEvent ev;
        ev.kind = WindowEvent::Kind::Focused;
        // isActiveWindow gives the state after the change, so it reports whether focus was gained
        // or lost.
        ev.focused = isActiveWindow();
        sink_(ev);
    }
    // The base handler still runs for every change, including activation changes.
    QWidget::changeEvent(e);
}

}  // namespace corvexa::shell::qt
