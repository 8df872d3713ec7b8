// The page's channel sends native events in the order they were queued, whichever thread
// queued them: one sent from the UI thread waits behind those other threads queued before.
#include "shell/qt/page_channel.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QObject>
#include <QString>
#include <thread>
#include <vector>

#include "fakes/fake_app.h"
#include "shell/features/shell_features.h"
#include "shell/qt/bridge.h"

namespace corvexa::shell::qt {
namespace {

TEST(PageChannel, EventsFromTheUiThreadDoNotOvertakeEarlierOnes) {
    int argc = 1;
    char arg0[] = "page_channel_test";
    char* argv[] = {arg0, nullptr};
    QCoreApplication app(argc, argv);
    ShellFeatures features(context::PermissionGrant{});
    PageChannel channel(nullptr, features, std::make_shared<fakes::FakeApp>());
    std::vector<std::string> seen;
    QObject::connect(
        channel.bridge(), &Bridge::eventFired,
        [&](const QString& name, const QString&) { seen.push_back(name.toStdString()); });

    std::thread([&] { channel.emit_event("tracker://tick", "{\"n\":1}"); }).join();
    channel.emit_event("tracker://reset", "{}");
    QCoreApplication::processEvents();

    EXPECT_EQ(seen, (std::vector<std::string>{"tracker://tick", "tracker://reset"}));
}

}  // namespace
}  // namespace corvexa::shell::qt
