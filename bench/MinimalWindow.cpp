// The floor of a start: the least a Qt Widgets program does to show one fixed-size dark
// window, the size of Quorvane's, with a line of text in it (so the fonts are loaded as
// in any window that shows words). Closes when the window is closed.
#include <QApplication>
#include <QLabel>
#include <QPalette>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Minimal"));
    window.setFixedSize(1200, 700);
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, QColor(18, 18, 24));
    window.setPalette(palette);
    window.setAutoFillBackground(true);
    QLabel line(QStringLiteral("Minimal"), &window);
    line.move(40, 40);
    window.show();
    return application.exec();
}
