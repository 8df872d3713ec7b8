#pragma once
// The object the page reaches over the web channel: calls come in through invoke, answers and
// native events go out through the two signals.
#include <QObject>
#include <QString>
#include <functional>

namespace corvexa::shell::qt {

class Bridge : public QObject {
    Q_OBJECT
public:
    using CallSink = std::function<void(int id, QString command, QByteArray args, bool bytes)>;
    explicit Bridge(CallSink sink, QObject* parent = nullptr)
        : QObject(parent), sink_(std::move(sink)) {}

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

private:
    CallSink sink_;
};

}  // namespace corvexa::shell::qt
