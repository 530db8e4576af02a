// Editing the main window's four values on the keypad, headless: double click on a value label,
// keys on the keypad run modally, and what the window, the image and the label do afterwards.
#include "entry/value_entries.h"
#include "tests/ui/support/ui_test_support.h"

#include "ui/controls.h"
#include "ui/keypad_dialog.h"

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
    // Types `keys` on the physical keyboard ('\n' is Enter) and confirms.
    void Confirm(ValueLabel* label, const char* keys)
    {
        Edit(label, [&](TTenkey& pad) {
            for (const char* k = keys; *k; ++k) {
                const Qt::Key key = *k == '.' ? Qt::Key_Period
                    : *k == '-'               ? Qt::Key_Minus
                                              : static_cast<Qt::Key>(Qt::Key_0 + (*k - '0'));
                QTest::keyClick(&pad, key);
            }
            QTest::keyClick(&pad, Qt::Key_Return);
        });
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

TEST_F(ValueEditingTest, DescriptorTableServesTheFourLabels)
{
    auto equal = [](const TENKEY& a, const TENKEY& b) {
        return a.Kind == b.Kind && a.MinValue == b.MinValue && a.MaxValue == b.MaxValue
            && a.Digits == b.Digits && a.Decimals == b.Decimals && a.Text == b.Text;
    };
    ASSERT_EQ(Form1->EntryTable.size(), 50u);
    for (std::size_t i = 0; i < 50; ++i) {
        const TENKEY& expected =
            i < kMainWindowValueEntries.size() ? kMainWindowValueEntries[i] : kOtherValueEntry;
        EXPECT_TRUE(equal(Form1->EntryTable[i], expected)) << i;
    }
    // Each label opens the keypad on its own entry: the width label's Tag is 0, and so on.
    const ValueLabel* labels[] = { Form1->Lbl_Width, Form1->Lbl_Height, Form1->Lbl_Cycle,
        Form1->Lbl_Offset };
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_EQ(labels[i]->Tag, static_cast<int>(i));
}

TEST_F(ValueEditingTest, CancelChangesNothingAndRendersNothing)
{
    const std::vector<TColor> before = Shown();
    const QSize windowSize = Form1->size();
    CommitMonoUnseen();
    for (ValueLabel* label :
        { Form1->Lbl_Width, Form1->Lbl_Height, Form1->Lbl_Cycle, Form1->Lbl_Offset }) {
        SCOPED_TRACE(label->objectName().toStdString());
        const QString text = label->text();
        Edit(label, [](TTenkey& pad) {
            QTest::keyClick(&pad, Qt::Key_5);
            QTest::mouseClick(pad.Btn_Cancel, Qt::LeftButton);
        });
        EXPECT_EQ(label->text(), text);
        EXPECT_EQ(Form1->size(), windowSize);
        EXPECT_EQ(Form1->Img_ColorBar->size(), QSize(200, 100));
        EXPECT_TRUE(SameRaster(Shown(), before, Form1->Img_ColorBar->width()));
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
        ValueLabel* TForm1::*label;
        const char* keys;
        QString text;
        QSize image;
        QSize window; // client area
    } steps[] = {
        { "unchanged width", &TForm1::Lbl_Width, "", "200", { 200, 100 }, { 204, 214 } },
        { "width 10: held at the minimum", &TForm1::Lbl_Width, "10", "10", { 10, 100 },
            { 204, 214 } },
        { "height 10", &TForm1::Lbl_Height, "10", "10", { 10, 10 }, { 204, 124 } },
        { "width 1000", &TForm1::Lbl_Width, "1000", "1000", { 1000, 10 }, { 1004, 124 } },
        { "height 1000", &TForm1::Lbl_Height, "1000", "1000", { 1000, 1000 }, { 1004, 1114 } },
        { "height with a leading zero", &TForm1::Lbl_Height, "0300", "300", { 1000, 300 },
            { 1004, 414 } },
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        Confirm(Form1->*step.label, step.keys);
        EXPECT_EQ((Form1->*step.label)->text(), step.text);
        EXPECT_EQ(Form1->Img_ColorBar->geometry(), QRect(QPoint(2, 2), step.image));
        EXPECT_EQ(Form1->size(), step.window);
        EXPECT_EQ(Form1->minimumSize(), Form1->maximumSize());
        EXPECT_EQ(Form1->pos(), topLeft);
        EXPECT_TRUE(SameRaster(Shown(), Rendered(mono, step.image.width(), step.image.height()),
            Form1->Img_ColorBar->width()));
    }
    EXPECT_TRUE(services().messages.isEmpty());
    EXPECT_TRUE(services().errors.isEmpty());
    EXPECT_FALSE(watchdog.fired());
}

TEST_F(ValueEditingTest, RepeatCountAndOffsetRenderAtTheSameSize)
{
    CommitMonoUnseen();
    const QSize windowSize = Form1->size();
    Confirm(Form1->Lbl_Cycle, "2.25");
    EXPECT_EQ(Form1->Lbl_Cycle->text(), "2.3");
    EXPECT_TRUE(SameRaster(Shown(), Rendered(mono, 200, 100, 2.3f), Form1->Img_ColorBar->width()));
    Confirm(Form1->Lbl_Offset, "-.25");
    EXPECT_EQ(Form1->Lbl_Offset->text(), "-0.25");
    EXPECT_TRUE(
        SameRaster(Shown(), Rendered(mono, 200, 100, 2.3f, -0.25f), Form1->Img_ColorBar->width()));
    EXPECT_EQ(Form1->size(), windowSize);
    EXPECT_EQ(Form1->Img_ColorBar->size(), QSize(200, 100));
    EXPECT_FALSE(watchdog.fired());
}

TEST_F(ValueEditingTest, KeypadOpensOnWhatTheLabelShows)
{
    Confirm(Form1->Lbl_Width, "300");
    EXPECT_EQ(Form1->Lbl_Width->text(), "300");
    for (int request = 0; request < 2; ++request) {
        Edit(Form1->Lbl_Width, [](TTenkey& pad) {
            EXPECT_EQ(pad.MaskEdit1->text(), "300");
            QTest::keyClick(&pad, Qt::Key_7);
            QTest::mouseClick(pad.Btn_Cancel, Qt::LeftButton);
        });
    }
    // The confirmed text lives in the label only; the table's entry follows it at each edit.
    EXPECT_EQ(Form1->EntryTable[0].Text, "300");
    EXPECT_EQ(Form1->EntryTable[0].MaxValue, 1000.0);
    EXPECT_FALSE(watchdog.fired());
}

} // namespace
} // namespace orvanta::test
