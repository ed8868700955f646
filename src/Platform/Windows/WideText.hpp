#pragma once
// UTF-8 at the ports, UTF-16 at the Win32 calls: the conversions happen here only.
#include <string>
#include <string_view>

namespace quorvane::windows {

std::wstring toWide(std::string_view utf8);
std::string toUtf8(std::wstring_view wide);

// The system's message for a Win32 error code, in UTF-8, without the trailing line break.
std::string systemMessage(unsigned long code);

// "<what>: <system message>" for the calling thread's last error.
std::string lastErrorText(const std::string& what);

}  // namespace quorvane::windows
