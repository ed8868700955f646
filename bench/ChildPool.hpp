#pragma once
// Sleeping processes of the benchmark's own, to give the process table a size. A helper
// forked once at the start makes and ends them on request, so the benchmark itself
// never forks while it measures (a fork makes every page of the parent copy-on-write,
// and the faults would count against the code measured). Each process waits in pause()
// and ends with the helper, which ends with the benchmark; they are ended and reaped by
// their owner only, oldest first.
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <deque>
#include <stdexcept>

#include "Platform/Linux/PidListing.hpp"

namespace quorvane::bench {

class ChildPool {
public:
    ChildPool() {
        int requests[2], answers[2];
        if (::pipe(requests) != 0 || ::pipe(answers) != 0) throw std::runtime_error("pipe failed");
        const pid_t parent = ::getpid();
        helper_ = ::fork();
        if (helper_ < 0) throw std::runtime_error("fork failed");
        if (helper_ == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (::getppid() != parent) ::_exit(0);
            ::close(requests[1]);
            ::close(answers[0]);
            serve(requests[0], answers[1]);
        }
        ::close(requests[0]);
        ::close(answers[1]);
        requests_ = requests[1];
        answers_ = answers[0];
    }
    ChildPool(const ChildPool&) = delete;
    ChildPool& operator=(const ChildPool&) = delete;
    ~ChildPool() {
        ::close(requests_);
        ::close(answers_);
        ::waitpid(helper_, nullptr, 0);
    }

    void add() {
        ask('a');
        ++size_;
    }
    void endOldest() {
        ask('e');
        --size_;
    }
    std::size_t size() const { return size_; }
    // Adds processes until /proc lists `total`.
    void growTableTo(std::size_t total) {
        auto listed = procfs::listPidFolders("/proc");
        if (!listed.ok()) throw std::runtime_error(*listed.error);
        for (std::size_t count = listed.value.pids.size(); count < total; ++count) add();
    }

private:
    // Answers once the process is made (or ended), so the table holds it on return.
    void ask(char request) {
        char answer = 0;
        if (::write(requests_, &request, 1) != 1 || ::read(answers_, &answer, 1) != 1)
            throw std::runtime_error("the helper making processes is gone");
    }
    [[noreturn]] static void serve(int requests, int answers) {
        std::deque<pid_t> made;
        const pid_t helper = ::getpid();
        char request = 0;
        while (::read(requests, &request, 1) == 1) {
            if (request == 'a') {
                const pid_t pid = ::fork();
                if (pid == 0) {
                    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
                    // A short name, as most programs have: a 15-byte one is read on.
                    ::prctl(PR_SET_NAME, "sleeper");
                    if (::getppid() != helper) ::_exit(0);
                    for (;;) ::pause();
                }
                if (pid > 0) made.push_back(pid);
            } else if (request == 'e' && !made.empty()) {
                ::kill(made.front(), SIGKILL);
                ::waitpid(made.front(), nullptr, 0);
                made.pop_front();
            }
            if (::write(answers, &request, 1) != 1) break;
        }
        for (const pid_t pid : made) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        ::_exit(0);
    }

    pid_t helper_ = -1;
    int requests_ = -1;
    int answers_ = -1;
    std::size_t size_ = 0;
};

}  // namespace quorvane::bench
