#pragma once
// The program's commands: name, where each runs, what it acts on, the arguments the page
// sends with their kinds, what it answers, and its body. The body decodes the arguments in
// their declared order (the first failure ends the call) and answers with the JSON text of its
// result or an error text. Rows are written with command() of command_row.h, which makes the
// decoding from the declared arguments, so that what a command takes is written once.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/result.h"
#include "commands/command_args.h"
#include "shell/api/app_handle.h"

namespace corvexa {

enum class Runs {
    Call,  // carried out within the dispatch call
    Task,  // carried out as a task of the run time; the dispatch call returns at once
};

// What a command acts on. The page's calls on one thing are carried out one at a time in the
// order it sent them, so that the last value the user set is the one that stays; calls on
// other things do not wait for them, so a call that hangs holds up only its own thing.
enum class ActsOn {
    Tracker,        // the tracker's day record
    StorageEntry,   // the storage entry its row's arg::entry_key argument names
    AllStorage,     // every storage entry at once
    Export,         // the exported files
    Volume,         // the volume and mute of the shown application
    Widget,         // the widget window
    Foreground,     // the window in front (read only)
    MediaSession,   // the shown media session (the command hands itself on at once)
    Notifications,  // the desktop notifications
    Autostart,      // the autostart entry
    Launcher,       // the items opened
    MediaKeys,      // the media keys
    Program,        // the program as a whole (quitting)
};

struct CommandContext {
    shell::AppHandlePtr app;
    CommandArgs args;

    // The injected `state` argument: the shared value of type T, or the bridge's refusal.
    template <class T>
    Result<T> state() const {
        if (const T* v = app->state().try_get<T>()) return *v;
        return make_error(state_not_managed_text(args.command()));
    }
};

// JSON text of the answer, or the error text the page receives as the failure reason.
using CommandOutput = Result<std::string>;
using CommandBody = std::function<CommandOutput(CommandContext&)>;

// The kind of an argument the page sends, with the decoder's rules of command_args.h.
enum class ArgKind {
    Text,     // a string
    Boolean,  // true or false
    Number,   // any number
    U64,      // an unsigned 64-bit integer written without fraction or exponent
    U8,       // the same from 0 to 255
    Any,      // every value, null included; the key must be present
};

// One argument the page sends. An optional one takes its default when absent or null.
struct ArgSpec {
    std::string key;
    ArgKind kind = ArgKind::Any;
    bool optional = false;
    bool names_entry = false;  // its text names the storage entry the call acts on
};

// The JSON form of a command's answer on success.
enum class Answer {
    Object,
    Array,
    Boolean,
    String,
    Null,
    Any,   // whatever value was stored
    None,  // never answered: the process ends first
};

struct CommandDef {
    std::string name;
    Runs runs = Runs::Call;
    ActsOn acts = ActsOn::Program;
    CommandBody body;
    // The arguments the page sends, in decoding order (the injected application handle and
    // shared state are not among them). None for a row made from a bare body, as only the
    // tests' own tables make them: the program's table declares every row.
    std::optional<std::vector<ArgSpec>> args = std::nullopt;
    Answer answer = Answer::Any;
};

// The rows each area contributes (one file per area in src/commands).
std::vector<CommandDef> tracker_commands();
std::vector<CommandDef> media_commands();
std::vector<CommandDef> storage_commands();
std::vector<CommandDef> desktop_commands();
std::vector<CommandDef> window_commands();

// The whole table; the lookup is exact, byte for byte and case-sensitive.
class CommandTable {
  public:
    explicit CommandTable(std::vector<CommandDef> defs);
    const CommandDef* find(std::string_view name) const;
    const std::vector<CommandDef>& all() const { return defs_; }

  private:
    std::vector<CommandDef> defs_;
};

const CommandTable& command_table();

// The table as JSON text, one object per row in table order: name, runs ("call" or "task"),
// args ([{key, kind, optional}] in decoding order, null for a row without its declaration)
// and answer. The program prints it in its test mode (`corvexa --command-table`).
std::string command_table_json(const CommandTable& table);

// The "null" answer of bodies that yield nothing.
inline CommandOutput answer_null() {
    return std::string("null");
}

// The answer of bodies that yield true or false, or fail with their error text.
inline CommandOutput answer_boolean(const Result<bool>& r) {
    if (!r) return make_error(r.error());
    return std::string(*r ? "true" : "false");
}

}  // namespace corvexa
