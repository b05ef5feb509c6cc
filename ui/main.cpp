#include "ui/program.h"

#include <QApplication>

int main(int /*argc*/, char* argv[]) {
    // The program takes no command line: Qt sees the program name alone.
    int argc = 1;
    QApplication app(argc, argv);
    program::openMainWindow();
    return QApplication::exec();
}
