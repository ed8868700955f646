#include "Configurations/WhitelistEditor.hpp"

#include "Common/FileBackup.hpp"

namespace quorvane {

Result<std::shared_ptr<WhitelistEditor>> WhitelistEditor::open(const Platform& platform,
                                                               const std::vector<std::string>& candidates) {
    std::shared_ptr<WhitelistEditor> editor(new WhitelistEditor(platform));
    if (auto error = editor->load(candidates)) return Result<std::shared_ptr<WhitelistEditor>>::failure(*error);
    return Result<std::shared_ptr<WhitelistEditor>>::success(std::move(editor));
}

Error WhitelistEditor::load(const std::vector<std::string>& candidates) {
    auto first = read();
    if (!first.ok()) return first.error;
    if (first.value.empty()) {
        if (auto error = fillEmptyFile(candidates)) return error;
    }

    auto filled = read();
    if (!filled.ok()) return filled.error;
    const std::string& content = filled.value;
    auto parsed = parseJsonObject(content);
    if (!parsed) {
        brokenContentOnDisk_ = true;
        brokenContent_ = content;
    }
    merged_ = parsed.value_or(JsonObject{});
    for (const auto& name : candidates) merged_.try_emplace(name, false);
    const std::string mergedText = serializeJsonObject(merged_);
    // Not reported: the page then shows the names the file already held.
    (void)writeText(mergedText);

    // What the file holds now; parsed again only when it is not what was just written.
    // While the broken content is still on disk the merged names are all there is.
    auto written = read();
    if (!written.ok()) return written.error;
    editable_ = written.value == mergedText ? merged_ : parseJsonObject(written.value).value_or(merged_);
    return std::nullopt;
}

bool WhitelistEditor::startsTicked(const std::string& name) const {
    auto found = merged_.find(name);
    return found != merged_.end() && isListed(found->second);
}

Result<bool> WhitelistEditor::toggle(const std::string& name, bool ticked) {
    const Error failure = change([&](JsonObject& entries) { entries[name] = ticked ? "true" : "false"; });
    if (!failure) return Result<bool>::success(ticked);
    const auto held = current();
    if (!held.ok()) return Result<bool>::failure(*failure, !ticked);
    const auto found = held.value.find(name);
    return Result<bool>::failure(*failure, found != held.value.end() && isListed(found->second));
}

Error WhitelistEditor::add(const std::string& name) {
    return change([&](JsonObject& entries) { entries[name] = "true"; });
}

Error WhitelistEditor::remove(const std::string& name) {
    return change([&](JsonObject& entries) { entries.erase(name); });
}

bool WhitelistEditor::reload() {
    auto held = current();
    if (!held.ok() || held.value == editable_) return false;
    editable_ = std::move(held.value);
    merged_ = editable_;
    return true;
}

Result<JsonObject> WhitelistEditor::current() const {
    auto content = read();
    if (!content.ok()) return Result<JsonObject>::failure(*content.error);
    if (auto parsed = parseJsonObject(content.value)) return Result<JsonObject>::success(std::move(*parsed));
    if (brokenContentOnDisk_ && content.value == brokenContent_) return Result<JsonObject>::success(editable_);
    return Result<JsonObject>::failure(std::string(kWhitelistPath) + " does not hold a JSON object");
}

Error WhitelistEditor::change(const std::function<void(JsonObject&)>& edit) {
    auto entries = current();
    if (!entries.ok()) return entries.error;
    edit(entries.value);
    if (auto failure = write(entries.value)) return failure;
    editable_ = std::move(entries.value);
    return std::nullopt;
}

Result<std::string> WhitelistEditor::read() const { return platform_.files.readWhole(kWhitelistPath); }

Error WhitelistEditor::fillEmptyFile(const std::vector<std::string>& candidates) {
    JsonObject entries;
    for (const auto& name : candidates) entries.emplace(name, "false");
    return platform_.files.replaceWhole(kWhitelistPath, serializeJsonObject(entries));
}

Error WhitelistEditor::write(const JsonObject& entries) { return writeText(serializeJsonObject(entries)); }

Error WhitelistEditor::writeText(const std::string& text) {
    if (brokenContentOnDisk_) {
        if (auto failure = backUpBrokenContent(platform_, kWhitelistPath, brokenContent_)) return failure;
        brokenContentOnDisk_ = false;
    }
    return platform_.files.replaceWhole(kWhitelistPath, text);
}

}  // namespace quorvane
