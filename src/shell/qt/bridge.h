#pragma once
// The object the page reaches over the web channel: calls come in through the `call` property
// (or invokeBytes), answers and native events go out through the two signals.
#include <QJsonArray>
#include <QObject>
#include <QString>
#include <cmath>
#include <functional>
#include <limits>

namespace corvexa::shell::qt {

class Bridge : public QObject {
    Q_OBJECT
    // A call is written to this property as [id, command, argsJson]. The channel answers a
    // method call with a response message of its own (the slot's empty return value) besides
    // our `answered` signal; a property write is answered by nothing, so a call costs one
    // message each way. The notify signal is never emitted (nothing is read back): it only
    // tells the channel that the page's copy needs no updates.
    Q_PROPERTY(QJsonArray call READ call WRITE setCall NOTIFY callChanged)
  public:
    using CallSink = std::function<void(int id, QString command, QByteArray args, bool bytes)>;
    explicit Bridge(CallSink sink, QObject* parent = nullptr)
        : QObject(parent), sink_(std::move(sink)) {}

    QJsonArray call() const { return {}; }
    void setCall(const QJsonArray& call) {
        // Only the page's own form is carried out; anything else has no id to answer.
        if (call.size() != 3 || !call[0].isDouble() || !call[1].isString() || !call[2].isString())
            return;
        const double id = call[0].toDouble();
        if (!(id >= std::numeric_limits<int>::min() && id <= std::numeric_limits<int>::max()) ||
            id != std::floor(id))
            return;
        invoke(static_cast<int>(id), call[1].toString(), call[2].toString());
    }

  public Q_SLOTS:
    void invoke(int id, const QString& command, const QString& argsJson) {
        sink_(id, command, argsJson.toUtf8(), false);
    }
    void invokeBytes(int id, const QString& command, const QString& base64) {
        sink_(id, command, QByteArray::fromBase64(base64.toLatin1()), true);
    }

  Q_SIGNALS:
    void answered(int id, bool ok, const QString& payloadJson);
    void eventFired(const QString& name, const QString& payloadJson);
    void callChanged();

  private:
    CallSink sink_;
};

}  // namespace corvexa::shell::qt
