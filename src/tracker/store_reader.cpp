/*
 * Parses the store file's text into a TrackerStore. TreeBuilder's SAX callbacks build a tree of
 * Node values that keeps every object member in order, duplicates included, and tells negative
 * integers, non-negative integers and fractions apart. The read_* functions then walk that tree
 * from store to state, history and entry. Each struct is accepted either as an object with named
 * members or as an array of fields by position. Unknown keys are ignored, while a repeated known
 * key, a missing required field or a value of the wrong kind fails the whole parse with a message.
 */
#include "tracker/store_reader.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <utility>
#include <variant>
#include <vector>

#include "base/utf8.h"

namespace corvexa::tracker {

namespace {

// A parsed JSON value that keeps what the typed reading needs and nlohmann's own value
// would lose: members in order with duplicates, and how each number was written.
struct Node {
    // Signed holds only what nlohmann reports through number_integer, which for JSON text means
    // negative integers. Non-negative integers arrive as Unsigned, which is why kind_name calls
    // Signed "a negative integer".
    enum class Kind { Null, Boolean, Signed, Unsigned, Fraction, String, Array, Object };
    Kind kind = Kind::Null;
    bool boolean = false;
    std::int64_t signed_value = 0;
    std::uint64_t unsigned_value = 0;
    std::string text;
    std::vector<Node> items;        // array elements, or object member values
    std::vector<std::string> keys;  // object member keys, beside their values
};

// The limit bounds stack_, the stack of open containers. It also bounds the recursion of the
// read_* functions and of Node's destructor over the finished tree.
constexpr std::size_t kMaxDepth = 127;  // 128 nested arrays and objects are refused

// Turns the parser's event stream into one Node tree. Scalar events go through put(), containers
// are pushed by open() and handed to their parent by close(). The tree is complete when the
// outermost container closes, or when a lone scalar arrives with an empty stack.
class TreeBuilder : public nlohmann::json_sax<nlohmann::json> {
  public:
    bool null() override { return put(Node{}); }
    bool boolean(bool v) override {
        Node n;
        n.kind = Node::Kind::Boolean;
        n.boolean = v;
        return put(std::move(n));
    }
    bool number_integer(number_integer_t v) override {
        Node n;
        n.kind = Node::Kind::Signed;
        n.signed_value = v;
        return put(std::move(n));
    }
    bool number_unsigned(number_unsigned_t v) override {
        Node n;
        n.kind = Node::Kind::Unsigned;
        n.unsigned_value = v;
        return put(std::move(n));
    }
    bool number_float(number_float_t, const string_t&) override {
        Node n;
        n.kind = Node::Kind::Fraction;
        return put(std::move(n));
    }
    bool string(string_t& v) override {
        Node n;
        n.kind = Node::Kind::String;
        n.text = std::move(v);
        return put(std::move(n));
    }
    bool binary(binary_t&) override { return false; }
    bool start_object(std::size_t) override { return open(Node::Kind::Object); }
    bool key(string_t& k) override {
        pending_key_ = std::move(k);
        return true;
    }
    bool end_object() override { return close(); }
    bool start_array(std::size_t) override { return open(Node::Kind::Array); }
    bool end_array() override { return close(); }
    // Returning false stops the parse, and sax_parse then returns false, so parse_tracker_store
    // reports this message.
    bool parse_error(std::size_t position, const std::string&,
                     const nlohmann::detail::exception& ex) override {
        error_ = "at byte " + std::to_string(position) + ": " + ex.what();
        return false;
    }

    std::optional<Node> take_root() { return std::move(root_); }
    const std::string& error() const { return error_; }

  private:
    // A value with no open container becomes the root. Inside an object, the pending key is moved
    // in beside the value so that keys and items stay index-aligned; inside an array, no key is
    // stored.
    bool put(Node n) {
        if (stack_.empty()) {
            root_ = std::move(n);
            return true;
        }
        Node& parent = stack_.back();
        if (parent.kind == Node::Kind::Object) parent.keys.push_back(std::move(pending_key_));
        parent.items.push_back(std::move(n));
        return true;
    }
    // A container's own key must be saved now, because its members overwrite pending_key_. In
    // {"a":{"b":1}}, opening the inner object saves "a" on keys_, "b" then pairs with 1, and
    // close() restores "a". Array elements and the root save an empty key, which put() ignores.
    bool open(Node::Kind kind) {
        if (stack_.size() >= kMaxDepth) {
            error_ = "recursion limit exceeded";
            return false;
        }
        Node n;
        n.kind = kind;
        if (!stack_.empty() && stack_.back().kind == Node::Kind::Object) {
            keys_.push_back(std::move(pending_key_));
        } else {
            keys_.emplace_back();
        }
        stack_.push_back(std::move(n));
        return true;
    }
    bool close() {
        Node done = std::move(stack_.back());
        stack_.pop_back();
        pending_key_ = std::move(keys_.back());
        keys_.pop_back();
        return put(std::move(done));
    }

    std::vector<Node> stack_;
    std::vector<std::string> keys_;  // each open container's own key in its parent
    std::string pending_key_;
    std::optional<Node> root_;
    std::string error_;
};

const char* kind_name(Node::Kind k) {
    switch (k) {
        case Node::Kind::Null:
            return "null";
        case Node::Kind::Boolean:
            return "a boolean";
        case Node::Kind::Signed:
            return "a negative integer";
        case Node::Kind::Unsigned:
            return "an integer";
        case Node::Kind::Fraction:
            return "a floating-point number";
        case Node::Kind::String:
            return "a string";
        case Node::Kind::Array:
            return "an array";
        case Node::Kind::Object:
            return "an object";
    }
    return "a value";
}

Error invalid_type(const Node& n, const char* expected) {
    return make_error(std::string("invalid type: ") + kind_name(n.kind) + ", expected " + expected);
}

Result<std::string> read_text(const Node& n) {
    if (n.kind != Node::Kind::String) return invalid_type(n, "a string");
    return n.text;
}

// Accepts either integer kind when the value is non-negative. A negative value gets an "invalid
// value" message that names it, such as "invalid value: -5, expected an unsigned 64-bit integer",
// and any other kind gets an "invalid type" message.
Result<std::uint64_t> read_u64(const Node& n) {
    if (n.kind == Node::Kind::Unsigned) return n.unsigned_value;
    if (n.kind == Node::Kind::Signed && n.signed_value >= 0)
        return static_cast<std::uint64_t>(n.signed_value);
    if (n.kind == Node::Kind::Signed)
        return make_error("invalid value: " + std::to_string(n.signed_value) +
                          ", expected an unsigned 64-bit integer");
    return invalid_type(n, "an unsigned 64-bit integer");
}

Result<bool> read_bool(const Node& n) {
    if (n.kind != Node::Kind::Boolean) return invalid_type(n, "a boolean");
    return n.boolean;
}

// Reads the session mark. null means no open session and reads as an empty optional. An integer
// must fit int64, so -1 is accepted and 9223372036854775808 is refused.
Result<std::optional<std::int64_t>> read_mark(const Node& n) {
    if (n.kind == Node::Kind::Null) return std::optional<std::int64_t>{};
    if (n.kind == Node::Kind::Signed) return std::optional<std::int64_t>(n.signed_value);
    if (n.kind == Node::Kind::Unsigned) {
        if (n.unsigned_value > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            return make_error("invalid value: " + std::to_string(n.unsigned_value) +
                              ", expected a signed 64-bit integer");
        return std::optional<std::int64_t>(static_cast<std::int64_t>(n.unsigned_value));
    }
    return invalid_type(n, "a signed 64-bit integer or null");
}

// Stores a decoded field, refusing a second occurrence of its key.
template <class T, class R>
Result<void> take(std::optional<T>& slot, R decoded, const char* key) {
    // The duplicate check comes before the decoded value is examined. A repeated key therefore
    // fails as a duplicate even when its second value also has the wrong type.
    if (slot) return make_error(std::string("duplicate field `") + key + "`");
    if (!decoded) return decoded.take_error();
    slot = std::move(*decoded);
    return {};
}

Error missing(const char* key) {
    return make_error(std::string("missing field `") + key + "`");
}

// r_ lives only inside the if statement, so the macro can be used many times in one scope. The
// do-while makes it a single statement, even after an unbraced if or for.
#define CORVEXA_TRY(expr)                                  \
    do {                                                   \
        if (auto r_ = (expr); !r_) return r_.take_error(); \
    } while (0)

// The twelve fields, in order, while they are read.
struct StateFields {
    std::optional<std::string> date;
    std::optional<std::uint64_t> accumulated, sessions;
    std::optional<bool> running, paused;
    // Two levels: the outer optional records whether the field appeared at all, and the inner one
    // holds its value, which may be null.
    std::optional<std::optional<std::int64_t>> mark;
    std::optional<std::uint64_t> work, game, web, chat;
    std::optional<std::string> app, title;

    // index follows kStateKeys, so the object form (matched by key) and the array form (matched by
    // position) share one decoder. An index past 11 stores nothing.
    Result<void> set(std::size_t index, const Node& v) {
        switch (index) {
            case 0:
                return take(date, read_text(v), "date");
            case 1:
                return take(accumulated, read_u64(v), "accumulatedSeconds");
            case 2:
                return take(sessions, read_u64(v), "sessionCount");
            case 3:
                return take(running, read_bool(v), "isRunning");
            case 4:
                return take(paused, read_bool(v), "isPaused");
            case 5:
                return take(mark, read_mark(v), "currentSessionStartedAt");
            case 6:
                return take(work, read_u64(v), "workSeconds");
            case 7:
                return take(game, read_u64(v), "gameSeconds");
            case 8:
                return take(web, read_u64(v), "webSeconds");
            case 9:
                return take(chat, read_u64(v), "chatSeconds");
            case 10:
                return take(app, read_text(v), "currentApp");
            case 11:
                return take(title, read_text(v), "currentTitle");
        }
        return {};
    }

    // Only the first five fields are required. An absent mark reads as no open session, absent
    // counters read as 0, and absent names read as empty.
    Result<TrackerState> finish() {
        if (!date) return missing("date");
        if (!accumulated) return missing("accumulatedSeconds");
        if (!sessions) return missing("sessionCount");
        if (!running) return missing("isRunning");
        if (!paused) return missing("isPaused");
        TrackerState s;
        s.date = std::move(*date);
        s.accumulatedSeconds = *accumulated;
        s.sessionCount = *sessions;
        s.isRunning = *running;
        s.isPaused = *paused;
        s.currentSessionStartedAt = mark.value_or(std::nullopt);
        s.workSeconds = work.value_or(0);
        s.gameSeconds = game.value_or(0);
        s.webSeconds = web.value_or(0);
        s.chatSeconds = chat.value_or(0);
        s.currentApp = app.value_or(std::string());
        s.currentTitle = title.value_or(std::string());
        return s;
    }
};

// Must stay in the order of the cases in StateFields::set, because read_state passes the position
// found here as the field index.
constexpr const char* kStateKeys[] = {
    "date",        "accumulatedSeconds", "sessionCount",
    "isRunning",   "isPaused",           "currentSessionStartedAt",
    "workSeconds", "gameSeconds",        "webSeconds",
    "chatSeconds", "currentApp",         "currentTitle"};

Result<TrackerState> read_state(const Node& n) {
    StateFields f;
    if (n.kind == Node::Kind::Object) {
        // Each member is matched against the twelve names. A key that matches none is skipped
        // without error, and a repeated key is refused by take().
        for (std::size_t m = 0; m < n.items.size(); ++m) {
            for (std::size_t i = 0; i < 12; ++i) {
                if (n.keys[m] == kStateKeys[i]) {
                    CORVEXA_TRY(f.set(i, n.items[m]));
                    break;
                }
            }
        }
        return f.finish();
    }
    if (n.kind == Node::Kind::Array) {
        // The first six are required; the rest may be cut off from the end.
        if (n.items.size() < 6 || n.items.size() > 12)
            return make_error("invalid length " + std::to_string(n.items.size()) +
                              ", expected struct TrackerState with 12 elements");
        for (std::size_t i = 0; i < n.items.size(); ++i) CORVEXA_TRY(f.set(i, n.items[i]));
        return f.finish();
    }
    return invalid_type(n, "struct TrackerState");
}

// Takes the same two forms as read_state, but the array must have exactly three elements, and all
// three fields are required in both forms.
Result<TrackerHistoryEntry> read_entry(const Node& n) {
    std::optional<std::string> date;
    std::optional<std::uint64_t> seconds, sessions;
    auto set = [&](std::size_t i, const Node& v) -> Result<void> {
        switch (i) {
            case 0:
                return take(date, read_text(v), "date");
            case 1:
                return take(seconds, read_u64(v), "seconds");
            case 2:
                return take(sessions, read_u64(v), "sessions");
        }
        return {};
    };
    if (n.kind == Node::Kind::Object) {
        constexpr const char* keys[] = {"date", "seconds", "sessions"};
        for (std::size_t m = 0; m < n.items.size(); ++m)
            for (std::size_t i = 0; i < 3; ++i)
                if (n.keys[m] == keys[i]) {
                    CORVEXA_TRY(set(i, n.items[m]));
                    break;
                }
    } else if (n.kind == Node::Kind::Array) {
        if (n.items.size() != 3)
            return make_error("invalid length " + std::to_string(n.items.size()) +
                              ", expected struct TrackerHistoryEntry with 3 elements");
        for (std::size_t i = 0; i < 3; ++i) CORVEXA_TRY(set(i, n.items[i]));
    } else {
        return invalid_type(n, "struct TrackerHistoryEntry");
    }
    if (!date) return missing("date");
    if (!seconds) return missing("seconds");
    if (!sessions) return missing("sessions");
    return TrackerHistoryEntry{std::move(*date), *seconds, *sessions};
}

Result<std::vector<TrackerHistoryEntry>> read_history(const Node& n) {
    // One bad entry fails the whole history, and with it the whole store.
    if (n.kind != Node::Kind::Array) return invalid_type(n, "a sequence");
    std::vector<TrackerHistoryEntry> out;
    out.reserve(n.items.size());
    for (const auto& item : n.items) {
        auto e = read_entry(item);
        if (!e) return e.take_error();
        out.push_back(std::move(*e));
    }
    return out;
}

Result<TrackerStore> read_store(const Node& n) {
    std::optional<TrackerState> state;
    std::optional<std::vector<TrackerHistoryEntry>> history;
    if (n.kind == Node::Kind::Object) {
        // Keys other than "state" and "history" are ignored, and each of those two may appear only
        // once.
        for (std::size_t m = 0; m < n.items.size(); ++m) {
            if (n.keys[m] == "state")
                CORVEXA_TRY(take(state, read_state(n.items[m]), "state"));
            else if (n.keys[m] == "history")
                CORVEXA_TRY(take(history, read_history(n.items[m]), "history"));
        }
    } else if (n.kind == Node::Kind::Array) {
        if (n.items.size() != 2)
            return make_error("invalid length " + std::to_string(n.items.size()) +
                              ", expected struct TrackerStore with 2 elements");
        CORVEXA_TRY(take(state, read_state(n.items[0]), "state"));
        CORVEXA_TRY(take(history, read_history(n.items[1]), "history"));
    } else {
        return invalid_type(n, "struct TrackerStore");
    }
    if (!state) return missing("state");
    if (!history) return missing("history");
    return TrackerStore{std::move(*state), std::move(*history)};
}

}  // namespace

Result<TrackerStore> parse_tracker_store(std::string_view text) {
    // An earlier run may have written a name that was not UTF-8; refusing the file for it
    // would throw away the day and the history with it, so such bytes read as U+FFFD.
    std::string repaired;
    // Invalid sequences are replaced before parsing, so every string in the tree is UTF-8. Error
    // positions then count bytes of the repaired text.
    if (!is_valid_utf8(text)) {
        repaired = utf8_lossy(text);
        text = repaired;
    }
    // The JSON reader would skip a byte order mark; the file format has none.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") return make_error("expected value at line 1 column 1");
    TreeBuilder builder;
    // strict=true makes anything other than whitespace after the first complete value an error.
    const bool ok = nlohmann::json::sax_parse(text, &builder, nlohmann::json::input_format_t::json,
                                              /*strict=*/true);
    if (!ok) return make_error(builder.error().empty() ? "invalid JSON" : builder.error());
    auto root = builder.take_root();
    if (!root) return make_error("EOF while parsing a value");
    return read_store(*root);
}

}  // namespace corvexa::tracker
