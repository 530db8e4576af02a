// Editing the main window's four values on the keypad, headless: double click on a value label,
// keys on the keypad run modally, and what the window, the image and the label do afterwards.
#include "tests/ui/support/ui_test_support.h"

#include "ui/controls.h"
#include "ui/keypad_dialog.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <functional>

namespace orvanta::test {
namespace {

class ValueEditingTest : public UiTest
{
protected:
    // Double-clicks `label`; `user` acts on the keypad it opens and must end the request.
    void Edit(ValueLabel* label, const std::function<void(TTenkey&)>& user)
    {
        bool opened = false;
        WhenModal<TTenkey>([&](TTenkey* pad) {
            opened = true;
            user(*pad);
            if (pad->isVisible()) {
                ADD_FAILURE() << "the keypad is still open";
                pad->reject();
            }
        });
        QTest::mouseDClick(label, Qt::LeftButton);
        EXPECT_TRUE(opened);
    }
    // Types `keys` (digits, '.' and '-') on the physical keyboard and presses Enter.
    static void TypeAndEnter(TTenkey& pad, const char* keys)
    {
        for (const char* k = keys; *k; ++k) {
            const Qt::Key key = *k == '.' ? Qt::Key_Period
                : *k == '-'               ? Qt::Key_Minus
                                          : static_cast<Qt::Key>(Qt::Key_0 + (*k - '0'));
            QTest::keyClick(&pad, key);
        }
        QTest::keyClick(&pad, Qt::Key_Return);
    }
    // Types `keys` on the physical keyboard and confirms.
    void Confirm(ValueLabel* label, const char* keys)
    {
        Edit(label, [&](TTenkey& pad) { TypeAndEnter(pad, keys); });
    }

    // Commits the mono preset without rendering it: a later render shows it, a missing one not.
    void CommitMonoUnseen()
    {
        ApplyColorPreset(GradationSet->Committed, ColorPreset::Mono);
        mono = GradationSet->Committed;
    }
    std::vector<TColor> Rendered(
        const ColorSet& set, int width, int height, float cycle = 1.0f, float offset = 0.0f) const
    {
        return EngineRaster(set, width, height, Vertical, cycle, false, offset);
    }

    StartedProgram program { folder.path() };
    ModalWatchdog watchdog;
    ColorSet mono {};
};

// Each value label opens the keypad on the request designed for its value: the keypad shows the
// designed range and digits, offers the decimal point only for a real value and the minus only
// where the range goes below zero, refuses a value just outside the range on either side, and
// gives back a value inside it in the form of its kind. The designed numbers are written out here.
TEST_F(ValueEditingTest, EachLabelOpensTheKeypadOnItsDesignedRequest)
{
    const QString outOfRange = QStringLiteral("設定値が範囲外です。");
    const struct
    {
        const char* label;
        int tag;
        const char* min;
        const char* max;
        const char* digits;
        bool real; // the decimal point is offered
        bool negative; // the minus is offered
        const char* below; // just under the range
        const char* above; // just over it
        const char* inside;
        const char* result; // the label's text after `inside` was confirmed
    } requests[] = {
        { "Lbl_Width", 0, "10", "1000", "4", false, false, "9", "1001", "0300", "300" },
        { "Lbl_Height", 1, "10", "1000", "4", false, false, "9", "1001", "0150", "150" },
        { "Lbl_Cycle", 2, "0.1", "100.0", "5", true, false, "0.09", "100.1", "2", "2.0" },
        { "Lbl_Offset", 3, "-0.50", "0.50", "5", true, true, "-.51", ".51", "-.25", "-0.25" },
    };
    for (const auto& r : requests) {
        ValueLabel* label = Control<ValueLabel>(*Form1, r.label);
        SCOPED_TRACE(label->objectName().toStdString());
        EXPECT_EQ(label->Tag, r.tag);
        services().messages.clear();
        Edit(label, [&](TTenkey& pad) {
            EXPECT_EQ(Control<QLabel>(pad, "Lbl_Min")->text(), QString::fromLatin1(r.min));
            EXPECT_EQ(Control<QLabel>(pad, "Lbl_Max")->text(), QString::fromLatin1(r.max));
            EXPECT_EQ(Control<QLabel>(pad, "Lbl_Digit")->text(), QString::fromLatin1(r.digits));
            // A number: the numeric pad without the keyboard and without the keys A to F.
            EXPECT_FALSE(Control<QGroupBox>(pad, "Grp_KeyBoard")->isVisible());
            EXPECT_FALSE(Control<QPushButton>(pad, "Btn_A")->isVisible());
            EXPECT_TRUE(Control<QPushButton>(pad, "Btn_0")->isEnabled());
            EXPECT_EQ(Control<QPushButton>(pad, "Btn_Dot")->isEnabled(), r.real);
            EXPECT_EQ(Control<QPushButton>(pad, "Btn_Minus")->isEnabled(), r.negative);
            // The keypad opens on the value shown.
            EXPECT_EQ(Control<QLineEdit>(pad, "MaskEdit1")->text(), label->text());
            for (const char* outside : { r.below, r.above }) {
                TypeAndEnter(pad, outside);
                EXPECT_TRUE(pad.isVisible()) << outside;
            }
            TypeAndEnter(pad, r.inside);
        });
        EXPECT_EQ(services().messages, QStringList({ outOfRange, outOfRange }));
        EXPECT_EQ(label->text(), QString::fromLatin1(r.result));
    }
    // The table the labels' Tags index: the four requests above, then 46 unused entries.
    ASSERT_EQ(Form1->EntryTable.size(), 50u);
    for (std::size_t i = 4; i < 50; ++i) {
        const TENKEY& entry = Form1->EntryTable[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(entry.Kind, 0);
        EXPECT_EQ(entry.MinValue, 0.0);
        EXPECT_EQ(entry.MaxValue, 100.0);
        EXPECT_EQ(entry.Digits, 3);
        EXPECT_EQ(entry.Decimals, 0);
        EXPECT_EQ(entry.Text, "0");
    }
}

TEST_F(ValueEditingTest, CancelChangesNothingAndRendersNothing)
{
    const std::vector<TColor> before = Shown();
    const QSize windowSize = Form1->size();
    CommitMonoUnseen();
    for (ValueLabel* label :
        { Control<ValueLabel>(*Form1, "Lbl_Width"), Control<ValueLabel>(*Form1, "Lbl_Height"),
            Control<ValueLabel>(*Form1, "Lbl_Cycle"), Control<ValueLabel>(*Form1, "Lbl_Offset") }) {
        SCOPED_TRACE(label->objectName().toStdString());
        const QString text = label->text();
        Edit(label, [](TTenkey& pad) {
            QTest::keyClick(&pad, Qt::Key_5);
            QTest::mouseClick(Control<QPushButton>(pad, "Btn_Cancel"), Qt::LeftButton);
        });
        EXPECT_EQ(label->text(), text);
        EXPECT_EQ(Form1->size(), windowSize);
        EXPECT_EQ(Control<ImageControl>(*Form1, "Img_ColorBar")->size(), QSize(200, 100));
        EXPECT_TRUE(
            SameRaster(Shown(), before, Control<ImageControl>(*Form1, "Img_ColorBar")->width()));
    }
    EXPECT_TRUE(services().messages.isEmpty());
    EXPECT_FALSE(watchdog.fired());
}

TEST_F(ValueEditingTest, ConfirmedSizesResizeWindowAndImageThenRender)
{
    CommitMonoUnseen();
    const QPoint topLeft = Form1->pos();
    const struct
    {
        const char* name;
        const char* label;
        const char* keys;
        QString text;
        QSize image;
        QSize window; // client area
    } steps[] = {
        { "unchanged width", "Lbl_Width", "", "200", { 200, 100 }, { 204, 214 } },
        { "width 10: held at the minimum", "Lbl_Width", "10", "10", { 10, 100 }, { 204, 214 } },
        { "height 10", "Lbl_Height", "10", "10", { 10, 10 }, { 204, 124 } },
        { "width 1000", "Lbl_Width", "1000", "1000", { 1000, 10 }, { 1004, 124 } },
        { "height 1000", "Lbl_Height", "1000", "1000", { 1000, 1000 }, { 1004, 1114 } },
        { "height with a leading zero", "Lbl_Height", "0300", "300", { 1000, 300 }, { 1004, 414 } },
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        Confirm(Control<ValueLabel>(*Form1, step.label), step.keys);
        EXPECT_EQ(Control<ValueLabel>(*Form1, step.label)->text(), step.text);
        EXPECT_EQ(Control<ImageControl>(*Form1, "Img_ColorBar")->geometry(),
            QRect(QPoint(2, 2), step.image));
        EXPECT_EQ(Form1->size(), step.window);
        EXPECT_EQ(Form1->minimumSize(), Form1->maximumSize());
        EXPECT_EQ(Form1->pos(), topLeft);
        EXPECT_TRUE(SameRaster(Shown(), Rendered(mono, step.image.width(), step.image.height()),
            Control<ImageControl>(*Form1, "Img_ColorBar")->width()));
    }
    EXPECT_TRUE(services().messages.isEmpty());
    EXPECT_TRUE(services().errors.isEmpty());
    EXPECT_FALSE(watchdog.fired());
}

TEST_F(ValueEditingTest, RepeatCountAndOffsetRenderAtTheSameSize)
{
    CommitMonoUnseen();
    const QSize windowSize = Form1->size();
    Confirm(Control<ValueLabel>(*Form1, "Lbl_Cycle"), "2.25");
    EXPECT_EQ(Control<ValueLabel>(*Form1, "Lbl_Cycle")->text(), "2.3");
    EXPECT_TRUE(SameRaster(Shown(), Rendered(mono, 200, 100, 2.3f),
        Control<ImageControl>(*Form1, "Img_ColorBar")->width()));
    Confirm(Control<ValueLabel>(*Form1, "Lbl_Offset"), "-.25");
    EXPECT_EQ(Control<ValueLabel>(*Form1, "Lbl_Offset")->text(), "-0.25");
    EXPECT_TRUE(SameRaster(Shown(), Rendered(mono, 200, 100, 2.3f, -0.25f),
        Control<ImageControl>(*Form1, "Img_ColorBar")->width()));
    EXPECT_EQ(Form1->size(), windowSize);
    EXPECT_EQ(Control<ImageControl>(*Form1, "Img_ColorBar")->size(), QSize(200, 100));
    EXPECT_FALSE(watchdog.fired());
}

TEST_F(ValueEditingTest, KeypadOpensOnWhatTheLabelShows)
{
    Confirm(Control<ValueLabel>(*Form1, "Lbl_Width"), "300");
    EXPECT_EQ(Control<ValueLabel>(*Form1, "Lbl_Width")->text(), "300");
    for (int request = 0; request < 2; ++request) {
        Edit(Control<ValueLabel>(*Form1, "Lbl_Width"), [](TTenkey& pad) {
            EXPECT_EQ(Control<QLineEdit>(pad, "MaskEdit1")->text(), "300");
            QTest::keyClick(&pad, Qt::Key_7);
            QTest::mouseClick(Control<QPushButton>(pad, "Btn_Cancel"), Qt::LeftButton);
        });
    }
    // The confirmed text lives in the label only; the table's entry follows it at each edit.
    EXPECT_EQ(Form1->EntryTable[0].Text, "300");
    EXPECT_EQ(Form1->EntryTable[0].MaxValue, 1000.0);
    EXPECT_FALSE(watchdog.fired());
}

} // namespace
} // namespace orvanta::test
