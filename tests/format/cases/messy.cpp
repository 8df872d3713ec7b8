// Laid out wrongly in two places (lines 5 and 11): the format check names both.
#include <string>

namespace sample {
int  twice( int value ) {
    return value * 2;
}

std::string greeting(const std::string& name) {
    if (name.empty()) return "hello";
    return "hello, "+name;
}

}  // namespace sample
