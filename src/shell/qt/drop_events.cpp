/*
 * Filters the drag events on the view and reports them to the page as JSON through the emit
 * callback. A drag that carries addresses starts the tracking at enter. Move, leave and drop are
 * taken only while tracking, and leave or drop ends it. A drag that was not claimed therefore
 * reaches the web content unchanged. Returning true for a claimed event keeps it from the view.
 */
#include "shell/qt/drop_events.h"

#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>
#include <cmath>

#include "base/json.h"

namespace corvexa::shell::qt {

namespace {

// The local files among the dragged addresses; web addresses and the like are left out.
Json local_paths(const QMimeData* mime) {
    Json paths = Json::array();
    for (const QUrl& url : mime->urls())
        if (url.isLocalFile()) paths.push_back(url.toLocalFile().toStdString());
    return paths;
}

Json physical_position(const QWidget* view, const QPointF& pos) {
    // Qt positions are logical pixels, and multiplying by the device pixel ratio gives physical
    // pixels. For example, (100.4, 50) at a ratio of 1.5 becomes (151, 75). A ratio that is not
    // positive counts as 1.
    const double dpr = view->devicePixelRatioF() > 0 ? view->devicePixelRatioF() : 1.0;
    return Json{{"x", std::lround(pos.x() * dpr)}, {"y", std::lround(pos.y() * dpr)}};
}

}  // namespace

DropEvents::DropEvents(QWidget* view, Emit emit)
    : QObject(view), view_(view), emit_(std::move(emit)) {
    view_->setAcceptDrops(true);
    // Without accepting drops, the view would receive no drag events to filter.
    view_->installEventFilter(this);
}

bool DropEvents::eventFilter(QObject* watched, QEvent* event) {
    if (watched != view_) return false;
    switch (event->type()) {
        case QEvent::DragEnter: {
            auto* e = static_cast<QDragEnterEvent*>(event);
            // Only drags that carry addresses are ours: a dropped address would otherwise
            // make the web content navigate to it.
            if (!e->mimeData() || !e->mimeData()->hasUrls()) return false;
            dragging_ = true;
            e->acceptProposedAction();
            // The paths list may be empty when every address is a web address; the drag is still
            // claimed.
            emit_("shell://drag-enter",
                  to_json_compact(Json{{"paths", local_paths(e->mimeData())},
                                       {"position", physical_position(view_, e->position())}}));
            return true;
        }
        case QEvent::DragMove: {
            if (!dragging_) return false;
            auto* e = static_cast<QDragMoveEvent*>(event);
            e->acceptProposedAction();
            emit_("shell://drag-over",
                  to_json_compact(Json{{"position", physical_position(view_, e->position())}}));
            return true;
        }
        case QEvent::DragLeave:
            if (!dragging_) return false;
            dragging_ = false;
            emit_("shell://drag-leave", "null");
            return true;
        case QEvent::Drop: {
            if (!dragging_) return false;
            dragging_ = false;
            auto* e = static_cast<QDropEvent*>(event);
            e->acceptProposedAction();
            emit_("shell://drag-drop",
                  to_json_compact(Json{{"paths", local_paths(e->mimeData())},
                                       {"position", physical_position(view_, e->position())}}));
            return true;
        }
        default:
            return false;
    }
}

}  // namespace corvexa::shell::qt
