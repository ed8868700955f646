#pragma once
// UTF-8 at the ports, UTF-16 at the Win32 calls: the conversions happen here only.
#include <string>
#include <string_view>

#include "Platform/Result.hpp"

namespace quorvane::windows {

// Strict conversions: text that is not valid UTF-8 (or UTF-16: a lone surrogate) fails
// with "not valid UTF-8" ("not valid UTF-16") instead of turning into replacement
// characters, which would name another file or program.
Result<std::wstring> wideFromUtf8(std::string_view utf8);
Result<std::string> utf8FromWide(std::wstring_view wide);

// The same, empty when the text is not valid; for texts that name nothing.
std::wstring toWide(std::string_view utf8);
std::string toUtf8(std::wstring_view wide);

// The system's message for a Win32 error code, in UTF-8, without the trailing line break.
std::string systemMessage(unsigned long code);

// "<what>: <system message>" for the calling thread's last error.
std::string lastErrorText(const std::string& what);

}  // namespace quorvane::windows
