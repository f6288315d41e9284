#include "Program.h"

#include "Form1.h"
#include "Version.h"

#include <QApplication>

void SetApplicationIdentity() {
    QApplication::setApplicationName(QStringLiteral("Talvenix-P Test"));
    QApplication::setApplicationVersion(QStringLiteral(TALVENIX_FILE_VERSION));
}

int RunProgram(const char* programPath, IoPort& io) {
    // The program takes no arguments: Qt sees only the program's own name.
    int argc = 1;
    char* argv[] = {const_cast<char*>(programPath), nullptr};
    QApplication app(argc, argv);
    SetApplicationIdentity();

    TForm1 Form1(io);
    Form1.show();
    Form1.activateWindow();
    return QApplication::exec();
}
