#include "FormFixture.h"
#include "SimulatedRig.h"

namespace {

using ValueDisplay = FormTest;

ShownCycle Shown() {
    ShownCycle v;
    v.Groups.AzLB() = 2;
    v.Groups.AzMB() = 992;
    v.Groups.AzHB() = 16384;
    v.Groups.ElLB() = 31;
    v.Groups.ElHB() = 32;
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

TEST_F(ValueDisplay, AShownCycleIsPassedOnWithItsCopy) {
    std::vector<ShownCycle> passedOn;
    QString angleWhenPassedOn;
    QObject::connect(form.get(), &TForm1::ValuesShown, [&](const ShownCycle& v) {
        passedOn.push_back(v);
        angleWhenPassedOn = form->Label3->text();
    });
    form->WerteAnzeigen(Shown());
    ASSERT_EQ(passedOn.size(), 1u);
    EXPECT_EQ(passedOn[0].AzBin, 28859);
    EXPECT_EQ(passedOn[0].ElDegStr, " 5.0");
    EXPECT_EQ(angleWhenPassedOn, "1000." + QString(QChar(0x00B0))); // after the display
}

TEST_F(ValueDisplay, OutsideGrayModeTheGrayLabelsShowNoNumber) {
    ShownCycle v = Shown();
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

// End to end: the simulated rig's lines through the port, the scan worker, its hand-over and
// the display. Each row puts one axis in Gray and the other in BCD, and every number shown
// differs from every other, so a label fed from the wrong field or axis shows a wrong number.
// The indicators show "0" for a line the rig pulls low (a 1 in its output word) and "1" for
// one it leaves high.
TEST(ValueDisplayFromTheRig, EveryLabelAndIndicatorShowsItsOwnValue) {
    const QString deg(QChar(0x00B0));
    struct Row {
        const char* what;
        bool azBcd, elBcd;
        int az, el;
        std::vector<std::pair<const char*, QString>> labels;
        const char* azIndicators; // L0 ... L14
        const char* elIndicators; // L50 ... L59
    };
    const Row rows[] = {
        // Azimuth 12345 in Gray: word 10277 = 5 + 32 + 10240 (bits 0, 2, 5, 11, 13).
        // Elevation 394 in BCD: word 3|9|4 = 916 = 20 + 896 (bits 2, 4, 7, 8, 9).
        {"azimuth Gray, elevation BCD",
         false,
         true,
         12345,
         394,
         {{"LabelIc1", "Az-LB=5"},
          {"LabelIc2", "Az-MB=32"},
          {"LabelIc3", "Az-HB=10240"},
          {"LabelIc4", "El-LB=20"},
          {"LabelIc5", "El-HB=896"},
          {"LabelGrayAz", "AzGray=10277"},
          {"LabelGrayEl", "ElGray= "},
          {"LabelBinAz", "AzBin=12345"},
          {"LabelBinEl", "ElBin=394"},
          {"Label3", "12345" + deg},
          {"Label4", "394.0" + deg}},
         "010110111110101",
         "1101011000"},
        // Azimuth 7531 in BCD: word 7|5|3|1 = 30001 = 17 + 288 + 29696 (bits 0, 4, 5, 8, 10,
        // 12, 13, 14). Elevation 90 in Gray: word 119 = 23 + 96 (bits 0, 1, 2, 4, 5, 6).
        {"azimuth BCD, elevation Gray",
         true,
         false,
         7531,
         90,
         {{"LabelIc1", "Az-LB=17"},
          {"LabelIc2", "Az-MB=288"},
          {"LabelIc3", "Az-HB=29696"},
          {"LabelIc4", "El-LB=23"},
          {"LabelIc5", "El-HB=96"},
          {"LabelGrayAz", "AzGray= "},
          {"LabelGrayEl", "ElGray=119"},
          {"LabelBinAz", "AzBin=7531"},
          {"LabelBinEl", "ElBin=90"},
          {"Label3", "7531." + deg},
          {"Label4", "90.0" + deg}},
         "011100110101000",
         "0001000111"},
    };
    for (const Row& row : rows) {
        ResetLptUnit();
        ResetRecord(EncValues);
        SimulatedRig rig;
        const EncoderCode azCode = row.azBcd ? EncoderCode::Bcd : EncoderCode::Gray;
        const EncoderCode elCode = row.elBcd ? EncoderCode::Bcd : EncoderCode::Gray;
        rig.SetAzimuthCode(azCode);
        rig.SetElevationCode(elCode);
        // Encoders with as many steps as their code can carry, so every line can be used.
        rig.SetStepsPerTurn(RigAxis::Azimuth, MaxStepsPerTurn(RigAxis::Azimuth, azCode));
        rig.SetStepsPerTurn(RigAxis::Elevation, MaxStepsPerTurn(RigAxis::Elevation, elCode));
        rig.SetAzimuth(row.az);
        rig.SetElevation(row.el);
        // Waits of 5 ms leave the UI thread's poll time to take each group's lines into the pin
        // flags even while it is busy showing the previous group.
        ShortenedScanTime scanTime;
        TForm1 form(rig, scanTime.Timing([](unsigned) { RealMilliSleep(5); }));
        form.CheckBoxAzBin->setChecked(row.azBcd);
        form.CheckBoxElBin->setChecked(row.elBcd);
        form.show();
        form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));

        std::vector<std::pair<QLabel*, QString>> expected;
        for (const auto& [name, text] : row.labels) {
            expected.push_back({form.findChild<QLabel*>(name), text});
        }
        for (int bit = 0; bit < 15; ++bit) {
            expected.push_back({form.findChild<QLabel*>(QStringLiteral("L%1").arg(bit)),
                                QString(QChar::fromLatin1(row.azIndicators[bit]))});
        }
        for (int bit = 0; bit < 10; ++bit) {
            expected.push_back({form.findChild<QLabel*>(QStringLiteral("L5%1").arg(bit)),
                                QString(QChar::fromLatin1(row.elIndicators[bit]))});
        }
        RunEventLoopUntil([&] {
            return std::all_of(expected.begin(), expected.end(),
                               [](const auto& e) { return e.first->text() == e.second; });
        });
        for (const auto& [label, text] : expected) {
            EXPECT_EQ(label->text(), text) << row.what << ": " << label->objectName().toStdString();
        }
        form.close();
    }
}

// The indicators and the angles paint their own background, so that their changes do not
// repaint the group boxes behind them; the window must look exactly as with transparent labels.
TEST_F(ValueDisplay, LabelsPaintingTheirOwnBackgroundLookAsTransparentOnes) {
    form->WerteAnzeigen(Shown());
    for (int indicator : {0, 4, 5, 9, 14, 50, 54, 55, 59}) {
        form->SetIndicator(indicator, QStringLiteral("1"));
    }
    const QImage asBuilt = form->grab().toImage();
    for (QLabel* label : form->findChildren<QLabel*>()) {
        label->setAutoFillBackground(false);
    }
    const QImage transparent = form->grab().toImage();
    ASSERT_EQ(asBuilt.size(), transparent.size());
    EXPECT_TRUE(asBuilt == transparent);
}

} // namespace
