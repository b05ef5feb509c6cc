// The yardstick for the start-up benchmark: about the least a Qt Widgets program can show, a main
// window with a menu bar and one label. What the game costs beyond this is the game's own.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Minimal"));
    QMenu* menu = window.menuBar()->addMenu(QStringLiteral("Datei"));
    menu->addAction(QStringLiteral("Beenden"), &window, &QWidget::close);
    window.setCentralWidget(new QLabel(QStringLiteral("Hallo"), &window));
    window.show();
    return QApplication::exec();
}
