#include "Program.h"

#include "Form1.h"
#include "Version.h"

#include <QApplication>

int RunProgram(const char* programPath, IoPort& io) {
    // The program takes no arguments: Qt sees only the program's own name.
    int argc = 1;
    char* argv[] = {const_cast<char*>(programPath), nullptr};
    QApplication app(argc, argv);
    // Carried as the application name, not the display name: on X11 an explicitly set display
    // name would be appended to the window's caption.
    QApplication::setApplicationName(QStringLiteral("Talvenix-P Test"));
    QApplication::setApplicationVersion(QStringLiteral(TALVENIX_FILE_VERSION));

    TForm1 Form1(io);
    Form1.show();
    Form1.activateWindow();
    return QApplication::exec();
}
