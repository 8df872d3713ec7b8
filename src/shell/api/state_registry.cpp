/*
 * Gives type names for error texts, demangled through the C++ ABI when that works and the raw name
 * otherwise.
 */
#include "shell/api/state_registry.h"

#include <cxxabi.h>

#include <cstdlib>

namespace corvexa::shell {

std::string readable_type_name(const std::type_info& t) {
    int status = 0;
    char* name = abi::__cxa_demangle(t.name(), nullptr, nullptr, &status);
    std::string out = (status == 0 && name) ? name : t.name();
    std::free(name);
    return out;
}

}  // namespace corvexa::shell
