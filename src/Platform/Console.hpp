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
};

}  // namespace quorvane
