/*
 * Puts real key, mouse, clipboard and focus events through the window's number fields and code
 * boxes, then checks the settings in EncValues and the flags in ModeFlags. A field's text reaches
 * its setting only when focus moves to another widget of the same window, so the tests set a text,
 * move the focus and then compare. Tests that rely on focus call ShowActive first. The box tests
 * click in a chain, each step starting from the state the previous one left, and one of them uses
 * a derived window that records the flags at each store.
 */
#include "Decode.h"
#include "FormFixture.h"

#include <QAction>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>

namespace {

using SettingFields = FormTest;

// Typing one key into each of the four fields, which hold "12" with the cursor at its end (or
// at its start, or all of it selected). The pulses fields (Edit1, Edit2) take digits and
// Backspace; the excess fields (Edit3, Edit4) digits only. Control characters such as Ctrl+V
// (paste) and Ctrl+X (cut) are characters too and are discarded; keys that are no characters
// (Delete, arrows) reach every field.
TEST_F(SettingFields, KeyFiltersPassOnlyTheirCharacters) {
    // Gives Ctrl+V something to insert: a paste that got through the filter would show "1299",
    // while with an empty clipboard it would go unnoticed.
    QGuiApplication::clipboard()->setText(QStringLiteral("99"));
    enum Place { AtEnd, AtStart, AllSelected };
    struct Case {
        const char* typed;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        Place place;
        const char* pulsesResult;
        const char* excessResult;
    };
    const Case cases[] = {
        {"0", Qt::Key_0, Qt::NoModifier, AtEnd, "120", "120"},
        {"5", Qt::Key_5, Qt::NoModifier, AtEnd, "125", "125"},
        {"9", Qt::Key_9, Qt::NoModifier, AtEnd, "129", "129"},
        {"Backspace", Qt::Key_Backspace, Qt::NoModifier, AtEnd, "1", "12"},
        {"+", Qt::Key_Plus, Qt::NoModifier, AtEnd, "12", "12"},
        {"-", Qt::Key_Minus, Qt::NoModifier, AtEnd, "12", "12"},
        {"space", Qt::Key_Space, Qt::NoModifier, AtEnd, "12", "12"},
        {"$", Qt::Key_Dollar, Qt::NoModifier, AtEnd, "12", "12"},
        {"a", Qt::Key_A, Qt::NoModifier, AtEnd, "12", "12"},
        {"Ctrl+V", Qt::Key_V, Qt::ControlModifier, AtEnd, "12", "12"},
        {"Ctrl+X", Qt::Key_X, Qt::ControlModifier, AllSelected, "12", "12"},
        {"Delete", Qt::Key_Delete, Qt::NoModifier, AtStart, "2", "2"},
        {"Right", Qt::Key_Right, Qt::NoModifier, AtStart, "12", "12"},
    };
    const struct {
        QLineEdit* field;
        bool pulses;
    } fields[] = {
        {form->Edit1, true}, {form->Edit2, true}, {form->Edit3, false}, {form->Edit4, false}};
    for (const auto& f : fields) {
        for (const Case& c : cases) {
            f.field->setText(QStringLiteral("12"));
            // Delete needs the cursor at the start, where it removes the "1" and leaves "2". At
            // the end it would change nothing, and a swallowed key would look the same as a
            // delivered one.
            f.field->setCursorPosition(c.place == AtStart ? 0 : 2);
            if (c.place == AllSelected) {
                f.field->selectAll();
            }
            QTest::keyClick(f.field, c.key, c.modifiers);
            EXPECT_EQ(f.field->text().toStdString(), f.pulses ? c.pulsesResult : c.excessResult)
                << f.field->objectName().toStdString() << " typed " << c.typed;
        }
    }
}

// An input method delivers a whole string without key presses, so it needs filtering of its own.
// From "4x-2\b" the x, the minus and the backspace are dropped one by one and "42" stays; the
// commit is not rejected as a whole.
TEST_F(SettingFields, InputMethodCommitsAreFilteredTheSameWay) {
    form->Edit3->setText(QString());
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("4x-2\b"));
    QCoreApplication::sendEvent(form->Edit3, &commit);
    EXPECT_EQ(form->Edit3->text(), "42");
}

TEST_F(SettingFields, TabStillMovesTheFocusAndLeavesTheField) {
    ShowActive();
    form->Edit1->setText(QStringLiteral("1024"));
    QTest::keyClick(form->Edit1, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), form->Edit2);
    // Tab has to do both: move the focus on and, by leaving Edit1, store its text.
    EXPECT_EQ(EncValues.AzPuls, 1024);
    QTest::keyClick(form->Edit2, Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), form->Edit1);
}

// The setting takes the number read from the text, cut to 16 bits: 65536 becomes 0, 65537 becomes
// 1 and -1 becomes 65535, with the text left as typed. Text that is not wholly a number still sets
// its valid leading part, but is then replaced, by nothing in a pulses field and by "0" in an
// excess field. So "7a" in Edit4 stores 7 and shows "0".
TEST_F(SettingFields, LeavingAFieldSetsItsSettingAndMendsInvalidText) {
    ShowActive();
    struct Case {
        QLineEdit* field;
        std::atomic<std::uint16_t>* setting;
        const char* typed;
        std::uint16_t value;
        const char* shown;
    };
    const Case cases[] = {
        {form->Edit1, &EncValues.AzPuls, "1024", 1024, "1024"},
        {form->Edit1, &EncValues.AzPuls, "", 0, ""},
        {form->Edit1, &EncValues.AzPuls, "65536", 0, "65536"},
        {form->Edit1, &EncValues.AzPuls, "65537", 1, "65537"},
        {form->Edit2, &EncValues.ElPuls, "12x", 12, ""},
        {form->Edit2, &EncValues.ElPuls, "-1", 65535, "-1"},
        {form->Edit3, &EncValues.AzExcess, "", 0, "0"},
        {form->Edit3, &EncValues.AzExcess, "76", 76, "76"},
        {form->Edit4, &EncValues.ElExcess, "7a", 7, "0"},
        {form->Edit4, &EncValues.ElExcess, "$10", 16, "$10"},
    };
    for (const Case& c : cases) {
        FocusOn(c.field);
        // Read only once the focus is in the field, since getting there leaves another field,
        // which may store a setting of its own.
        const auto before = c.setting->load();
        c.field->setText(QString::fromLatin1(c.typed));
        // Lets queued reactions to the new text run first, so that the next check would catch a
        // setting changed by them.
        QCoreApplication::processEvents();
        EXPECT_EQ(c.setting->load(), before); // typing alone changes nothing
        // The target must differ from the field under test, or it would not be left: Edit1 hands
        // over to Edit2, the others to Edit1.
        FocusOn(c.field == form->Edit1 ? form->Edit2 : form->Edit1);
        EXPECT_EQ(c.setting->load(), c.value) << "'" << c.typed << "'";
        EXPECT_EQ(c.field->text().toStdString(), c.shown) << "'" << c.typed << "'";
    }
}

TEST_F(SettingFields, FocusGoingToAnotherWindowDoesNotLeaveTheField) {
    ShowActive();
    FocusOn(form->Edit1);
    form->Edit1->setText(QStringLiteral("500"));

    QLineEdit other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    // Still the starting value: "500" waits in the field, as focus went to another window and not
    // to another field.
    EXPECT_EQ(EncValues.AzPuls, 360);

    // Back in the window straight onto another field: now Edit1 has been left.
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    FocusOn(form->Edit4);
    EXPECT_EQ(EncValues.AzPuls, 500);
}

// Pasting from the menu bypasses the key filter, so "12x" gets into a field that would refuse a
// typed x. The open menu takes the focus for a while, which must not count as leaving: ElPuls
// stays 360 until Edit3 is entered, then becomes 12 and the text is blanked.
TEST_F(SettingFields, ContextMenuPasteKeepsTheFieldAndIsJudgedOnExit) {
    ShowActive();
    FocusOn(form->Edit2);
    QGuiApplication::clipboard()->setText(QStringLiteral("12x"));
    form->Edit2->selectAll();
    QMenu* menu = form->Edit2->createStandardContextMenu();
    menu->popup(form->Edit2->mapToGlobal(QPoint(5, 5)));
    QCoreApplication::processEvents();
    QAction* paste = nullptr;
    for (QAction* action : menu->actions()) {
        // The menu text carries a mnemonic "&" and may end in the shortcut, so the mark is removed
        // and only the beginning compared.
        if (action->text().remove('&').startsWith(QStringLiteral("Paste"))) {
            paste = action;
        }
    }
    ASSERT_NE(paste, nullptr);
    paste->trigger();
    menu->close();
    // createStandardContextMenu hands the menu over to its caller, who has to delete it.
    delete menu;
    QCoreApplication::processEvents();
    EXPECT_EQ(form->Edit2->text(), "12x");
    EXPECT_EQ(EncValues.ElPuls, 360);

    FocusOn(form->Edit3);
    EXPECT_EQ(EncValues.ElPuls, 12);
    EXPECT_EQ(form->Edit2->text(), "");
}

TEST_F(SettingFields, CodeBoxesAreExclusivePerAxisAndMirroredForTheWorker) {
    // Clicked near their right edge: the whole area of a box toggles it.
    const auto click = [](QWidget* box) {
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() - 2, box->height() / 2));
    };
    // The four flags are the state expected after the click, not the change it makes, so the order
    // of the steps matters.
    struct Step {
        TCheckBox* clicked;
        bool azGray, azBin, elGray, elBin;
    };
    const Step steps[] = {
        {form->CheckBoxAzBin, false, true, true, false},
        {form->CheckBoxElBin, false, true, false, true},
        {form->CheckBoxAzGray, true, false, false, true},
        {form->CheckBoxAzGray, false, false, false, true}, // unticked: neither code
        {form->CheckBoxElGray, false, false, true, false},
    };
    // Both axes start in Gray. The parentheses around CodeModes keep the macro from splitting its
    // arguments at the commas inside the braces.
    EXPECT_EQ(ModeFlags.Load(), (CodeModes{true, false, true, false}));
    for (const Step& s : steps) {
        click(s.clicked);
        const auto name = s.clicked->objectName().toStdString();
        EXPECT_EQ(form->CheckBoxAzGray->isChecked(), s.azGray) << name;
        EXPECT_EQ(form->CheckBoxAzBin->isChecked(), s.azBin) << name;
        EXPECT_EQ(form->CheckBoxElGray->isChecked(), s.elGray) << name;
        EXPECT_EQ(form->CheckBoxElBin->isChecked(), s.elBin) << name;
        EXPECT_EQ(ModeFlags.Load(), (CodeModes{s.azGray, s.azBin, s.elGray, s.elBin})) << name;
    }
}

// A window that records, at every store of the mirrored code flags, what a cycle reading them
// at that instant would get. The store is where a torn value would come from: the switch of one
// box unticks its partner, whose own handler runs in the middle of the switch.
class FlagWatchingForm : public TForm1 {
public:
    using TForm1::TForm1;
    std::vector<CodeModes> seen;

protected:
    void StoreModeFlags(const CodeModes& modes) override {
        // Store first, then read ModeFlags back, so that the list holds what was really published
        // and not just the argument passed in.
        TForm1::StoreModeFlags(modes);
        seen.push_back(ModeFlags.Load());
    }
};

std::string Describe(const CodeModes& m) {
    return std::string("AzGray=") + (m.AzGray ? "1" : "0") + " AzBin=" + (m.AzBin ? "1" : "0") +
           " ElGray=" + (m.ElGray ? "1" : "0") + " ElBin=" + (m.ElBin ? "1" : "0");
}

TEST(CodeFlagSwitch, EveryValueACycleCanSeeIsWholeAndNeverBothCodesOfAnAxis) {
    // The settings and flags outlive a single test, and without the fixture this test has to reset
    // them itself before it builds its window.
    ResetLptUnit();
    ResetRecord(EncValues);
    // Declared before the window that refers to it, so it is destroyed after it.
    RecordingPort port;
    FlagWatchingForm form(port);
    struct Step {
        const char* what;
        TCheckBox* clicked;
        CodeModes after;
    };
    const Step steps[] = {
        {"azimuth Gray to Bin", form.CheckBoxAzBin, {false, true, true, false}},
        {"azimuth Bin to Gray", form.CheckBoxAzGray, {true, false, true, false}},
        {"elevation Gray to Bin", form.CheckBoxElBin, {true, false, false, true}},
        {"elevation Bin to Gray", form.CheckBoxElGray, {true, false, true, false}},
        {"azimuth Gray to neither", form.CheckBoxAzGray, {false, false, true, false}},
        {"azimuth neither to Bin", form.CheckBoxAzBin, {false, true, true, false}},
        {"elevation Gray to neither", form.CheckBoxElGray, {false, true, false, false}},
        {"elevation neither to Bin", form.CheckBoxElBin, {false, true, false, true}},
        {"elevation Bin to Gray, azimuth in Bin", form.CheckBoxElGray, {false, true, true, false}},
        {"azimuth Bin to Gray, elevation in Gray", form.CheckBoxAzGray, {true, false, true, false}},
    };
    for (const Step& s : steps) {
        // In the first step the flags go from {1,0,1,0} to {0,1,1,0}. A store of {0,0,1,0}, with
        // Gray already off and Bin not yet on, or of {1,1,1,0} matches neither and fails.
        const CodeModes before = ModeFlags.Load();
        form.seen.clear();
        QTest::mouseClick(s.clicked, Qt::LeftButton);
        EXPECT_EQ(Describe(ModeFlags.Load()), Describe(s.after)) << s.what;
        // Without a recorded store the loop below would check nothing and still pass.
        ASSERT_FALSE(form.seen.empty()) << s.what;
        for (const CodeModes& m : form.seen) {
            // Whole: the flags of before the click or of after it, nothing in between.
            EXPECT_TRUE(m == before || m == s.after)
                << s.what << ": a cycle could see " << Describe(m);
            EXPECT_FALSE(m.AzGray && m.AzBin) << s.what << ": " << Describe(m);
            EXPECT_FALSE(m.ElGray && m.ElBin) << s.what << ": " << Describe(m);
        }
    }
}

TEST_F(SettingFields, BcdModeClearsTheExcessWhileTheFieldStillShowsIt) {
    ShowActive();
    FocusOn(form->Edit3);
    form->Edit3->setText(QStringLiteral("76"));
    // Moving to the box leaves Edit3, which stores the 76 that the mode change then has to clear.
    FocusOn(form->CheckBoxAzBin);
    ASSERT_EQ(EncValues.AzExcess, 76);

    form->CheckBoxAzBin->setChecked(true);
    // The excess need not be cleared by the time setChecked returns, so the event loop runs until
    // it is.
    ASSERT_TRUE(RunEventLoopUntil([] { return EncValues.AzExcess == 0; }, 5000));
    EXPECT_EQ(form->Edit3->text(), "76");

    // Back in Gray the setting stays 0 until the field is entered and left again.
    form->CheckBoxAzGray->setChecked(true);
    // Leaves time for a wrong restoring of the 76 to show up before the check.
    QTest::qWait(20);
    EXPECT_EQ(EncValues.AzExcess, 0);
    FocusOn(form->Edit3);
    FocusOn(form->Edit4);
    EXPECT_EQ(EncValues.AzExcess, 76);
}

} // namespace
