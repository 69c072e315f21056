#pragma once
// Minimal JSON output: reals that read back as the same double, strings escaped.

#include <array>
#include <string>
#include <string_view>

namespace kavrion::json {

void Real(std::string& out, double v); // non-finite values become null
void String(std::string& out, std::string_view utf8);
void Reals(std::string& out, const double* v, int n);
// "key": (with a leading comma unless first)
void Key(std::string& out, std::string_view key, bool& first);
// "key": value members of an object
void Int(std::string& out, std::string_view key, long long v, bool& first);
void Real(std::string& out, std::string_view key, double v, bool& first);
void Reals(std::string& out, std::string_view key, const double* v, int n, bool& first);

} // namespace kavrion::json
