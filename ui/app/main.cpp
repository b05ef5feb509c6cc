#include "ui/app/program.h"
#include "ui/desktop/platform.h"

#include <QApplication>

int main(int /*argc*/, char* argv[]) {
    if (!desktop::preparePlatform()) {
        return 1;
    }
    // The program takes no command line: Qt sees the program name alone.
    int argc = 1;
    QApplication app(argc, argv);
    desktop::applicationBuilt();
    program::openMainWindow();
    return QApplication::exec();
}
