#pragma once
// Serves the overlay's pipe: one writer at a time, the next one once it has gone.
#include <QLocalServer>
#include <QLocalSocket>
#include <QObject>
#include <QPointer>
#include <QString>

#include "Shared/OverlayWire.hpp"

namespace quorvane::overlay {

class OverlayServer : public QObject {
    Q_OBJECT
public:
    explicit OverlayServer(QObject* parent = nullptr);
    ~OverlayServer() override;

    // Listens on `address` (a socket path, or a pipe name on Windows), replacing a
    // socket file left behind by an overlay that died. Fails while another server answers.
    bool listen(const QString& address, QString* error);

signals:
    void recordReceived(const quorvane::OverlayRecord& record);

private:
    void takeNextWriter();
    void readAvailable();
    void writerGone();

    QLocalServer server_;
    QPointer<QLocalSocket> writer_;
    OverlayRecordAssembler assembler_;
};

}  // namespace quorvane::overlay
