// Laid out as .clang-format asks: the format check names no line of it.
#include <string>

namespace sample {

int twice(int value) {
    return value * 2;
}

std::string greeting(const std::string& name) {
    if (name.empty()) return "hello";
    return "hello, " + name;
}

}  // namespace sample
