#include "Optmizer/ProgramCloser.hpp"

#include <algorithm>

namespace quorvane {
namespace {

void printFailure(const Platform& platform, const std::string& text) {
    platform.console.out("Erro ao encerrar o programa: " + text + "\n");
}

}  // namespace

ProgramCloser::ProgramCloser(const Platform& platform, const std::vector<ProcessInfo>& chosen) : platform_(platform) {
    for (const auto& program : chosen) {
        auto processes = platform.killer.ownProcessesNamed(program.Name);
        if (!processes.ok()) {
            printFailure(platform, *processes.error);
            continue;
        }
        if (processes.value.empty()) {
            printFailure(platform, "no process named \"" + program.Name + "\" found");
            continue;
        }
        // The oldest process of a name is the one the user started; the others it started.
        const auto oldest = std::min_element(processes.value.begin(), processes.value.end(),
                                             [](const auto& a, const auto& b) { return a.started < b.started; });
        auto launch = platform.killer.launchRecord(*oldest);
        programs_.push_back(
            {{program, launch.ok() ? std::optional(launch.value) : std::nullopt}, std::move(processes.value)});
    }
}

std::vector<ClosedProgram> ProgramCloser::toClose() const {
    std::vector<ClosedProgram> all;
    for (const auto& program : programs_) all.push_back(program.closed);
    return all;
}

std::vector<ProcessIdentity> ProgramCloser::processesOf(bool ended) const {
    std::vector<ProcessIdentity> processes;
    for (const auto& program : programs_)
        if (program.ended == ended)
            processes.insert(processes.end(), program.processes.begin(), program.processes.end());
    return processes;
}

void ProgramCloser::askAll(Clock::time_point now) {
    deadline_ = now + kWait;
    auto everyone = processesOf(false);
    if (everyone.empty()) return;
    if (auto error = platform_.killer.askToClose(everyone)) printFailure(platform_, *error);
}

void ProgramCloser::lookAt(Program& program) {
    // A process is looked at until it has ended; one that took an ended one's id is
    // never looked at again, nor signalled.
    std::erase_if(program.processes,
                  [this](const ProcessIdentity& process) { return platform_.killer.hasEnded(process); });
    program.ended = program.processes.empty();
}

bool ProgramCloser::step(Clock::time_point now) {
    for (auto& program : programs_)
        if (!program.ended) lookAt(program);
    return endedCount() == programs_.size() || now >= deadline_;
}

void ProgramCloser::forceStillRunning(Clock::time_point now) {
    deadline_ = now + kWait;
    forced_ = true;
    auto running = processesOf(false);
    if (running.empty()) return;
    if (auto error = platform_.killer.forceClose(running)) printFailure(platform_, *error);
}

std::vector<ClosedProgram> ProgramCloser::ended() const {
    std::vector<ClosedProgram> closed;
    for (const auto& program : programs_)
        if (program.ended) closed.push_back(program.closed);
    return closed;
}

std::vector<ProcessInfo> ProgramCloser::stillRunning() const {
    std::vector<ProcessInfo> running;
    for (const auto& program : programs_)
        if (!program.ended) running.push_back(program.closed.program);
    return running;
}

std::size_t ProgramCloser::endedCount() const {
    return static_cast<std::size_t>(
        std::count_if(programs_.begin(), programs_.end(), [](const Program& program) { return program.ended; }));
}

}  // namespace quorvane
