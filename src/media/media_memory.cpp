/*
 * Keeps three process-wide texts, each in a Guarded of its own: the last media application id, and
 * the last audio target's key and name. A read copies the text out and a write replaces it, so a
 * lock is held only for that one copy.
 */
#include "media/media_memory.h"

#include "media/guarded.h"

namespace corvexa::media {

namespace {
// Created on first call and never deleted, so the guard outlives the destruction of other statics.
Guarded<std::string>& app_id() {
    static auto* v = new Guarded<std::string>();
    return *v;
}
Guarded<std::string>& target_key() {
    static auto* v = new Guarded<std::string>();
    return *v;
}
Guarded<std::string>& target_name() {
    static auto* v = new Guarded<std::string>();
    return *v;
}
// Returns whatever with gives back: the copied text, or none when the guard yields no value.
std::optional<std::string> read(Guarded<std::string>& g) {
    return g.with([](std::string& s) { return s; });
}
void write(Guarded<std::string>& g, const std::string& text) {
    // An empty text is dropped and the previous value kept, so the setters only ever store
    // non-empty texts.
    if (text.empty()) return;
    g.with([&](std::string& s) {
        s = text;
        return true;
    });
}
}  // namespace

std::optional<std::string> last_media_app_id() {
    return read(app_id());
}
void set_last_media_app_id(const std::string& id) {
    write(app_id(), id);
}
std::optional<std::string> last_volume_target_key() {
    return read(target_key());
}
std::optional<std::string> last_volume_target_name() {
    return read(target_name());
}
void set_last_volume_target_key(const std::string& key) {
    write(target_key(), key);
}
void set_last_volume_target_name(const std::string& name) {
    write(target_name(), name);
}

// Unlike the setters, this stores empty texts; it is the one path that clears a value.
void reset_media_memory_for_tests() {
    for (auto* g : {&app_id(), &target_key(), &target_name()})
        g->with([](std::string& s) {
            s.clear();
            return true;
        });
}

}  // namespace corvexa::media
