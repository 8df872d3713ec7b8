/*
 * Builds the program's one command table from the five areas' rows, looks names up in it and
 * writes it out as JSON. command_table() gathers the rows once, on first use, into a
 * function-local static. Each later call returns that same table, so the pointers find() hands out
 * stay valid for the whole run. command_table_json walks all() in table order and turns each row's
 * enums into their lowercase names.
 */
#include "commands/command_table.h"

#include <algorithm>

#include "base/json.h"

namespace corvexa {

CommandTable::CommandTable(std::vector<CommandDef> defs) : defs_(std::move(defs)) {}

const CommandDef* CommandTable::find(std::string_view name) const {
    // A linear scan by exact comparison. If two rows share a name, the first in table order wins,
    // which is the one from the area listed earliest in command_table().
    auto it = std::find_if(defs_.begin(), defs_.end(),
                           [&](const CommandDef& d) { return d.name == name; });
    return it == defs_.end() ? nullptr : &*it;
}

const CommandTable& command_table() {
    // The static is initialised once, and the language makes that first initialisation
    // thread-safe. The order of the areas below is the table's order, so tracker rows come first
    // both in lookup and in the JSON.
    static const CommandTable table = [] {
        std::vector<CommandDef> all;
        // part is a by-value copy of each element of the initializer list, whose elements are
        // const, so rows can be moved out of the copy.
        for (auto part : {tracker_commands(), media_commands(), storage_commands(),
                          desktop_commands(), window_commands()})
            for (auto& d : part) all.push_back(std::move(d));
        return CommandTable(std::move(all));
    }();
    return table;
}

namespace {

const char* arg_kind_name(ArgKind kind) {
    switch (kind) {
        case ArgKind::Text:
            return "text";
        case ArgKind::Boolean:
            return "boolean";
        case ArgKind::Number:
            return "number";
        case ArgKind::U64:
            return "u64";
        case ArgKind::U8:
            return "u8";
        case ArgKind::Any:
            return "any";
    }
    // Reached only for a value outside the named enumerators, since every case above returns.
    return "any";
}

const char* answer_name(Answer answer) {
    switch (answer) {
        case Answer::Object:
            return "object";
        case Answer::Array:
            return "array";
        case Answer::Boolean:
            return "boolean";
        case Answer::String:
            return "string";
        case Answer::Null:
            return "null";
        case Answer::Any:
            return "any";
        case Answer::None:
            return "none";
    }
    return "any";
}

}  // namespace

std::string command_table_json(const CommandTable& table) {
    OrderedJson rows = OrderedJson::array();
    for (const CommandDef& def : table.all()) {
        // A row without its declaration shows null, which no reader takes for "no arguments".
        OrderedJson args = nullptr;
        // A declared but empty list still gives an empty array, so [] means "no arguments" and
        // null means "undeclared".
        if (def.args) {
            args = OrderedJson::array();
            for (const ArgSpec& a : *def.args)
                args.push_back(
                    {{"key", a.key}, {"kind", arg_kind_name(a.kind)}, {"optional", a.optional}});
        }
        rows.push_back({{"name", def.name},
                        {"runs", def.runs == Runs::Task ? "task" : "call"},
                        {"args", std::move(args)},
                        {"answer", answer_name(def.answer)}});
    }
    return to_json_compact(rows);
}

}  // namespace corvexa
