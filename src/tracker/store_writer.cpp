#include "tracker/store_writer.h"

#include <exception>
#include <system_error>

#include "platform/threads.h"

namespace corvexa::tracker {

StoreWriter::StoreWriter(std::filesystem::path path, StoreSaver save)
    : path_(std::move(path)), save_(std::move(save)) {
    try {
        thread_ = std::thread([this] { run(); });
    } catch (const std::system_error&) {
        // No thread to be had: every save is written by the caller that posts it, as the
        // tracker did before it had a writer. The tracker still starts.
    }
}

StoreWriter::~StoreWriter() {
    if (!thread_.joinable()) return;
    {
        std::lock_guard lock(mu_);
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

std::uint64_t StoreWriter::post(TrackerStore store) {
    std::uint64_t ticket;
    {
        std::lock_guard lock(mu_);
        queued_ = std::move(store);
        ticket = ++posted_;
    }
    if (thread_.joinable())
        wake_.notify_one();
    else
        write_queued();
    return ticket;
}

Result<void> StoreWriter::wait(std::uint64_t ticket) {
    std::unique_lock lock(mu_);
    done_.wait(lock, [&] { return finished_ >= ticket; });
    return last_result_;
}

void StoreWriter::wait_idle() {
    std::unique_lock lock(mu_);
    const std::uint64_t target = posted_;
    done_.wait(lock, [&] { return finished_ >= target; });
}

bool StoreWriter::needs_save(std::uint64_t total) {
    std::lock_guard lock(mu_);
    if (queued_ && queued_->state.accumulatedSeconds == total) return false;
    if (writing_total_ == total) return false;
    return written_total_ != total;
}

void StoreWriter::run() {
    platform::name_this_thread("tracker-store");
    for (;;) {
        {
            std::unique_lock lock(mu_);
            wake_.wait(lock, [&] { return stopping_ || queued_; });
            if (!queued_) return;  // stopping, nothing left to write
        }
        write_queued();
    }
}

void StoreWriter::write_queued() {
    // One save at a time: the saves of one file must never overlap.
    std::lock_guard writing(write_mu_);
    std::unique_lock lock(mu_);
    if (!queued_) return;  // taken by an earlier call
    TrackerStore store = std::move(*queued_);
    queued_.reset();
    const std::uint64_t ticket = posted_;
    writing_total_ = store.state.accumulatedSeconds;
    lock.unlock();
    Result<void> result;
    try {
        result = save_(path_, store);
    } catch (const std::exception& e) {
        // Only a save's own failure (memory, most likely) gets here: the store in memory is
        // untouched, and the next save writes it.
        result = make_error(e.what());
    } catch (...) {
        result = make_error("unknown failure");
    }
    lock.lock();
    if (result) written_total_ = store.state.accumulatedSeconds;
    writing_total_.reset();
    last_result_ = std::move(result);
    finished_ = ticket;
    done_.notify_all();
}

}  // namespace corvexa::tracker
