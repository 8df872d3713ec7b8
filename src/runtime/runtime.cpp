#include "runtime/runtime.h"

#include <pthread.h>

#include <algorithm>
#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>
#include <asio/post.hpp>
#include <thread>
#include <vector>

namespace corvexa::runtime {

struct Runtime::Impl {
    asio::io_context io;
    asio::executor_work_guard<asio::io_context::executor_type> guard{io.get_executor()};
    std::vector<std::thread> threads;
};

namespace {
void name_thread(const std::string& name) {
    // Linux limits thread names to 15 bytes.
    pthread_setname_np(pthread_self(), name.substr(0, 15).c_str());
}
}  // namespace

Runtime& Runtime::global() {
    // Never destroyed: workers may still run when the process exits.
    static Runtime* rt = new Runtime(std::max(4u, std::thread::hardware_concurrency()));
    return *rt;
}

Runtime::Runtime(unsigned workers) : impl_(std::make_unique<Impl>()) {
    for (unsigned i = 0; i < workers; ++i) {
        impl_->threads.emplace_back([this] {
            name_thread("corvexa-worker");
            impl_->io.run();
        });
    }
}

Runtime::~Runtime() {
    impl_->guard.reset();
    impl_->io.stop();
    for (auto& t : impl_->threads) t.join();
}

void Runtime::spawn(std::function<void()> task) { asio::post(impl_->io, std::move(task)); }

void Runtime::spawn_thread(const std::string& name, std::function<void()> task) {
    std::thread([name, task = std::move(task)] {
        name_thread(name);
        task();
    }).detach();
}

unsigned Runtime::workers() const { return static_cast<unsigned>(impl_->threads.size()); }

}  // namespace corvexa::runtime
