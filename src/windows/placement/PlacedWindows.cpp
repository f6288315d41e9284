#include "PlacedWindows.h"

#include "WindowForms.h"
#include "WindowPlacement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QWidget>
#include <algorithm>
#include <cstdlib>

namespace {

// A window manager's frame until one is known: borders and a title bar.
constexpr QMargins DefaultFrame(4, 28, 4, 4);
// A window within this many pixels of where it was put has not been moved by the user: a window
// manager may round a place or a size.
constexpr int Tolerance = 2;

const QString PositionKey = QStringLiteral("position");
const QString SizeKey = QStringLiteral("size");

QMargins MarginsBetween(const QRect& frame, const QRect& contents) {
    return {contents.left() - frame.left(), contents.top() - frame.top(),
            frame.right() - contents.right(), frame.bottom() - contents.bottom()};
}

// A frame is known once the window has been shown under a window manager.
bool FrameKnown(const QWidget& window) {
    return window.frameGeometry() != window.geometry();
}

// A window that does not lay itself out for the space it gets is shown whole: its size hint
// holds, for its wrapped texts, the height their width needs, which its least size does not.
std::vector<WindowForm> FormsOf(QWidget& window) {
    if (auto* forms = dynamic_cast<WindowForms*>(&window)) {
        return forms->Forms();
    }
    const QSize whole = window.sizeHint().expandedTo(window.minimumSize());
    return {{whole, whole}};
}

QRect FreeAreaOf(const QScreen* screen) {
    return screen ? screen->availableGeometry() : QRect(0, 0, 1280, 720);
}

} // namespace

std::unique_ptr<QSettings> PlacedWindows::UserSettings() {
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                       QStringLiteral("talvenix-test"), QStringLiteral("windows"));
}

PlacedWindows::PlacedWindows(const QWidget& mainWindow, std::unique_ptr<QSettings> settings)
    : main_(mainWindow), settings_(std::move(settings)) {}

PlacedWindows::~PlacedWindows() {
    for (const QPointer<QWidget>& window : windows_) {
        if (window && window->isVisible()) {
            Remember(*window);
        }
    }
}

void PlacedWindows::Show(QWidget& window, Activation activation) {
    if (std::find(windows_.begin(), windows_.end(), &window) == windows_.end()) {
        windows_.emplace_back(&window);
        window.installEventFilter(this);
    }
    if (!window.isVisible()) {
        Place(window);
    }
    window.setAttribute(Qt::WA_ShowWithoutActivating, activation == Activation::Leave);
    // A window the user minimized comes back as it was.
    window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    window.show();
    window.raise();
    if (activation == Activation::Activate) {
        window.activateWindow();
    }
}

QMargins PlacedWindows::FrameOf(const QWidget& window) const {
    if (FrameKnown(window)) {
        return MarginsBetween(window.frameGeometry(), window.geometry());
    }
    if (main_.isVisible() && FrameKnown(main_)) {
        return MarginsBetween(main_.frameGeometry(), main_.geometry());
    }
    return DefaultFrame;
}

// Before the main window is first shown its frame is not known: its place is its frame's top
// left, and the frame is taken as large as a usual one.
QRect PlacedWindows::MainFrame() const {
    if (main_.isVisible() && FrameKnown(main_)) {
        return main_.frameGeometry();
    }
    return {main_.pos(), main_.size().grownBy(DefaultFrame)};
}

void PlacedWindows::Place(QWidget& window) {
    const QMargins frame = FrameOf(window);
    const std::vector<WindowForm> forms = FormsOf(window);
    QRect placed;
    settings_->beginGroup(window.objectName());
    const QVariant at = settings_->value(PositionKey);
    const QVariant size = settings_->value(SizeKey);
    settings_->endGroup();
    if (at.canConvert<QPoint>() && size.canConvert<QSize>() && size.toSize().isValid()) {
        const QRect left(at.toPoint(), size.toSize().grownBy(frame));
        const QScreen* screen = QGuiApplication::screenAt(left.center());
        placed = KeepOnScreen(left, FreeAreaOf(screen ? screen : main_.screen()),
                              forms.back().minimum.grownBy(frame));
    } else {
        ScreenSpace space{FreeAreaOf(main_.screen()), MainFrame(), {}};
        for (const QPointer<QWidget>& other : windows_) {
            if (other && other != &window && other->isVisible()) {
                space.open.push_back(other->frameGeometry());
            }
        }
        placed = PlaceBesideMainWindow(space, forms, frame).frame;
    }
    window.move(placed.topLeft());
    window.resize(placed.size().shrunkBy(frame));
    put_[&window] = {window.pos(), window.size()};
}

void PlacedWindows::Remember(QWidget& window) {
    const auto put = put_.find(&window);
    if (put == put_.end() || window.isMaximized() || window.isFullScreen()) {
        return;
    }
    const QPoint moved = window.pos() - put->second.at;
    const QSize resized = window.size() - put->second.size;
    if (moved.manhattanLength() <= Tolerance && std::abs(resized.width()) <= Tolerance &&
        std::abs(resized.height()) <= Tolerance) {
        return;
    }
    put->second = {window.pos(), window.size()};
    settings_->beginGroup(window.objectName());
    settings_->setValue(PositionKey, window.pos());
    settings_->setValue(SizeKey, window.size());
    settings_->endGroup();
    settings_->sync();
}

bool PlacedWindows::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Hide) {
        if (auto* window = qobject_cast<QWidget*>(watched); window && window->isWindow()) {
            Remember(*window);
        }
    }
    return QObject::eventFilter(watched, event);
}
