#pragma once
// Marshalling onto the UI thread: window operations and events may come from any thread; Qt
// objects are touched only on the thread that runs the event loop.
#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>
#include <future>
#include <utility>

namespace corvexa::shell::qt {

inline bool on_ui_thread() {
    return QCoreApplication::instance() &&
           QThread::currentThread() == QCoreApplication::instance()->thread();
}

// Queues `fn` for the UI thread (runs it at once when already there). Queued calls run in
// the order they were posted.
template <class F>
void post_to_ui(F&& fn) {
    if (on_ui_thread()) {
        fn();
        return;
    }
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::forward<F>(fn),
                              Qt::QueuedConnection);
}

// Queues `fn` for the UI thread even when called there: behind everything posted before it,
// from whichever thread. Events to the page go this way, so that one sent from the UI thread
// cannot overtake one that another thread queued earlier.
template <class F>
void queue_to_ui(F&& fn) {
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::forward<F>(fn),
                              Qt::QueuedConnection);
}

// Runs `fn` on the UI thread and waits for its result. Never called from the UI thread's own
// callers of program locks, so it cannot deadlock with them.
template <class F>
auto call_on_ui(F&& fn) -> decltype(fn()) {
    if (on_ui_thread()) return fn();
    std::packaged_task<decltype(fn())()> task(std::forward<F>(fn));
    auto fut = task.get_future();
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [&task] { task(); }, Qt::QueuedConnection);
    return fut.get();
}

}  // namespace corvexa::shell::qt
