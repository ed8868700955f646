#include "Configurations/WhitelistView.hpp"

#include <QKeyEvent>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QSortFilterProxyModel>

#include <algorithm>

#include "Gui/Widgets.hpp"

namespace quorvane::gui {
namespace {

const QColor kBoxEdge = rgba(190, 200, 215);
const QColor kBoxFill = rgba(16, 20, 28);
const QColor kTicked = rgba(0, 200, 110);
const QColor kMark = rgba(7, 10, 15);
const QColor kHover = rgba(255, 255, 255, 18);
const QColor kRemoveEdge = rgba(150, 90, 90);
const QColor kRemoveText = rgba(240, 190, 190);

bool byName(const std::string& a, const std::string& b) {
    // std::map's order, the order the file is written in.
    return a < b;
}

}  // namespace

WhitelistModel::WhitelistModel(std::shared_ptr<WhitelistEditor> editor, const std::vector<std::string>& running,
                               std::function<void(Notice)> onFailure, QObject* parent)
    : QAbstractListModel(parent), editor_(std::move(editor)), running_(running.begin(), running.end()),
      onFailure_(std::move(onFailure)) {
    fillRows();
}

void WhitelistModel::fillRows() {
    rows_.clear();
    rows_.reserve(editor_->entries().size());
    for (const auto& entry : editor_->entries()) {
        const std::string& name = entry.first;
        rows_.push_back({name, qs(name), editor_->startsTicked(name), running_.count(name) > 0});
    }
}

void WhitelistModel::reload() {
    if (!editor_->reload()) return;
    beginResetModel();
    fillRows();
    endResetModel();
}

int WhitelistModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant WhitelistModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const Row& row = rows_[static_cast<std::size_t>(index.row())];
    switch (role) {
        case Qt::DisplayRole: return row.label;
        case Qt::CheckStateRole: return row.ticked ? Qt::Checked : Qt::Unchecked;
        case kRunningRole: return row.running;
        default: return {};
    }
}

Qt::ItemFlags WhitelistModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsUserCheckable;
}

bool WhitelistModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::CheckStateRole || !index.isValid()) return false;
    Row& row = rows_[static_cast<std::size_t>(index.row())];
    const auto result = editor_->toggle(row.name, value.value<Qt::CheckState>() == Qt::Checked);
    row.ticked = result.value;
    emit dataChanged(index, index, {Qt::CheckStateRole});
    if (!result.ok()) reportFailure(*result.error);
    return result.ok();
}

bool WhitelistModel::removeRows(int first, int count, const QModelIndex& parent) {
    if (parent.isValid() || first < 0 || count != 1 || first >= rowCount()) return false;
    const Row& row = rows_[static_cast<std::size_t>(first)];
    if (row.running) return false;
    if (Error failure = editor_->remove(row.name)) {
        reportFailure(*failure);
        return false;
    }
    beginRemoveRows({}, first, first);
    rows_.erase(rows_.begin() + first);
    endRemoveRows();
    return true;
}

bool WhitelistModel::addName(const std::string& name) {
    const int existing = rowOf(name);
    if (existing >= 0) return setData(index(existing), Qt::Checked, Qt::CheckStateRole);
    if (Error failure = editor_->add(name)) {
        reportFailure(*failure);
        return false;
    }
    const auto at = std::lower_bound(rows_.begin(), rows_.end(), name,
                                     [](const Row& row, const std::string& n) { return byName(row.name, n); });
    const int position = static_cast<int>(at - rows_.begin());
    beginInsertRows({}, position, position);
    rows_.insert(at, Row{name, qs(name), true, false});
    endInsertRows();
    return true;
}

int WhitelistModel::rowOf(const std::string& name) const {
    const auto at = std::lower_bound(rows_.begin(), rows_.end(), name,
                                     [](const Row& row, const std::string& n) { return byName(row.name, n); });
    return at != rows_.end() && at->name == name ? static_cast<int>(at - rows_.begin()) : -1;
}

void WhitelistModel::reportFailure(const std::string& error) {
    if (onFailure_) onFailure_(failureNotice("notice whitelist write", error));
}

QRect WhitelistRowParts::tickBox(const QRect& row) {
    constexpr int kSide = 16;
    return QRect(row.left() + 6, row.top() + (row.height() - kSide) / 2, kSide, kSide);
}

QRect WhitelistRowParts::removeButton(const QRect& row) {
    constexpr int kWidth = 96;
    return QRect(row.right() - kWidth - 8, row.top() + 3, kWidth, row.height() - 6);
}

void WhitelistDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRect row = option.rect;
    if (option.state & QStyle::State_MouseOver) painter->fillRect(row, kHover);
    if (option.state & QStyle::State_HasFocus) {
        painter->setPen(QPen(kBoxEdge, 1, Qt::DotLine));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(QRectF(row).adjusted(0.5, 0.5, -0.5, -0.5));
    }

    const bool ticked = index.data(Qt::CheckStateRole).value<Qt::CheckState>() == Qt::Checked;
    const QRectF box = QRectF(WhitelistRowParts::tickBox(row)).adjusted(0.5, 0.5, -0.5, -0.5);
    painter->setPen(QPen(ticked ? kTicked : kBoxEdge, 1.5));
    painter->setBrush(ticked ? kTicked : kBoxFill);
    painter->drawRoundedRect(box, 3, 3);
    if (ticked) {
        painter->setPen(QPen(kMark, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        const QPointF mark[] = {{box.left() + 3.5, box.center().y()},
                                {box.left() + 6.5, box.bottom() - 4},
                                {box.right() - 3, box.top() + 4}};
        painter->drawPolyline(mark, 3);
    }

    const bool removable = !index.data(WhitelistModel::kRunningRole).toBool();
    QRect text = row.adjusted(30, 0, removable ? -(WhitelistRowParts::removeButton(row).width() + 16) : -8, 0);
    painter->setPen(option.palette.color(QPalette::Text));
    painter->setFont(option.font);
    painter->drawText(text, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                      option.fontMetrics.elidedText(index.data().toString(), Qt::ElideRight, text.width()));

    if (removable) {
        const QRectF button = QRectF(WhitelistRowParts::removeButton(row)).adjusted(0.5, 0.5, -0.5, -0.5);
        painter->setPen(QPen(kRemoveEdge, 1));
        painter->setBrush(Qt::NoBrush);
        painter->drawRoundedRect(button, 4, 4);
        painter->setPen(kRemoveText);
        painter->drawText(button, Qt::AlignCenter, remove_);
    }
    painter->restore();
}

QSize WhitelistDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    return QSize(option.rect.width(), WhitelistRowParts::kHeight);
}

bool WhitelistDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                    const QModelIndex& index) {
    if (event->type() == QEvent::KeyPress) {
        // The space bar ticks the current row, as it ticks a focused check box.
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Space && key != Qt::Key_Select) return false;
        toggle(model, index);
        return true;
    }
    if (event->type() != QEvent::MouseButtonRelease) return event->type() == QEvent::MouseButtonDblClick;
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton || !option.rect.contains(mouse->position().toPoint())) return false;
    const bool removable = !index.data(WhitelistModel::kRunningRole).toBool();
    if (removable && WhitelistRowParts::removeButton(option.rect).contains(mouse->position().toPoint()))
        return model->removeRow(index.row());
    // Like a check box, the whole row toggles, its label included.
    toggle(model, index);
    return true;
}

void WhitelistDelegate::toggle(QAbstractItemModel* model, const QModelIndex& index) {
    const bool ticked = index.data(Qt::CheckStateRole).value<Qt::CheckState>() == Qt::Checked;
    model->setData(index, ticked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
}

QListView* makeWhitelistView(WhitelistModel* model, QSortFilterProxyModel* filter, const QString& removeCaption,
                             QSize size) {
    filter->setSourceModel(model);
    filter->setFilterCaseSensitivity(Qt::CaseInsensitive);
    auto* view = new QListView;
    view->setModel(filter);
    view->setItemDelegate(new WhitelistDelegate(removeCaption, view));
    view->setUniformItemSizes(true);
    view->setSelectionMode(QAbstractItemView::NoSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    view->setFrameShape(QFrame::NoFrame);
    view->setMouseTracking(true);
    view->setFixedSize(size);
    // Transparent, so the frame behind the list shows through.
    view->viewport()->setAutoFillBackground(false);
    view->setAutoFillBackground(false);
    return view;
}

}  // namespace quorvane::gui
