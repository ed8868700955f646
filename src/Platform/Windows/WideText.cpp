#include "Platform/Windows/WideText.hpp"

#include <windows.h>

#include <climits>

namespace quorvane::windows {

Result<std::wstring> wideFromUtf8(std::string_view utf8) {
    using Wide = Result<std::wstring>;
    if (utf8.empty()) return Wide::success({});
    if (utf8.size() > INT_MAX) return Wide::failure("text too long");
    const int size = static_cast<int>(utf8.size());
    const int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, nullptr, 0);
    if (length <= 0) return Wide::failure("not valid UTF-8");
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, wide.data(), length);
    return Wide::success(std::move(wide));
}

Result<std::string> utf8FromWide(std::wstring_view wide) {
    using Utf8 = Result<std::string>;
    if (wide.empty()) return Utf8::success({});
    if (wide.size() > INT_MAX) return Utf8::failure("text too long");
    const int size = static_cast<int>(wide.size());
    const int length = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide.data(), size, nullptr, 0, nullptr,
                                           nullptr);
    if (length <= 0) return Utf8::failure("not valid UTF-16");
    std::string utf8(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide.data(), size, utf8.data(), length, nullptr, nullptr);
    return Utf8::success(std::move(utf8));
}

std::wstring toWide(std::string_view utf8) { return wideFromUtf8(utf8).value; }

std::string toUtf8(std::wstring_view wide) { return utf8FromWide(wide).value; }

std::string systemMessage(unsigned long code) {
    wchar_t* buffer = nullptr;
    const DWORD flags = FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;
    const DWORD length = FormatMessageW(flags, nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::string text;
    if (length > 0 && buffer != nullptr) text = toUtf8(std::wstring_view(buffer, length));
    if (buffer != nullptr) LocalFree(buffer);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
    if (text.empty()) text = "error " + std::to_string(code);
    return text;
}

std::string lastErrorText(const std::string& what) { return what + ": " + systemMessage(GetLastError()); }

}  // namespace quorvane::windows
