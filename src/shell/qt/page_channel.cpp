#include "shell/qt/page_channel.h"

#include <QWebEnginePage>
#include <QWebEngineView>
#include <atomic>

#include "runtime/lanes.h"
#include "shell/features/shell_features.h"
#include "shell/qt/bridge.h"
#include "shell/qt/origin_guard.h"
#include "shell/qt/ui_thread.h"

namespace corvexa::shell::qt {

namespace {

// Answers one page call exactly once, from whichever thread finishes it.
class QtResponder : public Responder {
public:
    QtResponder(QPointer<Bridge> bridge, int id) : bridge_(std::move(bridge)), id_(id) {}
    void resolve(std::string result_json) override { answer(true, std::move(result_json)); }
    void reject(std::string error_text) override { answer(false, json_string(error_text)); }

private:
    void answer(bool ok, std::string payload) {
        if (answered_.exchange(true)) return;
        QPointer<Bridge> bridge = bridge_;
        int id = id_;
        QString text = QString::fromStdString(payload);
        post_to_ui([bridge, id, ok, text] {
            if (bridge) Q_EMIT bridge->answered(id, ok, text);
        });
    }
    QPointer<Bridge> bridge_;
    int id_;
    std::atomic<bool> answered_{false};
};

}  // namespace

PageChannel::PageChannel(CommandHandler handler, ShellFeatures& features,
                         std::shared_ptr<AppHandle> handle, CallLanes lanes)
    : handler_(std::move(handler)),
      lanes_(std::move(lanes)),
      features_(features),
      handle_(std::move(handle)) {
    // Commands block on files, processes and peers: never on the UI thread. The calls on one
    // thing run one at a time in the order the page sent them: a later save or volume step
    // never loses to an earlier one that happened to finish last. Calls on other things go on
    // meanwhile, so a hung folder or sound server holds up only the calls that need it. The
    // threads are bounded: past that, calls wait for one to come free. The commands that run
    // as tasks hand themselves on to the run time's pool from there.
    dispatch_ = std::make_unique<runtime::LaneExecutor>(
        "corvexa-calls",
        runtime::LaneExecutor::Limits{.max_threads = 16, .group_threads = 4});
    bridge_ = new Bridge([this](int id, QString cmd, QByteArray args, bool bytes) {
        on_call(id, cmd, args, bytes);
    });
}

PageChannel::~PageChannel() = default;

void PageChannel::set_view(QWebEngineView* view) { view_ = view; }

void PageChannel::emit_event(const std::string& event, std::string payload) {
    QPointer<Bridge> bridge = bridge_;
    QString name = QString::fromStdString(event);
    QString text = QString::fromStdString(payload);
    queue_to_ui([bridge, name, text] {
        if (bridge) Q_EMIT bridge->eventFired(name, text);
    });
}

void PageChannel::on_call(int id, const QString& command, const QByteArray& args, bool bytes) {
    // Only the application's own page may use the bridge (see origin_guard.h).
    if (!view_ || !is_app_url(view_->page()->url())) {
        QtResponder(QPointer<Bridge>(bridge_), id)
            .reject(foreign_origin_text(view_ ? view_->page()->url() : QUrl()).toStdString());
        return;
    }
    InvokeCall call;
    call.command = command.toStdString();
    if (bytes) {
        call.payload = std::vector<std::uint8_t>(args.begin(), args.end());
    } else {
        auto read =
            read_call_arguments(call.command, std::string_view(args.constData(), args.size()));
        if (!read) {
            QtResponder(QPointer<Bridge>(bridge_), id).reject(read.error());
            return;
        }
        call.payload = std::move(*read);
    }
    call.app = handle_;
    call.responder = std::make_shared<QtResponder>(QPointer<Bridge>(bridge_), id);
    if (is_shell_command(call.command)) {
        features_.handle(call, "main");
        return;
    }
    CallLane lane = lanes_ ? lanes_(call) : CallLane{"calls", ""};
    auto handler = handler_;
    dispatch_->post(std::move(lane), [handler, call = std::move(call)]() mutable {
        if (!handler || !handler(call)) call.responder->reject(unknown_command_text(call.command));
    });
}

bool PageChannel::drain(std::chrono::milliseconds limit) { return dispatch_->drain(limit); }

}  // namespace corvexa::shell::qt
