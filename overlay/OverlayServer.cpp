#include "OverlayServer.hpp"

#include "Platform/PipeName.hpp"

namespace quorvane::overlay {

OverlayServer::OverlayServer(QObject* parent) : QObject(parent) {
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&server_, &QLocalServer::newConnection, this, [this] {
        if (writer_ == nullptr) takeNextWriter();
    });
}

OverlayServer::~OverlayServer() {
    // The writer is deleted with the server; its last signals must not reach us then.
    if (writer_ != nullptr) writer_->disconnect(this);
}

// Qt may put its socket in place by renaming over an existing file, and on Windows it
// adds its pipe instances to a name another program serves; so only the first server
// of the address listens, and only a dead one's socket file is removed.
bool OverlayServer::listen(const QString& address, QString* error) {
    const Error failure = serveFirst(address.toStdString(), [this, &address]() -> Error {
        QLocalServer::removeServer(address);
        if (server_.listen(address)) return std::nullopt;
        return server_.errorString().toStdString();
    });
    if (!failure) return true;
    *error = QString::fromStdString(*failure);
    return false;
}

void OverlayServer::takeNextWriter() {
    if (!server_.hasPendingConnections()) return;
    writer_ = server_.nextPendingConnection();
    assembler_.reset();
    connect(writer_, &QLocalSocket::readyRead, this, &OverlayServer::readAvailable);
    connect(writer_, &QLocalSocket::disconnected, this, &OverlayServer::writerGone);
    readAvailable();
    if (writer_->state() != QLocalSocket::ConnectedState) writerGone();
}

void OverlayServer::readAvailable() {
    if (writer_ == nullptr) return;
    const QByteArray bytes = writer_->readAll();
    const std::string_view received(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    for (const OverlayRecord& record : assembler_.add(received)) emit recordReceived(record);
}

void OverlayServer::writerGone() {
    if (writer_ == nullptr) return;
    readAvailable();
    QLocalSocket* gone = writer_;
    writer_ = nullptr;
    gone->disconnect(this);
    gone->deleteLater();
    takeNextWriter();
}

}  // namespace quorvane::overlay
