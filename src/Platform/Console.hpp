#pragma once
#include <string_view>

namespace quorvane {

// Standard output and standard error. Each call writes its text as one piece and
// flushes, so lines from several threads never interleave.
class Console {
public:
    virtual ~Console() = default;
    virtual void out(std::string_view text) = 0;
    virtual void err(std::string_view text) = 0;
    // The line of a failure that ends the process, on standard error. Where nobody can
    // see that (a Windows program started from the desktop has none) it is also shown.
    virtual void fatal(std::string_view text) { err(text); }
};

}  // namespace quorvane
