/*
 * Sorts the command line into the one known argument and the rest, and words the message for an
 * ignored one.
 */
#include "StartArguments.hpp"

#include "Platform/SignInEntryText.hpp"

namespace quorvane {

StartArguments readStartArguments(const std::vector<std::string>& arguments) {
    StartArguments read;
    for (const auto& argument : arguments) {
        if (argument == kBackgroundArgument) read.background = true;
        else read.unknown.push_back(argument);
    }
    return read;
}

std::string unknownArgumentLine(const std::string& argument) {
    std::string shown;
    // A control character would garble the terminal the line is read in.
    for (char c : argument) {
        // Where char is signed, UTF-8 bytes from 0x80 up would be negative and count as control
        // characters without this cast.
        const auto byte = static_cast<unsigned char>(c);
        shown += byte < 0x20 || byte == 0x7f ? '?' : c;
    }
    std::string line = "Quorvane: unknown argument \"";
    line.append(shown).append("\" ignored (known: ").append(kBackgroundArgument).append(")\n");
    return line;
}

}  // namespace quorvane
