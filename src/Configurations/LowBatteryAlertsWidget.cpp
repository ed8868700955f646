#include "Configurations/LowBatteryAlertsWidget.hpp"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

#include "Configurations/AlertListText.hpp"
#include "Configurations/SettingsFile.hpp"
#include "Gui/Widgets.hpp"

namespace quorvane::gui {

QWidget* makeLowBatteryAlertsRow(const TranslationTable& t, const Platform& platform, NoticeLine& notices,
                                 std::function<void(std::vector<int>)> saved) {
    auto* row = new QWidget;
    row->setObjectName("lowBatteryAlertsRow");
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    QLabel* caption = makeText(nullptr, qs(t.text("alerts heading") + ":"), rgba(0, 200, 110), 17, true, {});
    caption->setObjectName("lowBatteryAlertsCaption");
    auto* field = new QLineEdit(qs(formatAlertList(readSettings(platform).settings.lowBatteryAlerts)));
    field->setObjectName("lowBatteryAlerts");
    field->setToolTip(qs(t.text("alerts explain")));
    field->setPlaceholderText(qs(t.text("alerts explain")));
    auto* save = new QPushButton(qs(t.text("alerts save")));
    save->setObjectName("lowBatteryAlertsSave");
    auto store = [field, platform, &notices, saved = std::move(saved)] {
        const auto percents = parseAlertList(field->text().toStdString());
        if (!percents) return notices.show(Notice{{NoticePart{"notice alerts invalid", ""}}});
        if (Error failure = updateSettings(platform, [&](Settings& s) { s.lowBatteryAlerts = *percents; }))
            return notices.show(failureNotice("notice alerts write", *failure));
        field->setText(qs(formatAlertList(*percents)));
        notices.show(Notice{{NoticePart{"notice alerts saved", ""}}});
        if (saved) saved(*percents);
    };
    QObject::connect(save, &QPushButton::clicked, save, store);
    QObject::connect(field, &QLineEdit::returnPressed, save, store);
    layout->addWidget(caption);
    layout->addWidget(field, 1);
    layout->addWidget(save);
    return row;
}

}  // namespace quorvane::gui
