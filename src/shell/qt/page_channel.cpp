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
        "corvexa-calls", runtime::LaneExecutor::Limits{.max_threads = 16, .group_threads = 4});
    bridge_ = new Bridge([this](int id, QString cmd, QByteArray args, bool bytes) {
        on_call(id, cmd, args, bytes);
    });
}

PageChannel::~PageChannel() = default;

void PageChannel::set_view(QWebEngineView* view) {
    view_ = view;
}

void PageChannel::emit_event(const std::string& event, std::string payload) {
    QPointer<Bridge> bridge = bridge_;
    QString name = QString::fromStdString(event);
    QString text = QString::fromStdString(payload);
    queue_to_ui([bridge, name, text] {
        if (bridge) Q_EMIT bridge->eventFired(name, text);
    });
}

namespace {

// Reads a call's arguments into it; false (and the call answered) when they cannot be read.
bool read_arguments(InvokeCall& call, const QByteArray& args, bool bytes) {
    if (bytes) {
        call.payload = std::vector<std::uint8_t>(args.begin(), args.end());
        return true;
    }
    auto read = read_call_arguments(call.command, std::string_view(args.constData(), args.size()));
    if (!read) {
        call.responder->reject(read.error());
        return false;
    }
    call.payload = std::move(*read);
    return true;
}

runtime::Lane runtime_lane(const CallLane& l) {
    return {l.group, l.key, l.whole_group};
}

}  // namespace

void PageChannel::on_call(int id, const QString& command, const QByteArray& args, bool bytes) {
    // Only the application's own page may use the bridge (see origin_guard.h).
    if (!view_ || !is_app_url(view_->page()->url())) {
        QtResponder(QPointer<Bridge>(bridge_), id)
            .reject(foreign_origin_text(view_ ? view_->page()->url() : QUrl()).toStdString());
        return;
    }
    InvokeCall call;
    call.command = command.toStdString();
    call.app = handle_;
    call.responder = std::make_shared<QtResponder>(QPointer<Bridge>(bridge_), id);
    if (is_shell_command(call.command)) {
        if (read_arguments(call, args, bytes)) features_.handle(call, "main");
        return;
    }
    // The program's commands read their arguments on a command thread: a large one (a save
    // of megabytes) must not hold up the UI thread and every call behind it.
    auto handler = handler_;
    auto run = [handler](InvokeCall& call) {
        if (!handler || !handler(call)) call.responder->reject(unknown_command_text(call.command));
    };
    const CallLane lane = lanes_ ? lanes_(call.command, nullptr) : CallLane{"calls", ""};
    if (!lane.by_arguments) {
        dispatch_->post(runtime_lane(lane), [run, args, bytes, call = std::move(call)]() mutable {
            if (read_arguments(call, args, bytes)) run(call);
        });
        return;
    }
    // The thing comes from the arguments: the group's calls have them read one at a time, in
    // the order sent, and each goes on into the lane they name, in that order.
    auto lanes = lanes_;
    auto* dispatch = dispatch_.get();
    dispatch_->post({lane.group + " arguments", "", false}, [run, lanes, dispatch, args, bytes,
                                                             call = std::move(call)]() mutable {
        if (!read_arguments(call, args, bytes)) return;
        const CallLane named = lanes(call.command, &call.payload);
        dispatch->post(runtime_lane(named), [run, call = std::move(call)]() mutable { run(call); });
    });
}

bool PageChannel::drain(std::chrono::milliseconds limit) {
    return dispatch_->drain(limit);
}

}  // namespace corvexa::shell::qt
