#include "Configurations/LanguageChoice.hpp"

#include "Translations/TranslationTable.hpp"

namespace quorvane {

const std::array<LanguageOption, 3>& languageOptions() {
    static const std::array<LanguageOption, 3> options{{
        {"pt", "Portugu\xC3\xAAs", "Confirma\xC3\xA7\xC3\xA3o",
         "O aplicativo precisa ser reiniciado para aplicar a altera\xC3\xA7\xC3\xA3o. Fazer isso agora?", "Sim",
         "N\xC3\xA3o"},
        {"en", "English", "Confirmation", "The application needs to be restarted to apply the change. Do this now?", "",
         ""},
        {"es", "Espa\xC3\xB1ol", "Confirmaci\xC3\xB3n",
         "La aplicaci\xC3\xB3n necesita ser reiniciada para aplicar el cambio. \xC2\xBFHacer esto ahora?", "Si", "No"},
    }};
    return options;
}

std::optional<std::size_t> chosenLanguage(std::string_view languageFileContent) {
    const auto& options = languageOptions();
    for (std::size_t i = 0; i < options.size(); ++i)
        if (languageCode(languageFileContent) == options[i].code) return i;
    return std::nullopt;
}

std::string readLanguageFile(const Platform& platform) {
    auto content = platform.files.readWhole(kLanguageFilePath);
    if (content.ok()) return content.value;
    platform.console.out("Falha ao ler o arquivo: " + *content.error);
    return {};
}

Error writeLanguageFile(const Platform& platform, std::string_view code) {
    auto failure = platform.files.replaceWhole(kLanguageFilePath, std::string(code));
    if (failure) platform.console.out("Falha ao escrever no arquivo: " + *failure);
    return failure;
}

}  // namespace quorvane
