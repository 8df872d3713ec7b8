#include "platform/error_detail.h"

namespace corvexa::platform {

std::string system_error_detail(std::string_view code, std::string_view message) {
    static const char* hex = "0123456789abcdef";
    std::string out = "Error { code: ";
    out += code;
    out += ", message: \"";
    for (unsigned char c : message) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\0':
                out += "\\0";
                break;
            default:
                if (c < 0x20 || c == 0x7f) {
                    out += "\\u{";
                    if (c >= 16) out += hex[c >> 4];
                    out += hex[c & 15];
                    out += '}';
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    out += "\" }";
    return out;
}

}  // namespace corvexa::platform
