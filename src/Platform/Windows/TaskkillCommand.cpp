#include "Platform/Windows/TaskkillCommand.hpp"

namespace quorvane::windows {

std::string taskkillPath(const std::string& systemFolder) {
    std::string path = systemFolder;
    if (!path.empty() && path.back() != '\\' && path.back() != '/') path.push_back('\\');
    return path + "taskkill.exe";
}

std::vector<std::string> politeTaskkillArguments(const std::vector<std::int32_t>& pids) {
    std::vector<std::string> arguments;
    for (std::int32_t pid : pids) {
        arguments.emplace_back("/PID");
        arguments.push_back(std::to_string(pid));
    }
    return arguments;
}

std::vector<std::string> taskkillArguments(const std::vector<std::int32_t>& pids) {
    std::vector<std::string> arguments{"/F"};
    for (auto& argument : politeTaskkillArguments(pids)) arguments.push_back(std::move(argument));
    return arguments;
}

}  // namespace quorvane::windows
