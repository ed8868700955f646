#include "Optmizer/ClosedProgramsLog.hpp"

#include <nlohmann/json.hpp>

namespace quorvane {
namespace {

// The longest line the log may hold, carriage return included.
constexpr std::size_t kMaxLineBytes = 65535;

}  // namespace

bool loggable(const ProcessInfo& process) {
    auto hasLineBreak = [](const std::string& text) { return text.find_first_of("\r\n") != std::string::npos; };
    return !hasLineBreak(process.Name) && !hasLineBreak(process.ExePath) && process.Name.find(": ") == std::string::npos;
}

std::string closedProgramsLogText(const std::vector<ProcessInfo>& programs) {
    std::string text;
    for (const auto& program : programs) {
        if (!text.empty()) text.push_back('\n');
        text += program.Name + ": " + program.ExePath;
    }
    return text;
}

std::string launchFileText(const std::vector<ClosedProgram>& programs) {
    auto entries = nlohmann::json::array();
    for (const auto& closed : programs) {
        if (!closed.launch) continue;
        entries.push_back({{"exePath", closed.program.ExePath},
                           {"arguments", closed.launch->arguments},
                           {"workingFolder", closed.launch->workingFolder},
                           {"program", closed.launch->program}});
    }
    // Replaced, not rejected: a command line may hold bytes that are not UTF-8.
    return entries.dump(1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::vector<std::pair<std::string, LaunchRecord>> parseLaunchFile(std::string_view text) {
    std::vector<std::pair<std::string, LaunchRecord>> launches;
    auto entries = nlohmann::json::parse(text, nullptr, false);
    if (!entries.is_array()) return launches;
    for (const auto& entry : entries) {
        if (!entry.is_object()) continue;
        auto path = entry.find("exePath");
        auto arguments = entry.find("arguments");
        auto folder = entry.find("workingFolder");
        if (path == entry.end() || !path->is_string() || arguments == entry.end() || !arguments->is_array() ||
            folder == entry.end() || !folder->is_string())
            continue;
        auto program = entry.find("program");
        LaunchRecord launch{{}, folder->get<std::string>(),
                            program != entry.end() && program->is_string() ? program->get<std::string>() : ""};
        bool allText = true;
        for (const auto& argument : *arguments) {
            if (!argument.is_string()) allText = false;
            else launch.arguments.push_back(argument.get<std::string>());
        }
        if (allText) launches.emplace_back(path->get<std::string>(), std::move(launch));
    }
    return launches;
}

Error writeClosedPrograms(const Platform& platform, const std::vector<ClosedProgram>& programs) {
    if (auto error = platform.files.replaceWhole(kClosedProcessLaunchPath, launchFileText(programs))) return error;
    std::vector<ProcessInfo> logged;
    for (const auto& closed : programs) logged.push_back(closed.program);
    return platform.files.replaceWhole(kClosedProcessLogPath, closedProgramsLogText(logged));
}

Error forEachLoggedPath(std::string_view logText, const std::function<bool(const std::string& exePath)>& handle) {
    while (!logText.empty()) {
        auto end = logText.find('\n');
        std::string_view line = logText.substr(0, end);
        if (line.size() > kMaxLineBytes)
            return "line too long: more than " + std::to_string(kMaxLineBytes) + " bytes";
        logText = end == std::string_view::npos ? std::string_view{} : logText.substr(end + 1);
        if (line.ends_with('\r')) line.remove_suffix(1);
        auto separator = line.find(": ");
        if (separator == std::string_view::npos) continue;
        if (!handle(std::string(line.substr(separator + 2)))) break;
    }
    return std::nullopt;
}

}  // namespace quorvane
