#include "Platform/Windows/Console.hpp"

#include <windows.h>

#include <string>

#include "Platform/Windows/WideText.hpp"

namespace quorvane {
namespace {

// A console, a file or a pipe; not the missing handle of a program started from the desktop.
bool standardErrorGoesSomewhere() {
    const HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
    return error != nullptr && error != INVALID_HANDLE_VALUE && GetFileType(error) != FILE_TYPE_UNKNOWN;
}

void messageBox(std::string_view text) {
    std::string line(text);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    MessageBoxW(nullptr, windows::toWide(line).c_str(), L"Quorvane", MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
}

}  // namespace

WindowsConsole::WindowsConsole(ShowBox showBox) : showBox_(showBox ? std::move(showBox) : ShowBox(messageBox)) {}

void WindowsConsole::fatal(std::string_view text) {
    const bool seen = standardErrorGoesSomewhere();
    err(text);
    if (!seen) showBox_(text);
}

}  // namespace quorvane
