#include "Platform/PipeName.hpp"

namespace quorvane {

std::string windowsPipePath(std::string_view name) {
    std::string path = "\\\\.\\pipe\\";
    path.append(name);
    return path;
}

bool isPlainPipeName(std::string_view name) {
    return !name.empty() && name.find_first_of("\\/") == std::string_view::npos;
}

std::string servedAlreadyText(const std::string& address) { return "another program already serves " + address; }

std::string fallbackPipeFolder(const PipeEnvironment& environment) {
    return environment.tempRoot + "/quorvane-" + std::to_string(environment.userId);
}

}  // namespace quorvane
