#pragma once
// The whitelist editor's list: one row per name in the file, drawn by a view that paints
// only the rows in sight, so the page opens as fast with 100,000 names as with ten.
#include <QAbstractListModel>
#include <QRect>
#include <QStyledItemDelegate>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Configurations/WhitelistEditor.hpp"
#include "Translations/Notice.hpp"

class QListView;
class QSortFilterProxyModel;

namespace quorvane::gui {

// The names, in the file's byte order, with their ticks. Ticking, adding and removing go
// through the editor; a change the file did not take puts the row back to what the file
// holds and reports why.
class WhitelistModel : public QAbstractListModel {
public:
    static constexpr int kRunningRole = Qt::UserRole + 1;

    WhitelistModel(std::shared_ptr<WhitelistEditor> editor, const std::vector<std::string>& running,
                   std::function<void(Notice)> onFailure, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    bool removeRows(int row, int count, const QModelIndex& parent = {}) override;

    // Whitelists `name` (the string "true"), adding its row when it has none; false
    // when the file did not take it.
    bool addName(const std::string& name);
    // The row of `name`, or -1.
    int rowOf(const std::string& name) const;
    // Shows what the file holds now, when another program changed it.
    void reload();

private:
    struct Row {
        std::string name;
        QString label;
        bool ticked = false;
        bool running = false;
    };
    void reportFailure(const std::string& error);
    void fillRows();

    std::shared_ptr<WhitelistEditor> editor_;
    std::set<std::string> running_;
    std::function<void(Notice)> onFailure_;
    std::vector<Row> rows_;
};

// Where a row's parts are drawn and hit, inside the row's rectangle.
struct WhitelistRowParts {
    static constexpr int kHeight = 26;
    static QRect tickBox(const QRect& row);
    static QRect removeButton(const QRect& row);
};

// Paints a row (a tick box with a clear edge, the name as it stands, a remove button for
// a name that is not running) and turns clicks and the space bar into ticks and removals.
class WhitelistDelegate : public QStyledItemDelegate {
public:
    WhitelistDelegate(QString removeCaption, QObject* parent)
        : QStyledItemDelegate(parent), remove_(std::move(removeCaption)) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

private:
    static void toggle(QAbstractItemModel* model, const QModelIndex& index);
    QString remove_;
};

// The list view over `model`, filtered by `filter`, sized to `size`.
QListView* makeWhitelistView(WhitelistModel* model, QSortFilterProxyModel* filter, const QString& removeCaption,
                             QSize size);

}  // namespace quorvane::gui
