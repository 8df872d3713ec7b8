#include "shell/qt/page_settings.h"

#include <QKeyEvent>
#include <QNativeGestureEvent>
#include <QWebEnginePage>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <QWheelEvent>
#include <cstdlib>
#include <string>

namespace corvexa::shell::qt {

namespace {

bool is_zoom_key(const QKeyEvent* e) {
    if (!(e->modifiers() & Qt::ControlModifier)) return false;
    switch (e->key()) {
        case Qt::Key_Plus:
        case Qt::Key_Equal:
        case Qt::Key_Minus:
        case Qt::Key_Underscore:
        case Qt::Key_0:
            return true;
        default:
            return false;
    }
}

// Swallows the zoom gestures before the web view sees them: Ctrl with the wheel or a zoom
// key, and the touchpad's pinch. It watches the view and the widget that renders the page,
// which the view creates (and may replace) as a child.
class ZoomBlocker : public QObject {
  public:
    explicit ZoomBlocker(QWebEngineView* view) : QObject(view), view_(view) {
        view->installEventFilter(this);
        watch_children();
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::ChildAdded:
            case QEvent::ChildPolished:
                if (watched == view_) watch_children();
                return false;
            case QEvent::Wheel:
                return static_cast<QWheelEvent*>(event)->modifiers() & Qt::ControlModifier;
            case QEvent::KeyPress:
            case QEvent::ShortcutOverride:
                return is_zoom_key(static_cast<QKeyEvent*>(event));
            case QEvent::NativeGesture:
                return static_cast<QNativeGestureEvent*>(event)->gestureType() ==
                       Qt::ZoomNativeGesture;
            default:
                return false;
        }
    }

  private:
    void watch_children() {
        for (QObject* child : view_->children())
            if (child->isWidgetType()) child->installEventFilter(this);  // once per object
    }
    QWebEngineView* view_;
};

}  // namespace

void add_page_switches() {
    // A touchscreen pinch is turned into page scaling inside Chromium itself.
    std::string flags;
    if (const char* set = std::getenv("QTWEBENGINE_CHROMIUM_FLAGS"); set && *set) {
        flags = set;
        flags += ' ';
    }
    flags += "--disable-pinch";
    setenv("QTWEBENGINE_CHROMIUM_FLAGS", flags.c_str(), 1);
}

void apply_page_settings(QWebEngineView* view, QWebEnginePage* page,
                         const context::WindowConfig& config) {
    auto* s = page->settings();
    s->setAttribute(QWebEngineSettings::JavascriptEnabled, !config.javascript_disabled);
    s->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, false);
    // No clipboard without the user: a script can neither read it nor write it on its own; a
    // copy the user's press starts still goes through.
    s->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
    s->setAttribute(QWebEngineSettings::JavascriptCanPaste, false);
    s->setAttribute(QWebEngineSettings::LocalStorageEnabled, true);
    s->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    page->setZoomFactor(1.0);
    new ZoomBlocker(view);
}

}  // namespace corvexa::shell::qt
