#pragma once
// The entry the system reads when the user signs in, to start a program: on Linux the
// XDG autostart desktop entry, on Windows the Run value of the user's registry.
#include <memory>
#include <optional>
#include <string>

#include "Platform/Result.hpp"

namespace quorvane {

class SignInEntry {
public:
    virtual ~SignInEntry() = default;
    // Where the entry lives, for messages.
    virtual std::string where() const = 0;
    // The program the entry starts; none when there is no entry. An entry this program
    // cannot make sense of is a failure (it is left as it is).
    virtual Result<std::optional<std::string>> program() const = 0;
    // Writes the entry, replacing one there: `program` started in the background.
    virtual Error write(const std::string& program) = 0;
    // Removes the entry; none there is no failure.
    virtual Error remove() = 0;
    // True when both paths name the same program file, as this system compares paths.
    virtual bool sameProgram(const std::string& a, const std::string& b) const = 0;
};

// The real entry of this system; implemented in Linux/ or Windows/.
std::unique_ptr<SignInEntry> makeSignInEntry();

}  // namespace quorvane
