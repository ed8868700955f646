#pragma once
// Child processes of the test's (or benchmark's) own, on POSIX: started from an argument
// list, ended and reaped by their owner only.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace quorvane::testing {

enum class ChildStreams { Inherited, Null };

class Child {
public:
    // Starts `argv` (a bare program name is looked up on the search path); pid() is -1
    // when it could not be started.
    explicit Child(std::vector<std::string> argv, ChildStreams streams = ChildStreams::Inherited) {
        std::vector<char*> args;
        for (auto& a : argv) args.push_back(a.data());
        args.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        if (streams == ChildStreams::Null) {
            posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
            posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
            posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        }
        if (::posix_spawnp(&pid_, args[0], &actions, nullptr, args.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    // A forked copy of this program that keeps one core busy for at most `limit`.
    static Child busy(std::chrono::seconds limit) {
        Child child;
        child.pid_ = ::fork();
        if (child.pid_ == 0) {
            auto end = std::chrono::steady_clock::now() + limit;
            volatile unsigned long spins = 0;
            while (std::chrono::steady_clock::now() < end) spins = spins + 1;
            ::_exit(0);
        }
        return child;
    }
    // A forked copy of this program listening on an AF_UNIX socket at `path` (another
    // process serving an address) for at most a minute. Returned once it listens; pid()
    // is -1 when it could not.
    static Child listening(const std::string& path) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        if (path.size() >= sizeof address.sun_path) return Child();
        std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
        int ready[2];
        if (::pipe2(ready, O_CLOEXEC) != 0) return Child();
        Child child;
        child.pid_ = ::fork();
        if (child.pid_ == 0) {
            ::close(ready[0]);
            ::alarm(60);
            const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
            if (listener < 0 || ::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
                ::listen(listener, 4) != 0 || ::write(ready[1], "+", 1) != 1)
                ::_exit(1);
            for (;;) ::pause();
        }
        ::close(ready[1]);
        char byte = 0;
        const bool listens = child.pid_ > 0 && ::read(ready[0], &byte, 1) == 1;
        ::close(ready[0]);
        if (!listens && child.pid_ > 0) {
            ::waitpid(child.pid_, nullptr, 0);
            child.pid_ = -1;
        }
        return child;
    }
    Child(Child&& other) noexcept : pid_(other.pid_), reaped_(other.reaped_) { other.pid_ = -1; }
    Child& operator=(Child&&) = delete;
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    ~Child() {
        if (pid_ > 0 && !reaped_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    pid_t pid() const { return pid_; }

    // Waits (bounded) for the child's end; the signal that ended it, 0 when it exited,
    // -1 when it is still running.
    int endingSignal(std::chrono::milliseconds limit = std::chrono::milliseconds(3000)) {
        const auto status = waitForEnd(limit);
        if (!status) return -1;
        return WIFSIGNALED(*status) ? WTERMSIG(*status) : 0;
    }
    // Waits for the child's end; its exit status, or -1 when a signal ended it.
    int exitStatus() {
        int status = 0;
        if (reaped_ || ::waitpid(pid_, &status, 0) != pid_) return -1;
        reaped_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    bool running() {
        int status = 0;
        if (reaped_) return false;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) reaped_ = true;
        return !reaped_;
    }
    // Alive and no SIGKILL on its way: a kill that has been sent but not yet acted on
    // shows as pending, so this needs no wait.
    bool untouched() {
        if (!running()) return false;
        std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
        std::string line;
        while (std::getline(status, line)) {
            if (line.rfind("State:", 0) == 0 && line.find_first_of("ZX", 6) != std::string::npos) return false;
            if (line.rfind("SigPnd:", 0) == 0 || line.rfind("ShdPnd:", 0) == 0) {
                if ((std::stoull(line.substr(7), nullptr, 16) & (1ull << (SIGKILL - 1))) != 0) return false;
            }
        }
        return true;
    }

private:
    Child() = default;

    // The wait status once the child has ended; none while it still runs after `limit`.
    std::optional<int> waitForEnd(std::chrono::milliseconds limit) {
        auto end = std::chrono::steady_clock::now() + limit;
        int status = 0;
        while (std::chrono::steady_clock::now() < end) {
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                reaped_ = true;
                return status;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return std::nullopt;
    }

    pid_t pid_ = -1;
    bool reaped_ = false;
};

}  // namespace quorvane::testing
