#include "OverlayLabels.hpp"

#include <QFile>

#include <cstdio>
#include <optional>
#include <string>

namespace quorvane::overlay {
namespace {

void pick(QString& label, const TranslationTable& table, const char* key) {
    const std::string& text = table.text(key);
    if (!text.empty()) label = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::optional<std::string> readWhole(const std::string& path) {
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray bytes = file.readAll();
    return bytes.toStdString();
}

}  // namespace

OverlayLabels englishLabels() {
    return {QStringLiteral("Quorvane: waiting for battery figures"), QStringLiteral("No battery figures"),
            QStringLiteral("No battery: figures appear on a laptop"), QStringLiteral("Charge"),
            QStringLiteral("Time left"), QStringLiteral("Capacity"), QStringLiteral("Health")};
}

OverlayLabels labelsFrom(const TranslationTable& table) {
    OverlayLabels labels = englishLabels();
    pick(labels.waiting, table, "overlay waiting");
    pick(labels.noFigures, table, "overlay no figures");
    pick(labels.desktopNote, table, "overlay desktop");
    pick(labels.charge, table, "overlay charge");
    pick(labels.timeLeft, table, "overlay time left");
    pick(labels.capacity, table, "overlay capacity");
    pick(labels.health, table, "overlay health");
    return labels;
}

OverlayLabels loadLabels() {
    const auto code = readWhole(kLanguageFilePath);
    if (!code) {
        std::fprintf(stderr, "Overlay: cannot read %s; labels in English\n", kLanguageFilePath);
        return englishLabels();
    }
    const std::string path = translationFilePath(*code);
    const auto content = readWhole(path);
    if (!content) {
        std::fprintf(stderr, "Overlay: cannot read %s; labels in English\n", path.c_str());
        return englishLabels();
    }
    const ParsedTranslations parsed = parseTranslationFile(*content);
    if (parsed.error) {
        std::fprintf(stderr, "Overlay: %s: %s; labels in English\n", path.c_str(), parsed.error->c_str());
        return englishLabels();
    }
    return labelsFrom(parsed.table);
}

}  // namespace quorvane::overlay
