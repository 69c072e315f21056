#pragma once
// Text in records and NC files is bytes: valid UTF-8 is shown as it is, anything else as code page 1252.

#include <cstdint>
#include <string>
#include <string_view>

namespace kavrion {

bool IsValidUtf8(std::string_view bytes);
std::string Cp1252ToUtf8(std::string_view bytes);
std::string DisplayText(std::string_view bytes);
// Appends one code point below U+10000 as UTF-8.
void AppendUtf8(std::string& out, std::uint32_t cp);

} // namespace kavrion
