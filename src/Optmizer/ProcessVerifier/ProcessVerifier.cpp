#include "Optmizer/ProcessVerifier/ProcessVerifier.hpp"

#include <algorithm>
#include <unordered_set>

namespace quorvane {
namespace {

constexpr double kMinimumCpuPercent = 0.5;

std::vector<ProcessInfo> infosOf(std::vector<BusyProcess> busy) {
    std::vector<ProcessInfo> infos;
    infos.reserve(busy.size());
    for (auto& process : busy)
        infos.push_back(
            {process.pid, std::move(process.name), std::move(process.exePath), process.cpu, std::move(process.user)});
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
    // Only a process at the threshold can be kept: the others' names, paths and users
    // are never asked for.
    auto listed = platform.processes.ListBusyProcesses(kMinimumCpuPercent);
    if (!listed.ok()) {
        platform.console.out("Erro ao listar processos: " + *listed.error + "\n");
        return Result<std::vector<ProcessInfo>>::failure(*listed.error);
    }
    return Result<std::vector<ProcessInfo>>::success(busiestPerName(infosOf(std::move(listed.value))));
}

}  // namespace quorvane
