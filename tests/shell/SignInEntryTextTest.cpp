// The sign-in entries' texts: what is written names the program exactly, and what is read
// back from an entry someone else wrote names the program it starts.
#include <gtest/gtest.h>

#include "Platform/SignInEntryText.hpp"

namespace quorvane {
namespace {

// The searched texts begin with a line break, so a key counts only at the start of a line, and the
// one at their end rules out anything after the value.
TEST(AutostartEntryText, IsAValidEntryStartingTheProgramInTheBackground) {
    const auto text = autostartEntryText("/opt/quorvane/quorvane");
    ASSERT_TRUE(text);
    EXPECT_TRUE(text->starts_with("[Desktop Entry]\n"));
    EXPECT_NE(text->find("\nType=Application\n"), std::string::npos);
    EXPECT_NE(text->find("\nName=Quorvane\n"), std::string::npos);
    EXPECT_NE(text->find("\nExec=\"/opt/quorvane/quorvane\" --background\n"), std::string::npos);
}

// Every path comes back as it went in, whatever the Exec quoting and the value's own
// escapes make of it on the way.
TEST(AutostartEntryText, EveryPathComesBackAsWritten) {
    // Characters with a meaning in an Exec line: quote, backslash, dollar and backtick need
    // escaping inside quotes, and a percent sign starts a field code, so a bare %f would stand for
    // a file to open.
    const char* paths[] = {
        "/opt/quorvane/quorvane",
        "/home/ana/My Games/Quorvane/quorvane",
        "/home/ana/\"quoted\"/quorvane",
        "/home/ana/back\\slash/quorvane",
        "/home/ana/$HOME/`tick`/quorvane",
        "/home/ana/100%/%f/quorvane",
        "/home/ana/caf\xC3\xA9 ;&|<>*?#()~'/quorvane",
    };
    for (const char* path : paths) {
        const auto text = autostartEntryText(path);
        ASSERT_TRUE(text) << path;
        // Compares with the path that went in, not with a spelled-out line, so writer and reader
        // are held to being each other's inverse.
        EXPECT_EQ(autostartEntryProgram(*text), std::optional<std::string>(path)) << *text;
    }
}

TEST(AutostartEntryText, APathNoExecKeyCanHoldIsRefused) {
    // A line break would end the key's line in the middle of the path. Refusal is an empty result,
    // so no broken entry text is handed on.
    for (const char* path : {"", "/home/ana/two\nlines/quorvane", "/home/ana/tab\there"})
        EXPECT_FALSE(autostartEntryText(path)) << path;
}

// Shared by the desktop entry and Run value tests. An empty program means the text names none that
// can be read.
struct EntryCase {
    const char* what;
    const char* text;
    std::optional<std::string> program;
};

TEST(AutostartEntryText, TheProgramIsReadFromEntriesWrittenByOthers) {
    // Escapes of the value are undone before it is split into arguments. Both escaped-space cases
    // thus hold "/a b" at first: in quotes it stays whole, without them it splits and "/a" is the
    // program. Exec counts only as a whole key inside the [Desktop Entry] group.
    const EntryCase cases[] = {
        {"unquoted", "[Desktop Entry]\nExec=/usr/bin/quorvane --background\n", "/usr/bin/quorvane"},
        {"spaces round the sign", "[Desktop Entry]\nExec = /usr/bin/quorvane\n", "/usr/bin/quorvane"},
        {"CRLF lines", "[Desktop Entry]\r\nName=Q\r\nExec=\"/a b/quorvane\"\r\n", "/a b/quorvane"},
        {"the value's escaped space, quoted", "[Desktop Entry]\nExec=\"/a\\sb\" x\n", "/a b"},
        {"the value's escaped space splits", "[Desktop Entry]\nExec=/a\\sb\n", "/a"},
        {"another group's Exec first", "[Desktop Action New]\nExec=/other\n[Desktop Entry]\nExec=/usr/bin/quorvane\n",
         "/usr/bin/quorvane"},
        {"a key that only starts with Exec", "[Desktop Entry]\nExecPath=/x\nExec=/y\n", "/y"},
        {"no Exec", "[Desktop Entry]\nName=Quorvane\n", std::nullopt},
        {"no group", "Exec=/usr/bin/quorvane\n", std::nullopt},
        {"unclosed quote", "[Desktop Entry]\nExec=\"/usr/bin/quorvane\n", std::nullopt},
        {"empty Exec", "[Desktop Entry]\nExec=\n", std::nullopt},
        {"empty file", "", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(autostartEntryProgram(c.text), c.program) << c.what;
}

// Backslashes go in as they are, unlike in an Exec line, and the quotes keep "Program Files" in
// one piece.
TEST(RunValueText, QuotesThePathAndAsksForTheBackground) {
    EXPECT_EQ(runValueText("C:\\Program Files\\Quorvane\\quorvane.exe"),
              std::optional<std::string>("\"C:\\Program Files\\Quorvane\\quorvane.exe\" --background"));
    EXPECT_FALSE(runValueText("C:\\a\"b\\quorvane.exe")) << "no quoting carries a double quote";
    EXPECT_FALSE(runValueText(""));
}

TEST(RunValueText, TheProgramIsReadFromValuesWrittenByOthers) {
    // A quoted program runs to its closing quote, an unquoted one to the first space or the end.
    // An unclosed quote gives nothing, since where the path ends and the option begins cannot be
    // told.
    const EntryCase cases[] = {
        {"ours", "\"C:\\Program Files\\Quorvane\\quorvane.exe\" --background",
         "C:\\Program Files\\Quorvane\\quorvane.exe"},
        {"unquoted", "C:\\Tools\\quorvane.exe --background", "C:\\Tools\\quorvane.exe"},
        {"unquoted alone", "C:\\Tools\\quorvane.exe", "C:\\Tools\\quorvane.exe"},
        {"leading spaces", "  \"C:\\Q\\quorvane.exe\"", "C:\\Q\\quorvane.exe"},
        {"unclosed quote", "\"C:\\Q\\quorvane.exe --background", std::nullopt},
        {"empty quotes", "\"\" --background", std::nullopt},
        {"empty", "", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(runValueProgram(c.text), c.program) << c.what;
}

}  // namespace
}  // namespace quorvane
