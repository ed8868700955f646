#pragma once
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "Platform/Platform.hpp"

namespace quorvane {

// One of the three interface languages, with its fixed texts.
struct LanguageOption {
    std::string_view code;
    std::string_view caption;
    std::string_view dialogTitle;
    std::string_view dialogMessage;
    // Replacements of the dialog's button texts; empty keeps the toolkit's own ("Yes", "No").
    std::string_view confirmText;
    std::string_view dismissText;
};

// Portuguese, English and Spanish, in the order of their buttons.
const std::array<LanguageOption, 3>& languageOptions();

// The option whose code the content names (blanks and line ends after it allowed).
std::optional<std::size_t> chosenLanguage(std::string_view languageFileContent);

// The language file's content; when it cannot be read, prints why and gives "".
std::string readLanguageFile(const Platform& platform);

// Replaces the language file with the two bytes of `code`; prints a failure and gives it.
Error writeLanguageFile(const Platform& platform, std::string_view code);

}  // namespace quorvane
