/*
 * Builds the JSON text of the tracker's records by hand. ObjectWriter opens an object when
 * constructed and puts a comma before every key but the first. When pretty, it indents each key
 * two columns past the object's own indent, and the caller must finish with close(). write_state,
 * write_entry and write_history feed it in a fixed member order that is shared by the compact page
 * forms and the pretty store file, which nests the state and history at indent 2.
 */
#include "tracker/tracker_records.h"

#include "base/json.h"

namespace corvexa::tracker {

TrackerState TrackerState::fresh(std::string today) {
    TrackerState s;
    s.date = std::move(today);
    return s;
}

std::string format_hours_minutes(std::uint64_t seconds) {
    // Integer division truncates both parts: 3725 seconds gives "1ч 2м", and 90000 gives "25ч 0м",
    // because hours are never reduced modulo 24.
    return std::to_string(seconds / 3600) + "ч " + std::to_string((seconds % 3600) / 60) + "м";
}

namespace {

// One object at a time: compact, or pretty at a given indent.
class ObjectWriter {
  public:
    ObjectWriter(std::string& out, bool pretty, int indent)
        : out_(out), pretty_(pretty), indent_(indent) {
        out_ += '{';
    }

    void key(const char* k) {
        if (!first_) out_ += ',';
        first_ = false;
        if (pretty_) {
            out_ += '\n';
            out_.append(static_cast<std::size_t>(indent_ + 2), ' ');
        }
        out_ += '"';
        // Keys are appended without escaping, so every key passed in must be a literal that needs
        // no JSON escapes.
        out_ += k;
        out_ += pretty_ ? "\": " : "\":";
    }
    void text(const char* k, const std::string& v) {
        key(k);
        append_json_string(out_, v);
    }
    void number(const char* k, std::uint64_t v) {
        key(k);
        out_ += std::to_string(v);
    }
    void flag(const char* k, bool v) {
        key(k);
        out_ += v ? "true" : "false";
    }
    void mark(const char* k, const std::optional<std::int64_t>& v) {
        key(k);
        // An absent mark is written as null rather than left out, so the key is present in every
        // output.
        out_ += v ? std::to_string(*v) : "null";
    }
    void close() {
        if (pretty_) {
            out_ += '\n';
            // The closing brace goes back to the object's own indent, one level shallower than its
            // keys.
            out_.append(static_cast<std::size_t>(indent_), ' ');
        }
        out_ += '}';
    }

  private:
    std::string& out_;
    bool pretty_;
    int indent_;
    bool first_ = true;
};

void write_state(std::string& out, const TrackerState& s, bool pretty, int indent) {
    ObjectWriter w(out, pretty, indent);
    w.text("date", s.date);
    w.number("accumulatedSeconds", s.accumulatedSeconds);
    w.number("sessionCount", s.sessionCount);
    w.flag("isRunning", s.isRunning);
    w.flag("isPaused", s.isPaused);
    w.mark("currentSessionStartedAt", s.currentSessionStartedAt);
    w.number("workSeconds", s.workSeconds);
    w.number("gameSeconds", s.gameSeconds);
    w.number("webSeconds", s.webSeconds);
    w.number("chatSeconds", s.chatSeconds);
    w.text("currentApp", s.currentApp);
    w.text("currentTitle", s.currentTitle);
    w.close();
}

void write_entry(std::string& out, const TrackerHistoryEntry& e, bool pretty, int indent) {
    ObjectWriter w(out, pretty, indent);
    w.text("date", e.date);
    w.number("seconds", e.seconds);
    w.number("sessions", e.sessions);
    w.close();
}

void write_history(std::string& out, const std::vector<TrackerHistoryEntry>& history, bool pretty,
                   int indent) {
    out += '[';
    bool first = true;
    for (const auto& e : history) {
        if (!first) out += ',';
        first = false;
        if (pretty) {
            out += '\n';
            out.append(static_cast<std::size_t>(indent + 2), ' ');
        }
        // Each entry gets indent + 2, which matches the line break and spaces written just before
        // it, so its keys sit four columns past the array.
        write_entry(out, e, pretty, indent + 2);
    }
    // An empty history stays "[]" on one line even in pretty form.
    if (pretty && !history.empty()) {
        out += '\n';
        out.append(static_cast<std::size_t>(indent), ' ');
    }
    out += ']';
}

}  // namespace

std::string tracker_state_json(const TrackerState& state) {
    std::string out;
    // Only a capacity hint for the fixed keys, numbers and the two free-text strings; the output
    // does not depend on the figure.
    out.reserve(320 + state.currentApp.size() + state.currentTitle.size());
    write_state(out, state, false, 0);
    return out;
}

std::string tracker_history_json(const std::vector<TrackerHistoryEntry>& history) {
    std::string out;
    out.reserve(2 + history.size() * 56);
    write_history(out, history, false, 0);
    return out;
}

std::string tracker_rollover_json(const TrackerRollover& r) {
    std::string out;
    ObjectWriter w(out, false, 0);
    w.text("previousDate", r.previousDate);
    w.number("previousSeconds", r.previousSeconds);
    w.text("newDate", r.newDate);
    w.text("formattedYesterday", r.formattedYesterday);
    w.close();
    return out;
}

std::string tracker_store_file_text(const TrackerStore& store) {
    std::string out;
    out.reserve(128);
    // The outer object is written literally. State and history get indent 2, so their closing
    // braces line up under their own keys.
    out += "{\n  \"state\": ";
    write_state(out, store.state, true, 2);
    out += ",\n  \"history\": ";
    write_history(out, store.history, true, 2);
    // The text ends at the final brace, with no line break after it.
    out += "\n}";
    return out;
}

}  // namespace corvexa::tracker
