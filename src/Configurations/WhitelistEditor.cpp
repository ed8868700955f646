#include "Configurations/WhitelistEditor.hpp"

#include "Common/LoggedStop.hpp"

namespace quorvane {

WhitelistEditor::WhitelistEditor(const Platform& platform, const std::vector<std::string>& candidates)
    : platform_(platform) {
    if (readOrStop().empty()) fillEmptyFile(candidates);

    const std::string content = readOrStop();
    auto parsed = parseWhitelist(content);
    if (!parsed) {
        brokenContentOnDisk_ = true;
        brokenContent_ = content;
    }
    merged_ = parsed.value_or(WhitelistMap{});
    for (const auto& name : candidates) merged_.try_emplace(name, false);
    // Not reported: the page then shows the names the file already held.
    (void)write(merged_);

    // While the broken content is still on disk the merged names are all there is.
    editable_ = parseWhitelist(readOrStop()).value_or(merged_);
}

bool WhitelistEditor::startsTicked(const std::string& name) const {
    auto found = merged_.find(name);
    return found != merged_.end() && isWhitelisted(found->second);
}

Error WhitelistEditor::toggle(const std::string& name, bool ticked) {
    editable_[name] = ticked ? "true" : "false";
    return write(editable_);
}

std::string WhitelistEditor::readOrStop() const {
    auto content = platform_.files.readWhole(kWhitelistPath);
    if (!content.ok()) loggedStop(platform_, *content.error);
    return content.value;
}

void WhitelistEditor::fillEmptyFile(const std::vector<std::string>& candidates) {
    WhitelistMap entries;
    for (const auto& name : candidates) entries.emplace(name, "false");
    if (auto failure = platform_.files.replaceWhole(kWhitelistPath, serializeWhitelist(entries)))
        loggedStop(platform_, *failure);
}

Error WhitelistEditor::write(const WhitelistMap& entries) {
    if (brokenContentOnDisk_) {
        if (auto failure = backUpBrokenContent()) return failure;
    }
    return platform_.files.replaceWhole(kWhitelistPath, serializeWhitelist(entries));
}

// A copy rather than a rename: the whitelist file exists at every moment, so a failed
// write afterwards cannot leave the application without one.
Error WhitelistEditor::backUpBrokenContent() {
    if (auto failure = platform_.files.replaceWhole(kWhitelistBackupPath, brokenContent_)) {
        platform_.console.out(std::string("Falha ao guardar o conteúdo de ") + kWhitelistPath + " em " +
                              kWhitelistBackupPath + ": " + *failure + "\n");
        return failure;
    }
    brokenContentOnDisk_ = false;
    platform_.console.out(std::string("O arquivo ") + kWhitelistPath + " não continha um objeto JSON; o conteúdo foi "
                          "guardado em " + kWhitelistBackupPath + "\n");
    return std::nullopt;
}

}  // namespace quorvane
