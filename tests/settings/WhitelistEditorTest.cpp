#include <gtest/gtest.h>

#include <optional>

#include "Configurations/WhitelistEditor.hpp"
#include "support/FakePlatform.hpp"

namespace quorvane {
namespace {

using testing::FakePlatform;

class WhitelistEditorTest : public ::testing::Test {
protected:
    std::string& file() { return fp.files.files[kWhitelistPath]; }
    // Builds an editor; the message of a stop it gives instead is kept in `stopMessage`.
    std::shared_ptr<WhitelistEditor> open(const std::vector<std::string>& candidates) {
        auto opened = WhitelistEditor::open(fp.ports(), candidates);
        stopMessage = opened.error;
        return opened.value;
    }
    FakePlatform fp;
    Error stopMessage;
};

TEST_F(WhitelistEditorTest, UnreadableFileIsALoggedStop) {
    fp.files.unreadable[kWhitelistPath] = "open src/Configurations/whitelist.json: permission denied";
    EXPECT_FALSE(open({"A.exe"}));
    EXPECT_EQ(stopMessage, "open src/Configurations/whitelist.json: permission denied");
    EXPECT_EQ(fp.console.errText(), "");
}

TEST_F(WhitelistEditorTest, MissingFileIsALoggedStopAndIsNotCreated) {
    EXPECT_FALSE(open({"A.exe"}));
    ASSERT_TRUE(stopMessage);
    EXPECT_NE(stopMessage->find("no such file"), std::string::npos) << *stopMessage;
    EXPECT_EQ(fp.files.files.count(kWhitelistPath), 0u);
}

TEST_F(WhitelistEditorTest, EmptyFileThatCannotBeFilledIsALoggedStop) {
    file() = "";
    fp.files.unwritable[kWhitelistPath] = "rename src/Configurations/whitelist.json: read-only file system";
    EXPECT_FALSE(open({"A.exe"}));
    EXPECT_EQ(stopMessage, "rename src/Configurations/whitelist.json: read-only file system");
    EXPECT_EQ(fp.console.errText(), "");
}

TEST_F(WhitelistEditorTest, FailedMergeWriteIsSilentAndShowsTheNamesTheFileHeld) {
    file() = R"({"A.exe":"true"})";
    fp.files.unwritable[kWhitelistPath] = "disk full";
    auto editor = open({"C.exe"});
    ASSERT_TRUE(editor);
    EXPECT_EQ(fp.console.outText() + fp.console.errText(), "");
    EXPECT_EQ(file(), R"({"A.exe":"true"})");
    EXPECT_EQ(editor->entries(), (JsonObject{{"A.exe", "true"}}));
    EXPECT_TRUE(editor->startsTicked("A.exe"));
}

TEST_F(WhitelistEditorTest, FailedToggleWriteKeepsTheFileAndGivesWhatTheFileHolds) {
    file() = R"({"A.exe":"false","B.exe":"true"})";
    auto editor = open({});
    ASSERT_TRUE(editor);
    fp.files.unwritable[kWhitelistPath] = "disk full";
    const auto ticked = editor->toggle("A.exe", true);
    EXPECT_EQ(ticked.error, std::optional<std::string>("disk full"));
    EXPECT_FALSE(ticked.value);
    const auto unticked = editor->toggle("B.exe", false);
    EXPECT_TRUE(unticked.value);
    EXPECT_EQ(file(), R"({"A.exe":"false","B.exe":"true"})");
    fp.files.unwritable.clear();
    // The failed tick is not carried by a later write.
    EXPECT_TRUE(editor->toggle("C.exe", false).ok());
    EXPECT_EQ(file(), R"({"A.exe":"false","B.exe":"true","C.exe":"false"})");
}

TEST_F(WhitelistEditorTest, EachChangeRereadsTheFileAndTouchesOnlyItsName) {
    file() = R"({"A.exe":"false","B.exe":"false"})";
    auto editor = open({});
    ASSERT_TRUE(editor);
    // Another instance ticked B, and a hand edit added H, while this page was open.
    file() = R"({"A.exe":"false","B.exe":"true","H.exe":true})";
    EXPECT_TRUE(editor->toggle("A.exe", true).ok());
    EXPECT_EQ(file(), R"({"A.exe":"true","B.exe":"true","H.exe":true})");
    EXPECT_FALSE(editor->add("N.exe"));
    EXPECT_EQ(file(), R"({"A.exe":"true","B.exe":"true","H.exe":true,"N.exe":"true"})");
    EXPECT_FALSE(editor->remove("A.exe"));
    EXPECT_EQ(file(), R"({"B.exe":"true","H.exe":true,"N.exe":"true"})");
}

TEST_F(WhitelistEditorTest, AFileBrokenWhileThePageIsOpenIsLeftAsItIs) {
    file() = R"({"A.exe":"false"})";
    auto editor = open({});
    ASSERT_TRUE(editor);
    file() = R"({"A.exe":"fal)";
    const auto ticked = editor->toggle("A.exe", true);
    ASSERT_FALSE(ticked.ok());
    EXPECT_NE(ticked.error->find("JSON object"), std::string::npos) << *ticked.error;
    EXPECT_FALSE(ticked.value);
    EXPECT_TRUE(editor->add("N.exe").has_value());
    EXPECT_EQ(file(), R"({"A.exe":"fal)");
}

struct BrokenCase {
    const char* what;
    std::string content;
};

class BrokenWhitelist : public WhitelistEditorTest, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenWhitelist, IsBackedUpBeforeTheFirstWriteAndTheCandidatesShowUnticked) {
    file() = GetParam().content;
    auto editor = open({"B.exe", "A.exe"});
    ASSERT_TRUE(editor) << fp.console.errText();
    EXPECT_EQ(fp.files.files[kWhitelistBackupPath], GetParam().content);
    EXPECT_EQ(file(), R"({"A.exe":false,"B.exe":false})");
    EXPECT_EQ(fp.console.outText(),
              "O arquivo src/Configurations/whitelist.json não continha um objeto JSON; o conteúdo foi guardado em "
              "src/Configurations/whitelist.json.bak\n");
    EXPECT_EQ(editor->entries(), (JsonObject{{"A.exe", false}, {"B.exe", false}}));
    EXPECT_FALSE(editor->startsTicked("A.exe"));

    // Later writes do not copy the (now valid) file over the backup.
    EXPECT_TRUE(editor->toggle("A.exe", true).ok());
    EXPECT_EQ(fp.files.files[kWhitelistBackupPath], GetParam().content);
    EXPECT_EQ(file(), R"({"A.exe":"true","B.exe":false})");
}

INSTANTIATE_TEST_SUITE_P(Contents, BrokenWhitelist,
                         ::testing::Values(BrokenCase{"LineBreak", "\n"}, BrokenCase{"BrokenJson", "{\"A.exe\":\"tr"},
                                           BrokenCase{"Array", "[\"A.exe\",\"true\"]"}, BrokenCase{"Null", "null"}),
                         [](const auto& testInfo) { return std::string(testInfo.param.what); });

TEST_F(WhitelistEditorTest, BrokenFileIsLeftAloneWhileItsBackupCannotBeWritten) {
    file() = "[1,2]";
    fp.files.unwritable[kWhitelistBackupPath] = "permission denied";
    auto editor = open({"A.exe"});
    ASSERT_TRUE(editor);
    EXPECT_EQ(file(), "[1,2]");
    EXPECT_EQ(fp.files.files.count(kWhitelistBackupPath), 0u);
    EXPECT_NE(fp.console.outText().find("permission denied"), std::string::npos) << fp.console.outText();
    EXPECT_EQ(editor->entries(), (JsonObject{{"A.exe", false}}));

    EXPECT_FALSE(editor->toggle("A.exe", true).ok());
    EXPECT_EQ(file(), "[1,2]");

    fp.files.unwritable.clear();
    EXPECT_TRUE(editor->toggle("A.exe", true).ok());
    EXPECT_EQ(fp.files.files[kWhitelistBackupPath], "[1,2]");
    EXPECT_EQ(file(), R"({"A.exe":"true"})");
}

TEST_F(WhitelistEditorTest, ABackupNeverReplacesAnEarlierOne) {
    fp.files.files[kWhitelistBackupPath] = "first broken content";
    fp.files.files[std::string(kWhitelistBackupPath) + ".1"] = "second broken content";
    file() = "third broken content";
    auto editor = open({"A.exe"});
    ASSERT_TRUE(editor);
    EXPECT_EQ(fp.files.files[kWhitelistBackupPath], "first broken content");
    EXPECT_EQ(fp.files.files[std::string(kWhitelistBackupPath) + ".1"], "second broken content");
    EXPECT_EQ(fp.files.files[std::string(kWhitelistBackupPath) + ".2"], "third broken content");
    EXPECT_NE(fp.console.outText().find("whitelist.json.bak.2\n"), std::string::npos) << fp.console.outText();
    EXPECT_EQ(file(), R"({"A.exe":false})");
}

}  // namespace
}  // namespace quorvane
