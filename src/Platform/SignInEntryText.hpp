#pragma once
// The two sign-in entries' texts, written and read without touching the system: the
// desktop entry of XDG autostart and the command line of a Windows Run value.
#include <optional>
#include <string>
#include <string_view>

namespace quorvane {

// The argument that starts Quorvane with only its tray icon.
inline constexpr std::string_view kBackgroundArgument = "--background";
// The desktop entry's file name in $XDG_CONFIG_HOME/autostart.
inline constexpr std::string_view kAutostartFileName = "io.github.quorvane.Quorvane.desktop";

// The whole desktop entry that starts `program` in the background; none for a path no
// Exec key can hold (a line break or another control character).
std::optional<std::string> autostartEntryText(std::string_view program);
// The program a desktop entry's Exec key starts (its first argument, unquoted); none
// when the text has no [Desktop Entry] group with an Exec key, or the key is malformed.
std::optional<std::string> autostartEntryProgram(std::string_view text);

// `"program" --background`; none for a path that holds a double quote or a control
// character, which no quoting on Windows command lines carries through.
std::optional<std::string> runValueText(std::string_view program);
// The program a Run value starts: the quoted first word, or the text up to the first
// space when it is not quoted; none for an empty value or an unclosed quote.
std::optional<std::string> runValueProgram(std::string_view value);

}  // namespace quorvane
