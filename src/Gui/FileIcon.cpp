#include "Gui/FileIcon.hpp"

#include <QCoreApplication>
#include <QIconEngine>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>
#include <QTimer>

#include <algorithm>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace quorvane::gui {
namespace {

struct Picture {
    QString file;
    QSize size;
};

qint64 area(QSize size) { return static_cast<qint64>(size.width()) * size.height(); }

// The pictures read since the event loop last ran: making a window asks for each size
// more than once, and a start makes two windows before the loop first runs.
using RecentReads = std::map<QString, QPixmap>;

class FileIconEngine final : public QIconEngine {
public:
    FileIconEngine(std::vector<Picture> pictures, std::shared_ptr<RecentReads> recent)
        : pictures_(std::move(pictures)), recent_(std::move(recent)) {}

    QSize actualSize(const QSize& size, QIcon::Mode /*mode*/, QIcon::State /*state*/) override {
        const Picture* best = bestFor(size);
        return best == nullptr ? QSize() : shownSize(best->size, size);
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode /*mode*/, QIcon::State /*state*/) override {
        const Picture* best = bestFor(size);
        if (best == nullptr) return {};
        const QPixmap read = readOnce(best->file);
        const QSize shown = shownSize(read.size(), size);
        if (read.isNull() || read.size() == shown) return read;
        return read.scaled(shown, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        const qreal scale = painter->device() == nullptr ? 1.0 : painter->device()->devicePixelRatioF();
        QPixmap shown = pixmap(rect.size() * scale, mode, state);
        shown.setDevicePixelRatio(scale);
        painter->drawPixmap(rect, shown);
    }

    // The pictures are the normal mode's, in the off state, as QIcon::addFile adds them.
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        QList<QSize> sizes;
        if (mode != QIcon::Normal || state != QIcon::Off) return sizes;
        for (const Picture& picture : pictures_) sizes.push_back(picture.size);
        return sizes;
    }

    QIconEngine* clone() const override { return new FileIconEngine(pictures_, recent_); }
    QString key() const override { return QStringLiteral("QuorvaneFileIconEngine"); }

private:
    // QIcon's own rule: the smallest picture at least as large as asked for, else the
    // largest one; of two of the same area, the later.
    const Picture* bestFor(QSize size) const {
        const Picture* best = nullptr;
        for (const Picture& picture : pictures_) {
            if (best == nullptr) {
                best = &picture;
                continue;
            }
            const qint64 asked = area(size), later = area(picture.size), earlier = area(best->size);
            const qint64 chosen =
                std::min(later, earlier) >= asked ? std::min(later, earlier) : std::max(later, earlier);
            if (chosen == later) best = &picture;
        }
        return best;
    }

    QPixmap readOnce(const QString& file) {
        const auto found = recent_->find(file);
        if (found != recent_->end()) return found->second;
        if (recent_->empty() && QCoreApplication::instance() != nullptr)
            QTimer::singleShot(0, QCoreApplication::instance(), [recent = recent_] { recent->clear(); });
        // Not QPixmap::load, which keeps what it read in the pixmap cache.
        return recent_->emplace(file, QPixmap::fromImage(QImage(file))).first->second;
    }

    // A picture larger than asked for is scaled down to fit, keeping its proportions.
    static QSize shownSize(QSize picture, QSize asked) {
        if (!picture.isNull() && (picture.width() > asked.width() || picture.height() > asked.height()))
            picture.scale(asked, Qt::KeepAspectRatio);
        return picture;
    }

    std::vector<Picture> pictures_;
    std::shared_ptr<RecentReads> recent_;
};

}  // namespace

QIcon iconReadWhenDrawn(const QStringList& files) {
    std::vector<Picture> pictures;
    for (const QString& file : files) {
        // Only the header is read here.
        const QSize size = QImageReader(file).size();
        if (size.isValid()) pictures.push_back({file, size});
    }
    return QIcon(new FileIconEngine(std::move(pictures), std::make_shared<RecentReads>()));
}

}  // namespace quorvane::gui
