// Our windows as PlacedWindows shows them on the offscreen screen (800 x 800, its windows in a
// frame of 2 pixels): beside the main window at first, where the user left one on the next
// start, and never off the screen.

#include "PlacedWindows.h"

#include "QtPrinters.h"

#include <QLabel>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <memory>

namespace {

class PlacedWindowsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        main.move(10, 20);
        main.resize(438, 228);
        main.show();
        window.setObjectName(QStringLiteral("SomeWindow"));
        auto* layout = new QVBoxLayout(&window);
        auto* text = new QLabel(QStringLiteral("contents"));
        text->setMinimumSize(200, 150);
        layout->addWidget(text);
    }

    std::unique_ptr<QSettings> Settings() const {
        return std::make_unique<QSettings>(folder.filePath(QStringLiteral("windows.conf")),
                                           QSettings::IniFormat);
    }
    QRect Free() const { return main.screen()->availableGeometry(); }

    QTemporaryDir folder;
    QWidget main;
    QWidget window;
};

TEST_F(PlacedWindowsTest, OpensBesideTheMainWindowAndKeepsNothingWhenLeftThere) {
    {
        PlacedWindows placed(main, Settings());
        placed.Show(window, PlacedWindows::Activation::Leave);
        EXPECT_TRUE(window.isVisible());
        // 8 pixels right of the main window's frame, top edges level.
        EXPECT_EQ(window.pos(), QPoint(main.frameGeometry().right() + 1 + 8, 20));
        EXPECT_TRUE(Free().contains(window.frameGeometry()));
        window.hide();
    }
    EXPECT_TRUE(Settings()->allKeys().isEmpty()) << Settings()->allKeys().join(' ').toStdString();
}

TEST_F(PlacedWindowsTest, AWindowTheUserMovedAndResizedOpensThereNextTime) {
    {
        PlacedWindows placed(main, Settings());
        placed.Show(window, PlacedWindows::Activation::Leave);
        window.move(30, 280);    // as the user drags it
        window.resize(300, 200); // and pulls its corner
        window.hide();
        placed.Show(window, PlacedWindows::Activation::Leave);
        EXPECT_EQ(window.pos(), QPoint(30, 280)) << "in the same run";
        EXPECT_EQ(window.size(), QSize(300, 200));
    }
    // The next start: the place was written as the window was hidden.
    window.hide();
    QWidget again;
    again.setObjectName(QStringLiteral("SomeWindow"));
    PlacedWindows placed(main, Settings());
    placed.Show(again, PlacedWindows::Activation::Leave);
    EXPECT_EQ(again.pos(), QPoint(30, 280));
    EXPECT_EQ(again.size(), QSize(300, 200));
}

TEST_F(PlacedWindowsTest, AWindowStillShownAtTheEndIsRememberedToo) {
    {
        PlacedWindows placed(main, Settings());
        placed.Show(window, PlacedWindows::Activation::Leave);
        window.move(40, 250);
    }
    const std::unique_ptr<QSettings> settings = Settings();
    EXPECT_EQ(settings->value(QStringLiteral("SomeWindow/position")).toPoint(), QPoint(40, 250));
}

// Left on a larger screen, or on a second screen that is gone.
TEST_F(PlacedWindowsTest, APlaceOffTheScreenNowIsBroughtOntoIt) {
    struct Row {
        const char* name;
        QPoint at;
        QSize size;
    };
    const Row rows[] = {
        {"beyond the right and bottom edges", {1700, 900}, {400, 300}},
        {"on a screen left of this one", {-1200, 100}, {400, 300}},
        {"larger than this screen", {0, 0}, {1600, 1000}},
    };
    for (const Row& row : rows) {
        {
            const std::unique_ptr<QSettings> settings = Settings();
            settings->setValue(QStringLiteral("SomeWindow/position"), row.at);
            settings->setValue(QStringLiteral("SomeWindow/size"), row.size);
        }
        QWidget left;
        left.setObjectName(QStringLiteral("SomeWindow"));
        PlacedWindows placed(main, Settings());
        placed.Show(left, PlacedWindows::Activation::Leave);
        EXPECT_TRUE(Free().contains(left.frameGeometry()))
            << row.name << ": " << left.x() << ", " << left.y() << ", " << left.width() << " x "
            << left.height();
        left.hide();
    }
}

TEST_F(PlacedWindowsTest, ActivateGivesTheWindowTheFocusAndLeaveDoesNot) {
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    PlacedWindows placed(main, Settings());
    placed.Show(window, PlacedWindows::Activation::Leave);
    EXPECT_TRUE(main.isActiveWindow());
    window.hide();
    placed.Show(window, PlacedWindows::Activation::Activate);
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
}

} // namespace
