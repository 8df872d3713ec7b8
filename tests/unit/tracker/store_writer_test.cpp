// The store file's writer: saves land in order, the newest queued content replaces older
// content and always lands, and a failed save is reported to its waiter.
#include "tracker/store_writer.h"

#include <gtest/gtest.h>

#include "file_layer.h"
#include "support/files.h"

namespace corvexa::tracker {
namespace {

using testing::FileLayer;
using testing::on_disk;
using testing::ReleaseAtEnd;
namespace fs = std::filesystem;

// A fresh store whose only varying content is its total. Each post can then be told apart in
// layer.totals().
TrackerStore store_with_total(std::uint64_t total) {
    TrackerStore s{TrackerState::fresh("2024-05-14"), {}};
    s.state.accumulatedSeconds = total;
    return s;
}

TEST(StoreWriter, SavesLandInOrderAndTheNewestQueuedStoreReplacesOlderOnes) {
    support::TempDir tmp("corvexa-writer");
    const fs::path path = tmp.path() / "tracker_store.json";
    FileLayer layer;
    {
        StoreWriter writer(path, layer.saver());
        // This is declared after the writer, so it is destroyed first. The layer is then released
        // before the writer's destructor waits on its queue, even when an ASSERT leaves the scope
        // early.
        ReleaseAtEnd release{layer};
        layer.hold();
        const auto first = writer.post(store_with_total(10));
        // Waits until the write of 10 has started. Then 20, 30 and 40 queue behind it instead of
        // replacing it.
        ASSERT_TRUE(layer.wait_started(1));
        const auto older = writer.post(store_with_total(20));
        (void)writer.post(store_with_total(30));
        const auto newest = writer.post(store_with_total(40));
        // needs_save is false for a total already queued (40) or being written (10), and true for
        // any other.
        EXPECT_TRUE(writer.needs_save(50));
        EXPECT_FALSE(writer.needs_save(40)) << "queued";
        EXPECT_FALSE(writer.needs_save(10)) << "being written";
        layer.release();
        EXPECT_TRUE(writer.wait(older)) << "a replaced save is done when its newer one is";
        EXPECT_TRUE(writer.wait(first));
        EXPECT_TRUE(writer.wait(newest));
        // While 10 was in progress, 40 replaced 20 and 30, so only two writes reached the layer.
        EXPECT_EQ(layer.totals(), (std::vector<std::uint64_t>{10, 40}));
        EXPECT_EQ(on_disk(path).state.accumulatedSeconds, 40u);

        // Queued behind a save in progress when the writer goes: it still lands.
        layer.hold();
        (void)writer.post(store_with_total(50));
        // The third write to start is 50, and 60 queues behind it. Leaving the scope must still
        // write 60.
        ASSERT_TRUE(layer.wait_started(3));
        (void)writer.post(store_with_total(60));
        layer.release();
    }
    EXPECT_EQ(layer.totals(), (std::vector<std::uint64_t>{10, 40, 50, 60}));
    EXPECT_EQ(on_disk(path).state.accumulatedSeconds, 60u);
}

TEST(StoreWriter, AFailedSaveIsReportedToItsWaiterAndLeavesTheTotalToWrite) {
    support::TempDir tmp("corvexa-writer");
    const fs::path path = tmp.path() / "tracker_store.json";
    FileLayer layer;
    StoreWriter writer(path, layer.saver());
    ASSERT_TRUE(writer.wait(writer.post(store_with_total(10))));
    EXPECT_FALSE(writer.needs_save(10));

    layer.fail(true);
    const Result<void> failed = writer.wait(writer.post(store_with_total(20)));
    ASSERT_FALSE(failed);
    // The layer's failure text reaches the waiter under the atomic-replacement prefix.
    EXPECT_EQ(failed.error(), "Atomic file replacement failed: disk gone (os error 5)");
    EXPECT_TRUE(writer.needs_save(20));
    // After the failure, 20 still needs a save, and 10, the last total that landed, does not.
    EXPECT_FALSE(writer.needs_save(10)) << "the last success still stands";
    EXPECT_EQ(on_disk(path).state.accumulatedSeconds, 10u);

    layer.fail(false);
    EXPECT_TRUE(writer.wait(writer.post(store_with_total(20))));
    EXPECT_FALSE(writer.needs_save(20));
    // Once 20 has landed, 10 differs from the file and needs a save again.
    EXPECT_TRUE(writer.needs_save(10));
}

}  // namespace
}  // namespace corvexa::tracker
