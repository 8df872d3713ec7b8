#include "platform/linux/pulse/pulse_sessions.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <tuple>

#include "platform/linux/proc_image_name.h"
#include "platform/linux/pulse/pulse_client.h"

namespace corvexa::platform::pulse {

namespace {

// One application's streams on the default sink, as one session.
class PulseSession final : public AudioSession {
  public:
    PulseSession(StreamCalls& calls, std::vector<InputRow> rows)
        : calls_(calls), rows_(std::move(rows)) {
        std::sort(rows_.begin(), rows_.end(),
                  [](const InputRow& a, const InputRow& b) { return a.index < b.index; });
        for (const auto& r : rows_)
            if (auto m = calls_.meter(r.index)) meters_.push_back(std::move(m));
    }

    Result<AudioSessionState> state() override {
        for (const auto& r : rows_)
            if (!r.corked) return AudioSessionState::Active;
        return AudioSessionState::Inactive;
    }
    bool is_system_sounds() override { return rows_.front().role == "event"; }
    std::uint32_t process_id() override { return rows_.front().pid; }
    std::optional<std::string> image_name() override {
        // The stream's own claim first: a sandboxed player's pid belongs to another namespace.
        if (!rows_.front().binary.empty()) return rows_.front().binary;
        return process_image_name(rows_.front().pid);
    }
    std::string session_identifier() override {
        return rows_.front().binary + "|" + rows_.front().app_name;
    }
    std::string instance_identifier() override {
        std::string id = std::to_string(rows_.front().index);
        if (!rows_.front().serial.empty()) id += ":" + rows_.front().serial;
        return id;
    }
    Result<float> peak() override {
        float best = 0.0f;
        for (const auto& m : meters_) best = std::max(best, m->recent());
        return best;
    }
    Result<float> master_volume() override {
        if (auto r = refresh(); !r) return r.take_error();
        pa_volume_t top = PA_VOLUME_MUTED;
        for (const auto& r : rows_) top = std::max(top, pa_cvolume_max(&r.volume));
        return static_cast<float>(static_cast<double>(top) / PA_VOLUME_NORM);
    }
    Result<void> set_master_volume(float level) override {
        if (auto r = refresh(); !r) return r.take_error();
        double scaled = std::clamp(static_cast<double>(level), 0.0, 1.0) * PA_VOLUME_NORM;
        auto target = static_cast<pa_volume_t>(std::lround(scaled));
        return to_each_stream([&](const InputRow& row) -> Result<void> {
            pa_cvolume cv = row.volume;
            if (!pa_cvolume_valid(&cv)) return {};
            pa_cvolume_scale(&cv, target);
            return calls_.set_volume(row.index, cv);
        });
    }
    Result<bool> muted() override {
        if (auto r = refresh(); !r) return r.take_error();
        for (const auto& r : rows_)
            if (!r.mute) return false;
        return true;
    }
    Result<void> set_muted(bool mute) override {
        return to_each_stream(
            [&](const InputRow& row) { return calls_.set_mute(row.index, mute); });
    }

  private:
    // A change goes to every stream of the session. One that ended since the session was
    // listed (or since the last change) is no entity to the server any more: it is passed over,
    // so that the streams still there change all the same. The change fails when none is left,
    // or at the first stream that refuses it for another reason.
    template <class Write>
    Result<void> to_each_stream(Write write) {
        const std::string gone = detail(PA_ERR_NOENTITY);
        bool reached = false;
        for (const auto& row : rows_) {
            auto r = write(row);
            if (!r && r.error() == gone) continue;
            if (!r) return r;
            reached = true;
        }
        if (!reached) return make_error(gone);
        stale_ = true;
        return {};
    }

    // After a change, the state is read back from the server before it is reported. A stream
    // that went meanwhile leaves the session, which answers from the streams still there; with
    // none left the read-back fails as a write to a gone stream does, and goes on failing.
    Result<void> refresh() {
        if (!stale_) return {};
        std::vector<InputRow> here;
        for (const auto& mine : rows_) {
            auto now = calls_.read_input(mine.index);
            if (!now) return now.take_error();
            if (!*now) continue;
            InputRow& kept = here.emplace_back(mine);
            kept.volume = (*now)->volume;
            kept.mute = (*now)->mute;
        }
        if (here.empty()) return make_error(detail(PA_ERR_NOENTITY));
        rows_ = std::move(here);
        stale_ = false;
        return {};
    }

    StreamCalls& calls_;
    std::vector<InputRow> rows_;
    std::vector<std::shared_ptr<const PeakMeter>> meters_;
    bool stale_ = false;
};

class PulseSource final : public AudioSessionSource {
  public:
    explicit PulseSource(StreamCalls& calls) : calls_(calls) {}
    AudioSessionList sessions() override { return grouped(calls_.default_sink_inputs(true)); }
    AudioSessionList heard_sessions() override {
        return grouped(calls_.default_sink_inputs(false));
    }

  private:
    AudioSessionList grouped(InputList listed) {
        if (auto* failed = std::get_if<AudioSessionsFailure>(&listed)) return *failed;
        // Windows groups a process's streams into one session; so do we.
        using Key = std::tuple<std::uint32_t, std::string, bool>;
        std::map<Key, std::vector<InputRow>> groups;
        std::vector<Key> order;
        for (auto& r : std::get<std::vector<InputRow>>(listed)) {
            Key key{r.pid, r.binary, r.role == "event"};
            auto [it, inserted] = groups.try_emplace(key);
            if (inserted) order.push_back(key);
            it->second.push_back(std::move(r));
        }
        std::vector<AudioSessionPtr> out;
        for (const auto& key : order)
            out.push_back(std::make_shared<PulseSession>(calls_, std::move(groups[key])));
        return out;
    }

    StreamCalls& calls_;
};

}  // namespace

std::shared_ptr<AudioSessionSource> make_pulse_session_source() {
    return make_pulse_session_source(Client::get());
}

std::shared_ptr<AudioSessionSource> make_pulse_session_source(StreamCalls& calls) {
    return std::make_shared<PulseSource>(calls);
}

}  // namespace corvexa::platform::pulse
