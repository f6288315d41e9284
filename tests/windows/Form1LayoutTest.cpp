#include "FormFixture.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

namespace {

QString TextOf(QWidget* w) {
    if (auto* label = qobject_cast<QLabel*>(w)) {
        return label->text();
    }
    if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        return edit->text();
    }
    if (auto* button = qobject_cast<QAbstractButton*>(w)) {
        return button->text();
    }
    if (auto* box = qobject_cast<QGroupBox*>(w)) {
        return box->title();
    }
    return {};
}

using Layout = FormTest;

TEST_F(Layout, WindowCaptionPlaceAndClientSize) {
    EXPECT_EQ(form->windowTitle(),
              " Talvenix-Abs  Test    (Az ...15 Bit - El ...10 Bit Resolution)");
    EXPECT_EQ(form->size(), QSize(438, 228));
    EXPECT_EQ(form->pos(), QPoint(402, 193));
    const auto flags = form->windowFlags();
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_TRUE(flags & Qt::WindowSystemMenuHint);
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(form->windowIcon().isNull());
}

TEST_F(Layout, ControlsHaveTheirNamesParentsPlacesSizesAndTexts) {
    const QString deg(QChar(0x00B0));
    struct Row {
        const char* name;
        const char* parent;
        QRect geometry;
        QString text;
    };
    const Row rows[] = {
        {"LabelIc3", "Form1", {184, 176, 49, 13}, "IC3ByteAz"},
        {"LabelIc1", "Form1", {16, 176, 49, 13}, "IC1ByteAz"},
        {"LabelIc5", "Form1", {376, 176, 46, 13}, "IC5ByteEl"},
        {"LabelIc4", "Form1", {264, 176, 46, 13}, "IC4ByteEl"},
        {"LabelGrayAz", "Form1", {16, 192, 34, 13}, "GrayAz"},
        {"LabelGrayEl", "Form1", {264, 192, 31, 13}, "GrayEl"},
        {"LabelBinAz", "Form1", {16, 208, 27, 13}, "BinAz"},
        {"LabelBinEl", "Form1", {264, 208, 24, 13}, "BinEl"},
        {"LabelIc2", "Form1", {104, 176, 49, 13}, "IC2ByteAz"},
        {"Label5", "Form1", {8, 82, 90, 13}, "Az-Puls per 360" + deg + " = "},
        {"Label6", "Form1", {160, 82, 69, 13}, "ExcessWert = "},
        {"Label7", "Form1", {8, 106, 87, 13}, "El-Puls per 360" + deg + " = "},
        {"Label8", "Form1", {160, 106, 69, 13}, "ExcessWert = "},
        {"GroupBox1", "Form1", {8, 8, 424, 41}, "Antenna Data"},
        {"Label1", "GroupBox1", {16, 16, 37, 20}, "Az ="},
        {"Label2", "GroupBox1", {239, 16, 32, 20}, "El ="},
        {"Label3", "GroupBox1", {64, 16, 112, 20}, deg},
        {"Label4", "GroupBox1", {279, 16, 112, 20}, deg},
        {"Edit1", "Form1", {104, 80, 41, 21}, "360"},
        {"Edit2", "Form1", {104, 104, 41, 21}, "360"},
        {"CheckBoxAzBin", "Form1", {312, 80, 49, 17}, "Bin"},
        {"CheckBoxElBin", "Form1", {312, 104, 49, 17}, "Bin"},
        {"Edit3", "Form1", {232, 80, 33, 21}, "0"},
        {"Edit4", "Form1", {232, 104, 33, 21}, "0"},
        {"GroupBox2", "Form1", {8, 128, 249, 41}, "AZ-Encoder"},
        {"GroupBox3", "Form1", {264, 128, 169, 41}, "El-Encoder"},
        {"GroupBox4", "Form1", {0, 57, 441, 8}, ""},
        {"CheckBoxAzGray", "Form1", {384, 80, 41, 17}, "Gray"},
        {"CheckBoxElGray", "Form1", {384, 104, 41, 17}, "Gray"},
        {"Label10", "GroupBox2", {83, 16, 7, 13}, "|"},
        {"Label11", "GroupBox2", {163, 16, 7, 13}, "|"},
        {"Label9", "GroupBox3", {83, 16, 2, 13}, "|"},
    };
    for (const Row& row : rows) {
        auto* w = form->findChild<QWidget*>(row.name);
        ASSERT_NE(w, nullptr) << row.name;
        EXPECT_EQ(w->parentWidget()->objectName(), row.parent) << row.name;
        EXPECT_EQ(w->geometry(), row.geometry) << row.name;
        EXPECT_EQ(TextOf(w), row.text) << row.name;
    }
}

TEST_F(Layout, BitIndicatorsSitBitZeroLeftWithPowerHints) {
    for (int bit = 0; bit < 15; ++bit) {
        auto* l = form->findChild<QLabel*>(QStringLiteral("L%1").arg(bit));
        ASSERT_NE(l, nullptr) << bit;
        EXPECT_EQ(l->parentWidget(), form->GroupBox2);
        EXPECT_EQ(l->geometry(), QRect(8 + 16 * bit, 16, 8, 13)) << bit;
        EXPECT_EQ(l->text(), "0");
        EXPECT_EQ(l->toolTip(), QStringLiteral("2^%1").arg(bit));
        EXPECT_TRUE(l->font().bold());
    }
    for (int bit = 0; bit < 10; ++bit) {
        auto* l = form->findChild<QLabel*>(QStringLiteral("L5%1").arg(bit));
        ASSERT_NE(l, nullptr) << bit;
        EXPECT_EQ(l->parentWidget(), form->GroupBox3);
        EXPECT_EQ(l->geometry(), QRect(8 + 16 * bit, 16, 8, 13)) << bit;
        EXPECT_EQ(l->toolTip(), QStringLiteral("2^%1").arg(bit));
    }
    EXPECT_EQ(form->L14->objectName(), "L14");
    EXPECT_EQ(form->L59->objectName(), "L59");
}

TEST_F(Layout, AngleRowIsBoldTwelvePointWithRightAlignedAngles) {
    for (QLabel* l : {form->Label1, form->Label2, form->Label3, form->Label4}) {
        EXPECT_TRUE(l->font().bold()) << l->objectName().toStdString();
        EXPECT_EQ(l->font().pixelSize(), 16);
    }
    for (QLabel* l : {form->Label2, form->Label3, form->Label4}) {
        EXPECT_TRUE(l->alignment() & Qt::AlignRight) << l->objectName().toStdString();
    }
    EXPECT_FALSE(form->Label1->alignment() & Qt::AlignRight);
}

TEST_F(Layout, TabOrderRunsThroughFieldsAndBoxesOnly) {
    std::vector<std::string> order;
    QWidget* w = form->Edit1;
    do {
        if (w->focusPolicy() & Qt::TabFocus) {
            order.push_back(w->objectName().toStdString());
        }
        w = w->nextInFocusChain();
    } while (w != form->Edit1);
    const std::vector<std::string> expected = {"Edit1",          "Edit2",         "CheckBoxAzBin",
                                               "CheckBoxElBin",  "Edit3",         "Edit4",
                                               "CheckBoxAzGray", "CheckBoxElGray"};
    EXPECT_EQ(order, expected);
}

TEST_F(Layout, FirstShownWithTheFocusOnEditOne) {
    ShowActive();
    EXPECT_EQ(QApplication::focusWidget(), form->Edit1);
}

TEST_F(Layout, WideningMovesTheElevationSideWithTheRightEdge) {
    ShowActive();
    form->resize(538, 228);
    struct Row {
        QWidget* control;
        QRect geometry;
    };
    const Row rows[] = {
        {form->GroupBox1, {8, 8, 524, 41}},        {form->Label2, {339, 16, 32, 20}},
        {form->Label4, {379, 16, 112, 20}},        {form->Label1, {16, 16, 37, 20}},
        {form->Label3, {64, 16, 112, 20}},         {form->GroupBox3, {364, 128, 169, 41}},
        {form->GroupBox4, {0, 57, 541, 8}},        {form->LabelIc4, {364, 176, 46, 13}},
        {form->LabelIc5, {476, 176, 46, 13}},      {form->LabelGrayEl, {364, 192, 31, 13}},
        {form->LabelBinEl, {364, 208, 24, 13}},    {form->GroupBox2, {8, 128, 249, 41}},
        {form->LabelIc1, {16, 176, 49, 13}},       {form->Edit1, {104, 80, 41, 21}},
        {form->CheckBoxAzGray, {384, 80, 41, 17}}, {form->L50, {8, 16, 8, 13}},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(row.control->geometry(), row.geometry) << row.control->objectName().toStdString();
    }
    form->resize(438, 228);
    EXPECT_EQ(form->GroupBox3->geometry(), QRect(264, 128, 169, 41));
}

} // namespace
