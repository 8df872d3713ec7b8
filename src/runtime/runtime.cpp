/*
 * Backs Runtime with an asio io_context that a fixed set of worker threads runs, all started by
 * the constructor; spawn posts a task to that context, while spawn_thread starts a separate
 * detached thread. The work guard keeps each worker's run call from returning while nothing is
 * queued, until the destructor releases the guard and stops the context.
 */
#include "runtime/runtime.h"

#include <algorithm>
#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>
#include <asio/post.hpp>
#include <thread>
#include <vector>

#include "platform/threads.h"

namespace corvexa::runtime {

struct Runtime::Impl {
    asio::io_context io;
    asio::executor_work_guard<asio::io_context::executor_type> guard{io.get_executor()};
    std::vector<std::thread> threads;
};

Runtime& Runtime::global() {
    // Never destroyed: workers may still run when the process exits.
    static Runtime* rt = new Runtime(std::max(4u, std::thread::hardware_concurrency()));
    return *rt;
}

Runtime::Runtime(unsigned workers) : impl_(std::make_unique<Impl>()) {
    for (unsigned i = 0; i < workers; ++i) {
        // Each worker reaches io through this, so impl_ must already be built, which the member
        // initializer ensures before the loop.
        impl_->threads.emplace_back([this] {
            platform::name_this_thread("corvexa-worker");
            impl_->io.run();
        });
    }
}

Runtime::~Runtime() {
    // Releasing the guard before stop lets run return; join then waits for tasks already running
    // on the workers.
    impl_->guard.reset();
    impl_->io.stop();
    for (auto& t : impl_->threads) t.join();
}

void Runtime::spawn(std::function<void()> task) {
    asio::post(impl_->io, std::move(task));
}

void Runtime::spawn_thread(const std::string& name, std::function<void()> task) {
    std::thread([name, task = std::move(task)] {
        platform::name_this_thread(name);
        task();
    }).detach();
}

unsigned Runtime::workers() const {
    return static_cast<unsigned>(impl_->threads.size());
}

}  // namespace corvexa::runtime
