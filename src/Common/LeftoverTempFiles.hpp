#pragma once
#include "Platform/Platform.hpp"

namespace quorvane {

// Removes the temp files that replacing a data file leaves behind when Quorvane is
// killed in the middle of the replace, in every folder whose files it replaces. Run
// once at start, before anything is written. Failures are printed and change nothing.
void removeLeftoverTempFiles(const Platform& platform);

}  // namespace quorvane
