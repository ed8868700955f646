#include "Optmizer/ProcessVerifier/ProcessVerifier.hpp"

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace quorvane {
namespace {

constexpr double kMinimumCpuPercent = 0.5;

// All four queries are always asked; only a failed CPU query leaves the process out.
std::vector<ProcessInfo> queryAll(const ProcessReader& reader, const std::vector<ProcessHandle>& handles) {
    std::vector<ProcessInfo> infos;
    infos.reserve(handles.size());
    for (const auto& handle : handles) {
        auto name = reader.QueryName(handle);
        auto path = reader.QueryExePath(handle);
        auto cpu = reader.QueryCPUUsage(handle);
        auto user = reader.QueryUser(handle);
        // A figure that is not finite cannot be ordered; it counts as a failed query.
        if (!cpu.ok() || !std::isfinite(cpu.value)) continue;
        infos.push_back({handle.pid, std::move(name.value), std::move(path.value), cpu.value, std::move(user.value)});
    }
    return infos;
}

std::vector<ProcessInfo> busiestPerName(std::vector<ProcessInfo> infos) {
    std::stable_sort(infos.begin(), infos.end(),
                     [](const ProcessInfo& a, const ProcessInfo& b) { return a.CPUUsage > b.CPUUsage; });
    std::vector<ProcessInfo> kept;
    std::unordered_set<std::string> seenNames;
    for (auto& info : infos) {
        if (info.CPUUsage < kMinimumCpuPercent) break;  // sorted: the rest are lower
        if (!seenNames.insert(info.Name).second) continue;
        kept.push_back(std::move(info));
    }
    return kept;
}

}  // namespace

Result<std::vector<ProcessInfo>> ProcessVerifier_function(const Platform& platform) {
    auto listed = platform.processes.ListProcesses();
    if (!listed.ok()) {
        platform.console.out("Erro ao listar processos: " + *listed.error + "\n");
        return Result<std::vector<ProcessInfo>>::failure(*listed.error);
    }
    return Result<std::vector<ProcessInfo>>::success(busiestPerName(queryAll(platform.processes, listed.value)));
}

}  // namespace quorvane
