#include "Platform/SignInEntryText.hpp"

#include <algorithm>

namespace quorvane {
namespace {

bool hasControlCharacter(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7f;
    });
}

// An Exec argument in double quotes: ", `, $ and \ take a backslash; then the value's
// own escape doubles every backslash, and a field code's % is written %%.
std::string quotedExecArgument(std::string_view argument) {
    std::string quoted = "\"";
    for (char c : argument) {
        if (c == '%') {
            quoted += "%%";
            continue;
        }
        if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += "\\\\";
        quoted += c == '\\' ? std::string("\\\\") : std::string(1, c);
    }
    return quoted + "\"";
}

// The value's own escapes (\s \n \t \r \\) undone.
std::optional<std::string> unescapedValue(std::string_view value) {
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '\\') {
            out += value[i];
            continue;
        }
        if (++i == value.size()) return std::nullopt;
        switch (value[i]) {
            case 's': out += ' '; break;
            case 'n': out += '\n'; break;
            case 't': out += '\t'; break;
            case 'r': out += '\r'; break;
            case '\\': out += '\\'; break;
            default: out += '\\'; out += value[i];
        }
    }
    return out;
}

// The first argument of an Exec command line (after the value's escapes are undone).
std::optional<std::string> firstExecArgument(std::string_view command) {
    std::string argument;
    std::size_t i = 0;
    if (!command.empty() && command[0] == '"') {
        for (i = 1; i < command.size(); ++i) {
            const char c = command[i];
            if (c == '"') return argument;
            if (c == '\\' && i + 1 < command.size()) argument += command[++i];
            else argument += c;
        }
        return std::nullopt;
    }
    for (; i < command.size() && command[i] != ' ' && command[i] != '\t'; ++i) argument += command[i];
    if (argument.empty()) return std::nullopt;
    return argument;
}

std::string percentsUndone(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        out += text[i];
        if (text[i] == '%' && i + 1 < text.size() && text[i + 1] == '%') ++i;
    }
    return out;
}

}  // namespace

std::optional<std::string> autostartEntryText(std::string_view program) {
    if (program.empty() || hasControlCharacter(program)) return std::nullopt;
    std::string text =
        "[Desktop Entry]\n"
        "Type=Application\n"
        "Name=Quorvane\n"
        "Comment=Battery companion for laptop gaming\n"
        "Exec=";
    text.append(quotedExecArgument(program)).append(" ").append(kBackgroundArgument).append("\n");
    text.append("Terminal=false\nX-GNOME-Autostart-enabled=true\n");
    return text;
}

std::optional<std::string> autostartEntryProgram(std::string_view text) {
    bool inEntry = false;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.starts_with('[')) {
            inEntry = line == "[Desktop Entry]";
            continue;
        }
        if (!inEntry || !line.starts_with("Exec")) continue;
        std::string_view rest = line.substr(4);
        const std::size_t at = rest.find_first_not_of(" \t");
        if (at == std::string_view::npos || rest[at] != '=') continue;
        rest = rest.substr(at + 1);
        rest.remove_prefix(std::min(rest.find_first_not_of(" \t"), rest.size()));
        const auto value = unescapedValue(rest);
        if (!value) return std::nullopt;
        const auto argument = firstExecArgument(*value);
        if (!argument) return std::nullopt;
        return percentsUndone(*argument);
    }
    return std::nullopt;
}

std::optional<std::string> runValueText(std::string_view program) {
    if (program.empty() || hasControlCharacter(program) || program.find('"') != std::string_view::npos)
        return std::nullopt;
    std::string value = "\"";
    value.append(program).append("\" ").append(kBackgroundArgument);
    return value;
}

std::optional<std::string> runValueProgram(std::string_view value) {
    value.remove_prefix(std::min(value.find_first_not_of(' '), value.size()));
    if (value.empty()) return std::nullopt;
    if (value[0] == '"') {
        const std::size_t close = value.find('"', 1);
        if (close == std::string_view::npos || close == 1) return std::nullopt;
        return std::string(value.substr(1, close - 1));
    }
    return std::string(value.substr(0, value.find(' ')));
}

}  // namespace quorvane
