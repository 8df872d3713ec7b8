#pragma once
// File drags over the window become the page's drag events (shell://drag-enter, -over, -drop,
// -leave) with the dropped local paths. Such drags never reach the web content, so a drop
// cannot navigate the view to the file; other drags (text into a field) go on to the page.
#include <QObject>
#include <QStringList>
#include <functional>
#include <string>

class QWidget;

namespace corvexa::shell::qt {

class DropEvents : public QObject {
    Q_OBJECT
  public:
    using Emit = std::function<void(const std::string& event, std::string payload_json)>;

    // Watches the drags over `view` (which must outlive nothing: the filter is its child).
    DropEvents(QWidget* view, Emit emit);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QWidget* view_;
    Emit emit_;
    bool dragging_ = false;  // a file drag is over the view
};

}  // namespace corvexa::shell::qt
