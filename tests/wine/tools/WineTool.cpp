// What the end-to-end scripts ask of the Windows side under Wine, where tasklist is a
// stub and the X tools cannot see Windows processes:
//   WineTool images          prints the image name of every process, one per line
//   WineTool close TITLE     asks the top-level window TITLE to close, as its title bar's
//                            close button does; status 1 when there is no such window
//   WineTool place TITLE     prints the rect Windows 10 and later show of the top-level
//                            window TITLE (its title bar's top, the inner area's other
//                            three edges: the side and bottom borders are invisible
//                            there), then the work area of its monitor (the screen less
//                            the taskbar), each "left top right bottom" in pixels
//   WineTool wait            runs until it is ended (a program for the survey to find)
//   WineTool serve NAME      serves \\.\pipe\NAME first, as any program may: takes every
//                            client and reads nothing; prints "serving" once it does
//   WineTool answer TITLE    prints how many milliseconds the window TITLE's thread took
//                            to answer a message (status 1 when it took over 60 s)
#include <windows.h>
#include <tlhelp32.h>

#include <cstdio>
#include <cwchar>
#include <string>

namespace {

int printImageNames() {
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) {
        std::fprintf(stderr, "CreateToolhelp32Snapshot failed: %lu\n", GetLastError());
        return 2;
    }
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry))
        std::printf("%ls\n", entry.szExeFile);
    CloseHandle(snapshot);
    return 0;
}

int closeWindow(const wchar_t* title) {
    HWND window = FindWindowW(nullptr, title);
    if (window == nullptr) {
        std::fprintf(stderr, "no window titled %ls\n", title);
        return 1;
    }
    return PostMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0) ? 0 : 2;
}

int printPlace(const wchar_t* title) {
    // Pixels as the screen has them, not as a program unaware of the DPI is shown them.
    SetProcessDPIAware();
    HWND window = FindWindowW(nullptr, title);
    if (window == nullptr) {
        std::fprintf(stderr, "no window titled %ls\n", title);
        return 1;
    }
    RECT outer{};
    RECT inner{};
    POINT innerCorners[2]{};
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (!GetWindowRect(window, &outer) || !GetClientRect(window, &inner) ||
        !GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor))
        return 2;
    innerCorners[1] = POINT{inner.right, inner.bottom};
    MapWindowPoints(window, HWND_DESKTOP, innerCorners, 2);
    const RECT& work = monitor.rcWork;
    std::printf("%ld %ld %ld %ld\n%ld %ld %ld %ld\n", innerCorners[0].x, outer.top, innerCorners[1].x,
                innerCorners[1].y, work.left, work.top, work.right, work.bottom);
    return 0;
}

// A new instance of the pipe for each client, the earlier ones kept connected.
int servePipe(const wchar_t* name) {
    std::wstring path = std::wstring(L"\\\\.\\pipe\\") + name;
    bool announced = false;
    for (;;) {
        HANDLE pipe = CreateNamedPipeW(path.c_str(), PIPE_ACCESS_DUPLEX,
                                       PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT, PIPE_UNLIMITED_INSTANCES, 4096,
                                       4096, 0, nullptr);
        if (pipe == INVALID_HANDLE_VALUE) {
            std::fprintf(stderr, "CreateNamedPipe %ls failed: %lu\n", path.c_str(), GetLastError());
            return 2;
        }
        if (!announced) {
            std::printf("serving\n");
            std::fflush(stdout);
            announced = true;
        }
        if (!ConnectNamedPipe(pipe, nullptr) && GetLastError() != ERROR_PIPE_CONNECTED) CloseHandle(pipe);
    }
}

int timeAnswer(const wchar_t* title) {
    HWND window = FindWindowW(nullptr, title);
    if (window == nullptr) {
        std::fprintf(stderr, "no window titled %ls\n", title);
        return 2;
    }
    const ULONGLONG before = GetTickCount64();
    DWORD_PTR result = 0;
    const bool answered = SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, 60000, &result) != 0;
    std::printf("%llu\n", GetTickCount64() - before);
    return answered ? 0 : 1;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc == 2 && std::wcscmp(argv[1], L"images") == 0) return printImageNames();
    if (argc == 3 && std::wcscmp(argv[1], L"close") == 0) return closeWindow(argv[2]);
    if (argc == 3 && std::wcscmp(argv[1], L"place") == 0) return printPlace(argv[2]);
    if (argc == 3 && std::wcscmp(argv[1], L"serve") == 0) return servePipe(argv[2]);
    if (argc == 3 && std::wcscmp(argv[1], L"answer") == 0) return timeAnswer(argv[2]);
    if (argc == 2 && std::wcscmp(argv[1], L"wait") == 0) {
        Sleep(INFINITE);
        return 0;
    }
    std::fprintf(stderr, "usage: WineTool images | close TITLE | place TITLE | wait | serve NAME | answer TITLE\n");
    return 2;
}
