#include "tools/json.h"

#include <cstdio>

#include "platform/numbers.h"

namespace kavrion::json {

void Real(std::string& out, double v) {
    out += FormatShortest(v);
}

void String(std::string& out, std::string_view s) {
    out += '"';
    for (unsigned char c : s) {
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
        default:
            if (c < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", c);
                out += buf;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    out += '"';
}

void Reals(std::string& out, const double* v, int n) {
    out += '[';
    for (int i = 0; i < n; ++i) {
        if (i) out += ", ";
        Real(out, v[i]);
    }
    out += ']';
}

void Key(std::string& out, std::string_view key, bool& first) {
    if (!first) out += ", ";
    first = false;
    String(out, key);
    out += ": ";
}

void Int(std::string& out, std::string_view key, long long v, bool& first) {
    Key(out, key, first);
    out += std::to_string(v);
}

void Real(std::string& out, std::string_view key, double v, bool& first) {
    Key(out, key, first);
    Real(out, v);
}

void Reals(std::string& out, std::string_view key, const double* v, int n, bool& first) {
    Key(out, key, first);
    Reals(out, v, n);
}

} // namespace kavrion::json
