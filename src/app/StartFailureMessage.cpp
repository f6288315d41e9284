#include "StartFailureMessage.h"

#include "Program.h"

#include <QApplication>
#include <QMessageBox>
#include <cstring>

bool HasDisplay(const std::function<const char*(const char*)>& getenv) {
    const auto set = [&](const char* name) {
        const char* value = getenv(name);
        return value != nullptr && value[0] != '\0';
    };
    const char* platform = getenv("QT_QPA_PLATFORM");
    const bool offscreen = platform != nullptr && std::strncmp(platform, "offscreen", 9) == 0;
    return (set("DISPLAY") || set("WAYLAND_DISPLAY")) && !offscreen;
}

void ShowStartFailure(const char* programPath, const std::string& text) {
    int argc = 1;
    char* argv[] = {const_cast<char*>(programPath), nullptr};
    QApplication app(argc, argv);
    SetApplicationIdentity();
    QMessageBox box(QMessageBox::Critical, QApplication::applicationName(),
                    QString::fromStdString(text), QMessageBox::Close);
    box.setTextInteractionFlags(Qt::TextSelectableByMouse); // the fixes hold commands to copy
    box.exec();
}
