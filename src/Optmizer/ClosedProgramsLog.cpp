#include "Optmizer/ClosedProgramsLog.hpp"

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
