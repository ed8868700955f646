#include <gtest/gtest.h>

#include "Translations/Notice.hpp"
#include "Translations/TranslationTable.hpp"
#include "support/FakePlatform.hpp"

namespace quorvane {
namespace {

using testing::FakePlatform;

struct LoadCase {
    const char* name;
    std::string languageFile;
    std::string translationPath;
    std::string translationFile;
    bool expectError;
    std::map<std::string, std::string> expectedTexts;  // key -> text ("" = empty text)
    std::size_t expectedSize;
};

class LoadResourceFileTest : public ::testing::TestWithParam<LoadCase> {};

TEST_P(LoadResourceFileTest, GivesTheTableAndErrorOfEachOutcome) {
    const LoadCase& c = GetParam();
    FakePlatform fp;
    fp.files.files[kLanguageFilePath] = c.languageFile;
    if (!c.translationPath.empty()) fp.files.files[c.translationPath] = c.translationFile;

    auto result = LoadResourceFile(fp.ports());
    ASSERT_TRUE(result.ok()) << *result.error;
    const ParsedTranslations& loaded = result.value;

    EXPECT_EQ(loaded.error.has_value(), c.expectError) << (loaded.error ? *loaded.error : "no error");
    EXPECT_EQ(loaded.table.size(), c.expectedSize);
    for (const auto& [key, text] : c.expectedTexts) EXPECT_EQ(loaded.table.text(key), text) << key;
    EXPECT_EQ(fp.console.outText() + fp.console.errText(), "") << "loading never prints";
}

const std::string kEnPath = "src/Translations/en.json";

INSTANTIATE_TEST_SUITE_P(
    Outcomes, LoadResourceFileTest,
    ::testing::Values(
        LoadCase{"english",
                 "en",
                 kEnPath,
                 R"({"reopen":"reopen","info":"info"})",
                 false,
                 {{"reopen", "reopen"}, {"info", "info"}, {"missing key", ""}},
                 2},
        LoadCase{"byte_order_mark", "en", kEnPath, "\xEF\xBB\xBF{\"reopen\":\"reopen\"}", true, {{"reopen", ""}}, 0},
        LoadCase{"literal_null_document", "en", kEnPath, "null", false, {}, 0},
        LoadCase{
            "number_member_empties_all", "en", kEnPath, R"({"reopen":"reopen","info":3})", true, {{"reopen", ""}}, 0},
        LoadCase{"boolean_member", "en", kEnPath, R"({"info":true})", true, {}, 0},
        LoadCase{"nested_object_member", "en", kEnPath, R"({"info":{"a":"b"}})", true, {}, 0},
        LoadCase{"null_member_is_empty_text",
                 "en",
                 kEnPath,
                 R"({"info":null,"reopen":"again"})",
                 false,
                 {{"info", ""}, {"reopen", "again"}},
                 2},
        LoadCase{"duplicate_key_takes_last",
                 "en",
                 kEnPath,
                 R"({"info":"first","info":"second"})",
                 false,
                 {{"info", "second"}},
                 1},
        LoadCase{"text_after_object", "en", kEnPath, R"({"info":"x"} {})", true, {}, 0},
        LoadCase{"array_document", "en", kEnPath, R"(["info"])", true, {}, 0},
        LoadCase{"empty_translation_file", "en", kEnPath, "", true, {}, 0},
        LoadCase{"line_end_after_code", "en\n", kEnPath, R"({"info":"info"})", false, {{"info", "info"}}, 1},
        LoadCase{
            "blanks_and_crlf_after_code", "en \t\r\n", kEnPath, R"({"info":"info"})", false, {{"info", "info"}}, 1},
        // " en" names no file: English stands in for it.
        LoadCase{"blank_before_code", " en", kEnPath, R"({"info":"info"})", false, {{"info", "info"}}, 1},
        LoadCase{"other_code_with_its_file",
                 "fr",
                 "src/Translations/fr.json",
                 R"({"info":"infos"})",
                 false,
                 {{"info", "infos"}},
                 1},
        LoadCase{"empty_language_file", "", "src/Translations/.json", R"({"info":"dot"})", false, {{"info", "dot"}}, 1},
        LoadCase{"code_without_file", "de", "", "", true, {}, 0},
        LoadCase{"key_match_is_exact",
                 "en",
                 kEnPath,
                 R"({"Info":"x","info ":"y"})",
                 false,
                 {{"info", ""}, {"Info", "x"}},
                 2}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// Blank captions everywhere would leave the user no way to read the settings page.
TEST(LoadResourceFile, ACodeWithoutItsFileFallsBackOnEnglishAndSaysWhich) {
    FakePlatform fp;
    fp.files.files[kLanguageFilePath] = "de\n";
    fp.files.files[kEnPath] = R"({"info":"Help"})";
    auto loaded = LoadResourceFile(fp.ports());
    ASSERT_TRUE(loaded.ok());
    EXPECT_EQ(loaded.value.table.text("info"), "Help");
    EXPECT_EQ(loaded.value.unknownCode, "de");
    EXPECT_FALSE(loaded.value.error);

    fp.files.files[kLanguageFilePath] = "en";
    EXPECT_EQ(LoadResourceFile(fp.ports()).value.unknownCode, std::nullopt);
}

// A kept, edited translation file of an older version lacks the newer keys: each comes
// from the installed file of the same language, else from English, and is named once.
TEST(LoadResourceFile, AKeyTheFileLacksComesFromTheInstalledFileThenEnglish) {
    struct FallbackCase {
        const char* name;
        std::string installedDefaults;
        std::map<std::string, std::string> files;
        std::map<std::string, std::string> expectedTexts;
        std::vector<std::string> expectedMissing;
    };
    const std::string kPt = "src/Translations/pt.json";
    const std::string kEdited = R"({"back":"Voltar!","games":""})";
    const FallbackCase cases[] = {
        {"installed file of the language",
         "/usr/share/quorvane",
         {{kPt, kEdited},
          {"/usr/share/quorvane/" + kPt, R"({"back":"Voltar","save alerts":"Salvar alertas","games":"Jogos"})"},
          {kEnPath, R"({"back":"Back","save alerts":"Save alerts"})"}},
         {{"back", "Voltar!"}, {"save alerts", "Salvar alertas"}, {"games", ""}},
         {"save alerts"}},
        {"English where the installed file lacks it too",
         "/usr/share/quorvane",
         {{kPt, kEdited},
          {"/usr/share/quorvane/" + kPt, R"({"back":"Voltar"})"},
          {kEnPath, R"({"back":"Back","save alerts":"Save alerts","games ok":"Games"})"}},
         {{"back", "Voltar!"}, {"save alerts", "Save alerts"}, {"games ok", "Games"}},
         {"games ok", "save alerts"}},
        {"a tree without installed defaults",
         "",
         {{kPt, kEdited}, {kEnPath, R"({"save alerts":"Save alerts"})"}},
         {{"save alerts", "Save alerts"}},
         {"save alerts"}},
        {"a broken English file is no fallback",
         "",
         {{kPt, kEdited}, {kEnPath, R"({"save alerts":)"}},
         {{"back", "Voltar!"}, {"save alerts", ""}},
         {}},
        {"a complete file",
         "/usr/share/quorvane",
         {{kPt, R"({"back":"Voltar!","save alerts":"Salvar"})"},
          {"/usr/share/quorvane/" + kPt, R"({"back":"Voltar","save alerts":"Salvar alertas"})"},
          {kEnPath, R"({"back":"Back","save alerts":"Save alerts"})"}},
         {{"save alerts", "Salvar"}},
         {}},
    };
    for (const auto& c : cases) {
        FakePlatform fp;
        fp.files.files[kLanguageFilePath] = "pt";
        for (const auto& [path, content] : c.files) fp.files.files[path] = content;
        auto loaded = LoadResourceFile(fp.ports(), c.installedDefaults);
        ASSERT_TRUE(loaded.ok()) << c.name;
        EXPECT_FALSE(loaded.value.error) << c.name;
        for (const auto& [key, text] : c.expectedTexts) EXPECT_EQ(loaded.value.table.text(key), text) << c.name;
        EXPECT_EQ(loaded.value.missingKeys, c.expectedMissing) << c.name;
        const Notice notice = missingKeysNotice(loaded.value.missingKeys);
        EXPECT_EQ(notice.parts.size(), c.expectedMissing.empty() ? 0u : 1u) << c.name;
    }
    const TranslationTable texts(std::unordered_map<std::string, std::string>{
        {"notice translations missing", "Taken from the installed texts"}});
    EXPECT_EQ(noticeText(missingKeysNotice({"games ok", "save alerts"}), texts),
              "Taken from the installed texts: games ok, save alerts");
}

TEST(LoadResourceFile, UnreadableLanguageFileFailsWithTheStopsMessage) {
    FakePlatform fp;
    fp.files.unreadable[kLanguageFilePath] = "open src/Translations/language.txt: permission denied";
    fp.files.files["src/Translations/.json"] = R"({"info":"dot"})";
    auto loaded = LoadResourceFile(fp.ports());
    EXPECT_EQ(loaded.error, "Failed to read language file: open src/Translations/language.txt: permission denied");
    EXPECT_TRUE(loaded.value.table.empty()) << "no translation file is read without a language";
    EXPECT_EQ(fp.console.outText() + fp.console.errText(), "") << "the caller makes the stop";
}

TEST(TranslationFilePath, UsesTheCodeByteForByte) {
    EXPECT_EQ(translationFilePath("pt"), "src/Translations/pt.json");
    EXPECT_EQ(translationFilePath("en\r\n"), "src/Translations/en\r\n.json");
    EXPECT_EQ(translationFilePath(""), "src/Translations/.json");
}

}  // namespace
}  // namespace quorvane
