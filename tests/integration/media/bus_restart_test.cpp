// The media controller on a session bus of the test's own that dies and is started again at
// the same address, as when the session's bus is restarted: the player on the new bus is shown
// and controlled without restarting the program.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <thread>

#include "fakes/fake_app.h"
#include "integration/media/media_services.h"
#include "media/listener_task.h"
#include "media/media_actions.h"
#include "media/media_snapshot.h"

using namespace corvexa;
using namespace std::chrono_literals;
using media_it::Child;
using media_it::eventually;
using media_it::has;
using media_it::output_of;
using media_it::RunningListener;

namespace {

std::string dir() {
    return media_it::tmp_dir() + "/restart";
}

// A session bus at one fixed address (no server id in it, so that a client can follow the
// bus when it is started again).
class SessionBus {
  public:
    SessionBus() {
        (void)std::system(("mkdir -p '" + dir() + "'").c_str());
        std::ofstream(config_)
            << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus "
               "Configuration 1.0//EN\"\n"
               " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
               "<busconfig><type>session</type><listen>unix:path="
            << socket_
            << "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
               "<allow send_destination=\"*\" eavesdrop=\"true\"/>"
               "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy>"
               "</busconfig>\n";
        ::setenv("DBUS_SESSION_BUS_ADDRESS", address().c_str(), 1);
    }
    std::string address() const { return "unix:path=" + socket_; }
    void start() {
        ::unlink(socket_.c_str());
        daemon_ = std::make_unique<Child>(std::vector<std::string>{
            "dbus-daemon", "--config-file=" + config_, "--nofork", "--nopidfile"});
        ASSERT_TRUE(eventually([&] { return answers(); }, 10s)) << "the bus did not start";
    }
    // Gone at once, as in a crash: nobody is told.
    void kill() {
        ::kill(daemon_->pid(), SIGKILL);
        daemon_->stop();
        daemon_.reset();
    }
    bool answers() const {
        return !output_of("dbus-send --bus=" + address() +
                          " --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus "
                          "org.freedesktop.DBus.GetId 2>/dev/null")
                    .empty();
    }

  private:
    std::string socket_ = dir() + "/bus.sock";
    std::string config_ = dir() + "/bus.conf";
    std::unique_ptr<Child> daemon_;
};

std::vector<std::string> mpv(const std::string& file) {
    return media_it::mpv_without_sound(dir() + "/" + file);
}

TEST(BusRestart, ThePlayerOnTheRestartedBusIsShownAndControlled) {
    SessionBus bus;
    ASSERT_NO_FATAL_FAILURE(bus.start());
    media_it::write_tone(dir() + "/a.flac", "Before", "The Band", 440);
    media_it::write_tone(dir() + "/b.flac", "After", "The Band", 660);
    const auto ports = media_it::linux_media_ports();

    auto first = std::make_unique<Child>(mpv("a.flac"));
    ASSERT_TRUE(eventually([] { return media_it::status_of("mpv") == "Playing"; }, 10s));
    ASSERT_TRUE(eventually([&] { return media::build_media_info(ports).title == "Before"; }));
    RunningListener listener(ports);
    ASSERT_TRUE(eventually([&] { return has(listener.last_update(), "\"title\":\"Before\""); }));

    bus.kill();
    first.reset();  // its own bus connection is gone too
    EXPECT_TRUE(eventually([&] { return media::build_media_info(ports).title.empty(); }));

    ASSERT_NO_FATAL_FAILURE(bus.start());
    Child second(mpv("b.flac"));
    ASSERT_TRUE(eventually([] { return media_it::status_of("mpv") == "Playing"; }, 10s));
    // Seen from the listener's refresh and from a snapshot of its own alike.
    EXPECT_TRUE(eventually([&] { return media::build_media_info(ports).title == "After"; }));
    EXPECT_TRUE(eventually([&] {
        const auto u = listener.last_update();
        return has(u, "\"title\":\"After\"") && has(u, "\"status\":\"playing\"");
    })) << listener.last_update();

    fakes::FakeApp app;
    auto paused = media::handle_play_pause(app, ports);
    ASSERT_TRUE(paused) << paused.error();
    EXPECT_TRUE(*paused);
    EXPECT_TRUE(eventually([] { return media_it::status_of("mpv") == "Paused"; }));
    EXPECT_TRUE(eventually([&] { return media::build_media_info(ports).status == "paused"; }));
}

}  // namespace
