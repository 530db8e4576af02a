// The texts of the three windows on a dark desktop palette, headless: every text, measured on the
// rendered window against the pixels behind it, reads at 4.5:1 or more; on the light palette the
// designed colors stay (blue values, black captions in the grid, black keypad values).
#include "tests/ui/support/ui_test_support.h"

#include "ui/controls.h"
#include "ui/keypad_dialog.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>

#include <array>
#include <functional>
#include <vector>

namespace orvanta::test {
namespace {

// A palette as qt6ct's color schemes write one: the colors of every role, in QPalette::ColorRole
// order, for the active (and inactive) group and for the disabled group.
QPalette SchemePalette(const std::array<QRgb, 21>& active, const std::array<QRgb, 21>& disabled)
{
    QPalette palette;
    for (int role = 0; role < 21; ++role) {
        const auto r = static_cast<QPalette::ColorRole>(role);
        palette.setColor(QPalette::Active, r, QColor::fromRgba(active[role]));
        palette.setColor(QPalette::Inactive, r, QColor::fromRgba(active[role]));
        palette.setColor(QPalette::Disabled, r, QColor::fromRgba(disabled[role]));
    }
    return palette;
}

// Two dark desktop palettes: qt6ct's "darker" scheme (/usr/share/qt6ct/colors/darker.conf), and
// one in the colors of a common dark theme, with its dim disabled texts.
struct NamedPalette
{
    const char* name;
    QPalette palette;
};
// (Made when asked: a palette needs the application object.)
std::vector<NamedPalette> DarkPalettes()
{
    return {
        { "qt6ct darker",
            SchemePalette({ 0xffffffff, 0xff424245, 0xff979797, 0xff5e5c5b, 0xff302f2e, 0xff4a4947,
                              0xffffffff, 0xffffffff, 0xffffffff, 0xff3d3d3d, 0xff222020,
                              0xffe7e4e0, 0xff12608a, 0xfff9f9f9, 0xff0986d3, 0xffa70b06,
                              0xff5c5b5a, 0xffffffff, 0xff3f3f36, 0xffffffff, 0x80ffffff },
                { 0xff808080, 0xff424245, 0xff979797, 0xff5e5c5b, 0xff302f2e, 0xff4a4947,
                    0xff808080, 0xffffffff, 0xff808080, 0xff3d3d3d, 0xff222020, 0xffe7e4e0,
                    0xff12608a, 0xff808080, 0xff0986d3, 0xffa70b06, 0xff5c5b5a, 0xffffffff,
                    0xff3f3f36, 0xffffffff, 0x80ffffff }) },
        { "dark theme",
            SchemePalette({ 0xffeff0f1, 0xff31363b, 0xff4a5055, 0xff3e4348, 0xff1e2124, 0xff282c30,
                              0xffeff0f1, 0xffffffff, 0xffeff0f1, 0xff232629, 0xff31363b,
                              0xff141618, 0xff3daee9, 0xffeff0f1, 0xff2980b9, 0xff7f8c8d,
                              0xff31363b, 0xff000000, 0xff31363b, 0xffeff0f1, 0xffa0a2a4 },
                { 0xff6e7175, 0xff2f3338, 0xff464b50, 0xff3b4045, 0xff1d2023, 0xff272b2f,
                    0xff65686a, 0xffffffff, 0xff727679, 0xff212427, 0xff2f3338, 0xff141618,
                    0xff31363b, 0xff6e7175, 0xff2a5070, 0xff4c5456, 0xff2f3338, 0xff000000,
                    0xff31363b, 0xffeff0f1, 0xff65686a }) },
    };
}

// The desktop's palette changes while the program runs. Qt hands the change to every window of
// a running application; a test runner's event loop is not running, so the test hands it on.
void ChangeDesktopPalette(const QPalette& palette)
{
    QApplication::setPalette(palette);
    for (QWidget* window : QApplication::topLevelWidgets()) {
        QEvent change(QEvent::ApplicationPaletteChange);
        QApplication::sendEvent(window, &change);
    }
}

// One text of a window: what it is, and how to take it away and put it back.
struct Text
{
    QString name;
    std::function<void()> blank;
    std::function<void()> restore;
};

// Every text `window` shows: labels, buttons and check boxes, group box titles, the shown item of
// drop-down lists, line edits, and the grid's header and label cells. Controls that are disabled
// are left out (their dimmed text is the desktop's choice), except line edits, which show what the
// user reads (the keypad's display takes no input and so is disabled).
std::vector<Text> TextsOf(QWidget* window)
{
    std::vector<Text> texts;
    const auto add = [&texts](QWidget* w, const QString& text, std::function<void(QString)> set) {
        if (text.isEmpty())
            return;
        texts.push_back({ w->objectName() + QStringLiteral(" \"") + text + '"',
            [set] { set(QString()); }, [set, text] { set(text); } });
    };
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(window) || (!w->isEnabled() && !qobject_cast<QLineEdit*>(w)))
            continue;
        if (auto* label = qobject_cast<QLabel*>(w)) {
            add(w, label->text(), [label](const QString& t) { label->setText(t); });
        } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            add(w, button->text(), [button](const QString& t) { button->setText(t); });
        } else if (auto* box = qobject_cast<QGroupBox*>(w)) {
            add(w, box->title(), [box](const QString& t) { box->setTitle(t); });
        } else if (auto* list = qobject_cast<QComboBox*>(w)) {
            const int i = list->currentIndex();
            add(w, list->currentText(), [list, i](const QString& t) { list->setItemText(i, t); });
        } else if (auto* line = qobject_cast<QLineEdit*>(w)) {
            add(w, line->text(), [line](const QString& t) { line->setText(t); });
        } else if (auto* grid = qobject_cast<QTableWidget*>(w)) {
            for (int c = 0; c < grid->columnCount(); ++c) {
                QTableWidgetItem* header = grid->horizontalHeaderItem(c);
                add(w, header->text(), [header](const QString& t) { header->setText(t); });
            }
            for (int r = 0; r < grid->rowCount(); ++r) {
                QTableWidgetItem* cell = grid->item(r, 0);
                if (grid->visualItemRect(cell).intersects(grid->viewport()->rect()))
                    add(w, cell->text(), [cell](const QString& t) { cell->setText(t); });
            }
        }
    }
    return texts;
}

// The contrast `text` is drawn with in `window`: the highest contrast of a pixel it covers
// against the same pixel without it (0 when it draws nothing).
double DrawnContrast(QWidget* window, const Text& text)
{
    const QImage with = window->grab().toImage();
    text.blank();
    const QImage without = window->grab().toImage();
    text.restore();
    double best = 0.0;
    for (int y = 0; y < with.height(); ++y) {
        for (int x = 0; x < with.width(); ++x) {
            const QRgb a = with.pixel(x, y);
            const QRgb b = without.pixel(x, y);
            if (a != b)
                best = std::max(best, ContrastRatio(QColor::fromRgb(a), QColor::fromRgb(b)));
        }
    }
    return best;
}

// Every text of `window` reads at kReadableContrast or more; returns how many were measured.
int ExpectReadable(QWidget* window)
{
    const std::vector<Text> texts = TextsOf(window);
    for (const Text& text : texts) {
        const double contrast = DrawnContrast(window, text);
        EXPECT_TRUE(ReachesReadableContrast(contrast))
            << window->objectName().toStdString() << ": " << text.name.toStdString() << " at "
            << contrast << ":1";
    }
    return static_cast<int>(texts.size());
}

class PaletteTest : public UiTest
{
protected:
    void TearDown() override
    {
        program.reset();
        QApplication::setPalette(QPalette()); // back to the platform's own
    }

    // Measures the main window, the color settings dialog and the keypad in each of its layouts.
    void ExpectEveryWindowReadable()
    {
        EXPECT_GT(ExpectReadable(Form1), 10);
        GradationSet->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(GradationSet));
        EXPECT_GT(ExpectReadable(GradationSet), 15);
        GradationSet->hide();
        for (const TENKEY& request : { TENKEY { 0, 10.0, 1000.0, 4, 0, "200" },
                 TENKEY { 1, -0.5, 0.5, 5, 2, "0.00" }, TENKEY { 2, 0.0, 0.0, 8, 0, "text" } }) {
            SCOPED_TRACE(request.Kind);
            WhenModal<TTenkey>([](TTenkey* pad) {
                EXPECT_GT(ExpectReadable(pad), 10);
                pad->reject();
            });
            Tenkey->EditValue(request);
        }
    }

    std::optional<StartedProgram> program;
    ModalWatchdog watchdog;
};

TEST_F(PaletteTest, OnADarkPaletteEveryTextReadsAtFourAndAHalfToOne)
{
    for (const NamedPalette& dark : DarkPalettes()) {
        // The desktop's palette from the start, and a palette changed while the program runs.
        for (const bool fromTheStart : { true, false }) {
            SCOPED_TRACE(std::string(dark.name) + (fromTheStart ? ", from the start" : ", later"));
            QApplication::setPalette(fromTheStart ? dark.palette : QPalette());
            program.emplace(folder.path());
            if (!fromTheStart)
                ChangeDesktopPalette(dark.palette);
            ExpectEveryWindowReadable();
            program.reset();
        }
    }
    EXPECT_FALSE(watchdog.fired());
}

TEST_F(PaletteTest, OnTheLightPaletteTheDesignedColorsStayAndComeBack)
{
    program.emplace(folder.path());
    const auto expectDesigned = [] {
        for (const ValueLabel* value :
            { Control<ValueLabel>(*Form1, "Lbl_Width"), Control<ValueLabel>(*Form1, "Lbl_Height"),
                Control<ValueLabel>(*Form1, "Lbl_Cycle"),
                Control<ValueLabel>(*Form1, "Lbl_Offset") })
            EXPECT_EQ(value->palette().color(QPalette::WindowText), QColor(Qt::blue));
        for (const QLabel* value : { Control<QLabel>(*Tenkey, "Lbl_Digit"),
                 Control<QLabel>(*Tenkey, "Lbl_Min"), Control<QLabel>(*Tenkey, "Lbl_Max") })
            EXPECT_EQ(value->palette().color(QPalette::WindowText), QColor(Qt::black));
        EXPECT_EQ(Control<QLineEdit>(*Tenkey, "MaskEdit1")
                      ->palette()
                      .color(QPalette::Disabled, QPalette::Text),
            QColor(0x6D, 0x6D, 0x6D));
        // The grid's captions are drawn black: inside the header's first cell, away from its
        // edges and the black grid lines, the darkest pixel is the caption's, black but for the
        // smoothing of its edges.
        const QImage grid = Control<ColorGrid>(*GradationSet, "Stg_ColorSet")->grab().toImage();
        const QRect inside(3, 3, TGradationSet::LabelColumnWidth - 6, TGradationSet::RowHeight - 5);
        int darkest = 255;
        for (int y = inside.top(); y <= inside.bottom(); ++y) {
            for (int x = inside.left(); x <= inside.right(); ++x) {
                const QRgb pixel = grid.pixel(x, y);
                darkest = std::min(darkest, std::max({ qRed(pixel), qGreen(pixel), qBlue(pixel) }));
            }
        }
        EXPECT_LE(darkest, 8);
    };
    expectDesigned();
    ExpectEveryWindowReadable();

    ChangeDesktopPalette(DarkPalettes().front().palette);
    EXPECT_NE(Control<ValueLabel>(*Form1, "Lbl_Width")->palette().color(QPalette::WindowText),
        QColor(Qt::blue));
    ChangeDesktopPalette(QPalette());
    expectDesigned();
    EXPECT_FALSE(watchdog.fired());
}

} // namespace
} // namespace orvanta::test
