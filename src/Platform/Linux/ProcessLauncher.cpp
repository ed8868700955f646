#include "Platform/Linux/ProcessLauncher.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <thread>

#include "Platform/Linux/ProcFiles.hpp"

extern char** environ;

namespace quorvane {
namespace {

enum class Streams { NullDevice, Inherited };

// A started program is never waited for, but one that ends must not linger as a zombie:
// the process table would still list it, and the overlay lookup would find a program
// that is gone.
void reapWhenItEnds(pid_t child) {
    std::thread([child] {
        while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {}
    }).detach();
}

// The started child's id; it is reaped when it ends, so a caller that needs more of it
// reads that in `beforeReaping`, while the id cannot name another process yet.
Result<pid_t> spawn(const std::string& program, const std::vector<std::string>& arguments, Streams streams,
                    const std::string& folder = {}, const std::function<void(pid_t)>& beforeReaping = {}) {
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 2);
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (streams == Streams::NullDevice) {
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    }
    if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // A child in its own session survives this process and gets no terminal signals.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);

    pid_t child = 0;
    int code = posix_spawnp(&child, program.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (code != 0) return Result<pid_t>::failure("fork/exec " + program + ": " + std::strerror(code));
    if (beforeReaping) beforeReaping(child);
    reapWhenItEnds(child);
    return Result<pid_t>::success(child);
}

}  // namespace

Error LinuxProcessLauncher::startDetached(const std::string& program, const std::vector<std::string>& arguments) {
    return spawn(program, arguments, Streams::NullDevice).error;
}

Result<ProcessIdentity> LinuxProcessLauncher::startDetachedIdentified(const std::string& program,
                                                                      const std::vector<std::string>& arguments) {
    ProcessIdentity identity;
    auto child = spawn(program, arguments, Streams::NullDevice, {}, [&identity](pid_t pid) {
        identity.pid = static_cast<std::int32_t>(pid);
        auto started = procfs::startTime("/proc", identity.pid);
        if (started.ok()) identity.started = started.value;
    });
    if (!child.ok()) return Result<ProcessIdentity>::failure(*child.error);
    return Result<ProcessIdentity>::success(identity);
}

Error LinuxProcessLauncher::startInheritingStreams(const std::string& program,
                                                   const std::vector<std::string>& arguments) {
    return spawn(program, arguments, Streams::Inherited).error;
}

std::optional<StartFailure> LinuxProcessLauncher::startAsRecorded(const std::string& program,
                                                                  const LaunchRecord& launch) {
    std::string path = launch.program.empty() ? program : launch.program;
    // A name without a folder would be looked up on the search path instead; a relative
    // path is taken in the working folder, which the child enters first.
    if (path.find('/') == std::string::npos) {
        if (launch.workingFolder.empty()) return StartFailure{"exec " + path + ": not a path"};
        path = launch.workingFolder + "/" + path;
    }
    if (auto error = spawn(path, launch.arguments, Streams::NullDevice, launch.workingFolder).error)
        return StartFailure{*error + (launch.workingFolder.empty() ? "" : " (in " + launch.workingFolder + ")")};
    return std::nullopt;
}

Result<std::string> LinuxProcessLauncher::ownExecutablePath() const {
    char buffer[PATH_MAX];
    ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (length < 0)
        return Result<std::string>::failure(std::string("readlink /proc/self/exe: ") + std::strerror(errno));
    return Result<std::string>::success(std::string(buffer, static_cast<std::size_t>(length)));
}

std::vector<std::string> LinuxProcessLauncher::ownArguments() const {
    std::ifstream file("/proc/self/cmdline", std::ios::binary);
    std::string all((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::vector<std::string> arguments;
    std::size_t start = 0;
    while (start < all.size()) {
        auto end = all.find('\0', start);
        if (end == std::string::npos) end = all.size();
        arguments.emplace_back(all, start, end - start);
        start = end + 1;
    }
    if (!arguments.empty()) arguments.erase(arguments.begin());
    return arguments;
}

}  // namespace quorvane
