// Times one program's start as an X client sees it: from just before the program is
// started to the map of its first top-level window; then, once `settle` seconds have
// passed after the map, reads the program's memory and threads from /proc and ends it.
//   start_timer SETTLE_SECONDS PROGRAM ARGS...
// Prints one line: "map_ms anonymous_kib rss_kib threads cpu_ms", where cpu_ms is all
// the CPU the program used from its start to its end, by the kernel's own accounting of
// it and all its threads (the ending's own small cost included).
#include <X11/Xlib.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

namespace {

// The value of the first line of /proc/PID/FILE that starts with `key`, in kB.
long procValue(pid_t pid, const char* file, const std::string& key) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/" + file);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind(key, 0) == 0) return std::strtol(line.c_str() + key.size(), nullptr, 10);
    }
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: start_timer SETTLE_SECONDS PROGRAM ARGS...\n");
        return 2;
    }
    const double settle = std::strtod(argv[1], nullptr);
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "start_timer: no X display\n");
        return 2;
    }
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);

    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        close(ConnectionNumber(display));
        execvp(argv[2], argv + 2);
        _exit(127);
    }
    XEvent event;
    for (;;) {
        XNextEvent(display, &event);
        if (event.type == MapNotify && !event.xmap.override_redirect && event.xmap.event == DefaultRootWindow(display))
            break;
    }
    const auto mapped = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(settle));
    const long anonymous = procValue(child, "smaps_rollup", "Anonymous:");
    const long rss = procValue(child, "status", "VmRSS:");
    const long threads = procValue(child, "status", "Threads:");
    kill(child, SIGTERM);
    rusage used{};
    wait4(child, nullptr, 0, &used);
    const auto milliseconds = [](const timeval& time) {
        return static_cast<double>(time.tv_sec) * 1e3 + static_cast<double>(time.tv_usec) / 1e3;
    };
    std::printf("%.2f %ld %ld %ld %.2f\n", std::chrono::duration<double, std::milli>(mapped - start).count(), anonymous,
                rss, threads, milliseconds(used.ru_utime) + milliseconds(used.ru_stime));
    XCloseDisplay(display);
    return 0;
}
