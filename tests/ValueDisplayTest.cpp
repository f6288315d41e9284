#include "FormFixture.h"

namespace {

using ValueDisplay = FormTest;

TShownValues Shown() {
    TShownValues v;
    v.AzLB = 2;
    v.AzMB = 992;
    v.AzHB = 16384;
    v.ElLB = 31;
    v.ElHB = 32;
    v.AzGray = 17378;
    v.ElGray = 63;
    v.AzBin = 28859;
    v.ElBin = 42;
    v.AzDegStr = "1000.";
    v.ElDegStr = " 5.0";
    v.Modes.AzGray = true;
    v.Modes.ElGray = true;
    return v;
}

TEST_F(ValueDisplay, GrayCycleShowsEveryValue) {
    form->WerteAnzeigen(Shown());
    const QString deg(QChar(0x00B0));
    struct Row {
        QLabel* label;
        QString text;
    };
    const Row rows[] = {
        {form->LabelIc1, "Az-LB=2"},      {form->LabelIc2, "Az-MB=992"},
        {form->LabelIc3, "Az-HB=16384"},  {form->LabelIc4, "El-LB=31"},
        {form->LabelIc5, "El-HB=32"},     {form->LabelGrayAz, "AzGray=17378"},
        {form->LabelGrayEl, "ElGray=63"}, {form->LabelBinAz, "AzBin=28859"},
        {form->LabelBinEl, "ElBin=42"},   {form->Label3, "1000." + deg},
        {form->Label4, " 5.0" + deg},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(row.label->text(), row.text) << row.label->objectName().toStdString();
    }
}

TEST_F(ValueDisplay, OutsideGrayModeTheGrayLabelsShowNoNumber) {
    TShownValues v = Shown();
    v.Modes.AzGray = false;
    v.AzGray = 0;
    v.AzBin = 255;
    form->WerteAnzeigen(v);
    EXPECT_EQ(form->LabelGrayAz->text(), "AzGray= ");
    EXPECT_EQ(form->LabelBinAz->text(), "AzBin=255");
    EXPECT_EQ(form->LabelGrayEl->text(), "ElGray=63");
    v.Modes.ElGray = false;
    form->WerteAnzeigen(v);
    EXPECT_EQ(form->LabelGrayEl->text(), "ElGray= ");
}

TEST_F(ValueDisplay, ValueLabelsGrowWithTheirTextAngleLabelsKeepTheirSize) {
    const int narrow = form->LabelIc3->width();
    form->WerteAnzeigen(Shown());
    form->LabelIc3->SetCaption(QStringLiteral("Az-HB=16384 and a much longer text"));
    EXPECT_GT(form->LabelIc3->width(), narrow);
    EXPECT_EQ(form->LabelIc3->x(), 184);
    EXPECT_EQ(form->Label3->geometry(), QRect(64, 16, 112, 20));
    EXPECT_EQ(form->Label4->geometry(), QRect(279, 16, 112, 20));
}

TEST_F(ValueDisplay, IndicatorUpdatesReachTheNamedIndicator) {
    form->SetIndicator(14, QStringLiteral("1"));
    form->SetIndicator(50, QStringLiteral("1"));
    form->SetIndicator(59, QStringLiteral("1"));
    form->SetIndicator(15, QStringLiteral("1")); // no such indicator: ignored
    EXPECT_EQ(form->L14->text(), "1");
    EXPECT_EQ(form->L13->text(), "0");
    EXPECT_EQ(form->L50->text(), "1");
    EXPECT_EQ(form->L59->text(), "1");
    EXPECT_EQ(form->L0->geometry(), QRect(8, 16, 8, 13));
}

} // namespace
