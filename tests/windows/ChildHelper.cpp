// A small child program for the Windows port tests; each mode does one thing a test
// checks from outside. Never runs longer than a minute.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "Platform/Windows/ProcessExit.hpp"
#include "Platform/Windows/ProcessLauncher.hpp"

namespace {

std::string gMarker;

void writeMarker() { std::ofstream(gMarker) << "exit handlers ran"; }

// args <file>: writes every argument it was given, each followed by a NUL byte.
int writeArguments(const std::vector<std::string>& arguments) {
    std::ofstream out(arguments.at(1), std::ios::binary);
    for (const auto& argument : arguments) out << argument << '\0';
    return out ? 0 : 3;
}

std::string gCloseMarker;

LRESULT CALLBACK recordClose(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CLOSE) {
        std::ofstream(gCloseMarker) << "WM_CLOSE";
        DestroyWindow(window);
        return 0;
    }
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// window <file>: a top-level window that writes WM_CLOSE to the file when it is asked
// to close, and then ends; it gives up after a minute.
int runWindow(const std::string& marker) {
    gCloseMarker = marker;
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = recordClose;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"QuorvaneTestWindow";
    if (!RegisterClassW(&windowClass)) return 4;
    HWND window = CreateWindowW(L"QuorvaneTestWindow", L"Quorvane test window", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100,
                                nullptr, nullptr, windowClass.hInstance, nullptr);
    if (window == nullptr) return 5;
    ShowWindow(window, SW_SHOWNOACTIVATE);
    SetTimer(window, 1, 60000, [](HWND timed, UINT, UINT_PTR, DWORD) { DestroyWindow(timed); });
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}

// busy <ms>: keeps a processor busy until it has used that much CPU time by its own
// accounting (at most a minute of it).
int spinFor(int milliseconds) {
    const auto limit = static_cast<unsigned long long>(std::clamp(milliseconds, 0, 60000)) * 10000;
    volatile unsigned long spins = 0;
    for (;;) {
        FILETIME creation{}, exit{}, kernel{}, user{};
        if (!GetProcessTimes(GetCurrentProcess(), &creation, &exit, &kernel, &user)) return 6;
        const auto used = ((static_cast<unsigned long long>(kernel.dwHighDateTime) << 32) | kernel.dwLowDateTime) +
                          ((static_cast<unsigned long long>(user.dwHighDateTime) << 32) | user.dwLowDateTime);
        if (used >= limit) return 0;
        for (int i = 0; i < 100000; ++i) spins = spins + 1;
    }
}

// console <file>: writes whether its standard output is a console, then its folder.
int reportConsole(const std::string& file) {
    DWORD mode = 0;
    const bool console = GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) != 0;
    wchar_t folder[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, folder);
    char narrow[MAX_PATH * 4] = {};
    WideCharToMultiByte(CP_UTF8, 0, folder, -1, narrow, sizeof narrow, nullptr, nullptr);
    std::ofstream(file, std::ios::binary) << (console ? "console" : "no console") << "\n" << narrow;
    return 0;
}

// serve-pipe <name>: serves \\.\pipe\<name> as any program could, with the default
// security and room for more instances, until one client connected or a minute passed.
int servePipe(const std::string& name) {
    const std::wstring path = L"\\\\.\\pipe\\" + std::wstring(name.begin(), name.end());
    HANDLE pipe = CreateNamedPipeW(path.c_str(), PIPE_ACCESS_INBOUND | FILE_FLAG_OVERLAPPED, PIPE_TYPE_BYTE | PIPE_WAIT,
                                   PIPE_UNLIMITED_INSTANCES, 4096, 4096, 0, nullptr);
    if (pipe == INVALID_HANDLE_VALUE) return 6;
    OVERLAPPED overlapped{};
    overlapped.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!ConnectNamedPipe(pipe, &overlapped) && GetLastError() == ERROR_IO_PENDING)
        WaitForSingleObject(overlapped.hEvent, 60000);
    CancelIo(pipe);
    CloseHandle(pipe);
    return 0;
}

}  // namespace

int main() {
    quorvane::WindowsProcessLauncher launcher;
    const std::vector<std::string> arguments = launcher.ownArguments();
    if (arguments.empty()) return 2;
    const std::string& mode = arguments[0];
    if (mode == "args" && arguments.size() >= 2) return writeArguments(arguments);
    if (mode == "window" && arguments.size() >= 2) return runWindow(arguments[1]);
    if (mode == "console" && arguments.size() >= 2) return reportConsole(arguments[1]);
    if (mode == "serve-pipe" && arguments.size() >= 2) return servePipe(arguments[1]);
    if (mode == "sleep" && arguments.size() >= 2) {
        Sleep(static_cast<DWORD>(std::clamp(std::atoi(arguments[1].c_str()), 0, 60000)));
        return 0;
    }
    if (mode == "busy" && arguments.size() >= 2) return spinFor(std::atoi(arguments[1].c_str()));
    if (mode == "print" && arguments.size() >= 2) {
        std::fputs(arguments[1].c_str(), stdout);
        std::fputs(arguments[1].c_str(), stderr);
        return 0;
    }
    if (mode == "exit-now" && arguments.size() >= 3) {
        gMarker = arguments[2];
        std::atexit(writeMarker);
        std::fputs("flushed before the end", stdout);
        quorvane::WindowsProcessExit().exitNow(std::atoi(arguments[1].c_str()));
    }
    return 2;
}
