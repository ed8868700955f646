// The overlay program: serves the pipe and draws the battery figures Quorvane writes.
#include <QApplication>
#include <QFile>
#include <QSocketNotifier>

#include <cstdio>
#include <memory>

#include "OverlayFont.hpp"
#include "Platform/OsPlatform.hpp"
#include "Platform/PipeName.hpp"
#include "Platform/TerminationSignal.hpp"
#include "OverlayServer.hpp"
#include "OverlayWindow.hpp"

namespace {

using quorvane::OverlayRecord;

// With QUORVANE_OVERLAY_LOG naming a file, every record received is appended to it,
// so a test can see what arrived.
void logRecordsIfAsked(quorvane::overlay::OverlayServer& server) {
    const QString path = qEnvironmentVariable("QUORVANE_OVERLAY_LOG");
    if (path.isEmpty()) return;
    auto log = std::make_shared<QFile>(path);
    if (!log->open(QIODevice::WriteOnly | QIODevice::Append)) {
        std::fprintf(stderr, "Overlay: cannot open %s\n", qPrintable(path));
        return;
    }
    QObject::connect(&server, &quorvane::overlay::OverlayServer::recordReceived, &server,
                     [log](const OverlayRecord& record) {
                         for (const std::string& field : record) log->write(quorvane::overlayLine(field).c_str());
                         log->flush();
                     });
}

void quitOnTerminationRequest(QApplication& application) {
    const int descriptor = quorvane::terminationRequestDescriptor();
    if (descriptor < 0) return;
    auto* notifier = new QSocketNotifier(descriptor, QSocketNotifier::Read, &application);
    QObject::connect(notifier, &QSocketNotifier::activated, &application, &QApplication::quit);
}

// Printed and shown in the window: a started overlay's output goes to the null device.
int explainRefusal(QApplication& application, quorvane::overlay::OverlayWindow& window, const QString& reason) {
    std::fprintf(stderr, "Overlay: %s\n", qPrintable(reason));
    window.showProblem(reason);
    window.show();
    return application.exec();
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    quorvane::overlay::useBuiltInFont(application);
    quitOnTerminationRequest(application);

    const auto files = quorvane::makeOsFileSystem();
    quorvane::overlay::OverlayWindow window(quorvane::overlay::loadLabels(*files),
                                            quorvane::overlay::loadWarningPercent(*files));
    auto address = quorvane::localPipeAddress(quorvane::kOverlayPipeName, quorvane::PipeRole::Server);
    if (!address.ok())
        return explainRefusal(application, window,
                              QStringLiteral("no pipe address: %1").arg(QString::fromStdString(*address.error)));
    quorvane::overlay::OverlayServer server;
    QObject::connect(&server, &quorvane::overlay::OverlayServer::recordReceived, &window,
                     &quorvane::overlay::OverlayWindow::showRecord);
    logRecordsIfAsked(server);
    QString error;
    if (!server.listen(QString::fromStdString(address.value), &error))
        return explainRefusal(application, window,
                              QStringLiteral("cannot serve %1: %2").arg(QString::fromStdString(address.value), error));
    window.show();
    return application.exec();
}
