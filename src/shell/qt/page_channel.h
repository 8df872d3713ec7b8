#pragma once
// The page's side of the web channel: its calls come in, are checked against the page's
// origin and handed on (the shell's own features, or the program's command handler in the
// lane of the thing the call acts on); answers and native events go back out in the order
// they were queued.
#include <QPointer>
#include <chrono>
#include <memory>
#include <string>

#include "shell/api/builder.h"

class QByteArray;
class QString;
class QWebEngineView;

namespace corvexa::runtime {
class LaneExecutor;
}

namespace corvexa::shell {
class ShellFeatures;
}

namespace corvexa::shell::qt {

class Bridge;

class PageChannel {
  public:
    PageChannel(CommandHandler handler, ShellFeatures& features, std::shared_ptr<AppHandle> handle,
                CallLanes lanes = {});
    ~PageChannel();
    PageChannel(const PageChannel&) = delete;
    PageChannel& operator=(const PageChannel&) = delete;

    // The object the page reaches over the web channel.
    Bridge* bridge() const { return bridge_; }
    // The view whose page may call; calls before it is set, or from another origin, are refused.
    void set_view(QWebEngineView* view);
    // Any thread.
    void emit_event(const std::string& event, std::string payload);
    // Waits until the calls handed on so far have been carried out (but for the one the
    // calling thread carries out); false when `limit` passed first.
    bool drain(std::chrono::milliseconds limit);

  private:
    void on_call(int id, const QString& command, const QByteArray& args, bool bytes);

    CommandHandler handler_;
    CallLanes lanes_;
    ShellFeatures& features_;
    std::shared_ptr<AppHandle> handle_;
    Bridge* bridge_ = nullptr;
    QPointer<QWebEngineView> view_;
    std::unique_ptr<runtime::LaneExecutor> dispatch_;
};

}  // namespace corvexa::shell::qt
