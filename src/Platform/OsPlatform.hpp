#pragma once
#include <memory>

#include "Platform/Platform.hpp"

namespace quorvane {

// Owns the real ports of the operating system this build targets.
class OsPlatform {
public:
    virtual ~OsPlatform() = default;
    virtual Platform ports() = 0;
};

// Built once by the composition root; implemented in Linux/ or Windows/.
std::unique_ptr<OsPlatform> makeOsPlatform();

// The file-system port alone, for a program that needs no other (the overlay).
std::unique_ptr<FileSystem> makeOsFileSystem();

}  // namespace quorvane
