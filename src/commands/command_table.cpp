#include "commands/command_table.h"

#include <algorithm>

namespace corvexa {

CommandTable::CommandTable(std::vector<CommandDef> defs) : defs_(std::move(defs)) {}

const CommandDef* CommandTable::find(std::string_view name) const {
    auto it = std::find_if(defs_.begin(), defs_.end(),
                           [&](const CommandDef& d) { return d.name == name; });
    return it == defs_.end() ? nullptr : &*it;
}

const CommandTable& command_table() {
    static const CommandTable table = [] {
        std::vector<CommandDef> all;
        for (auto part : {tracker_commands(), media_commands(), storage_commands(),
                          desktop_commands(), window_commands()})
            for (auto& d : part) all.push_back(std::move(d));
        return CommandTable(std::move(all));
    }();
    return table;
}

}  // namespace corvexa
