/*
 * Prints one standard-error line for a failed write and returns, so the caller carries on.
 */
#include "Common/WriteFailure.hpp"

#include <string>

namespace quorvane {

void printWriteFailure(const Platform& platform, std::string_view path, std::string_view error) {
    platform.console.err("Falha ao gravar " + std::string(path) + ": " + std::string(error) + "\n");
}

}  // namespace quorvane
