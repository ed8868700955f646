#pragma once
// A data file that could not be written while Quorvane runs on: besides the notice line
// in the window, one line on standard error, "Falha ao gravar <path>: <error>".
#include <string_view>

#include "Platform/Platform.hpp"

namespace quorvane {

void printWriteFailure(const Platform& platform, std::string_view path, std::string_view error);

}  // namespace quorvane
