// The color settings dialog, headless: its look, the grid and the preview bar as drawn, every
// handler through the real controls, and its two ways out (OK, Cancel) and the title bar.
#include "tests/ui/support/ui_test_support.h"

#include "ui/controls.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>

#include <functional>
#include <optional>
#include <vector>

namespace orvanta::test {
namespace {

// The values hold blue in the high byte, then green, then red, so kOrange 0x4080FF is red 255,
// green 128, blue 64. From kRed to kBlack they stand in the order of the rainbow set: seven colors
// in use, then pink, white and black, which come into view only when the count grows beyond 7.
constexpr TColor kRed = 0x0000FF, kOrange = 0x4080FF, kYellow = 0x00FFFF, kGreen = 0x00FF00,
                 kCyan = 0xFFFF00, kBlue = 0xFF0000, kViolet = 0xFF0080, kPink = 0xFF80FF,
                 kWhite = 0xFFFFFF, kBlack = 0x000000;
constexpr TColor kLine = 0xC0C0C0;
const QString kSaved = QStringLiteral("色設定をﾌｧｲﾙに保存しました。");

// Twenty colors that differ from each other and from the presets.
TColor Tint(int i)
{
    // No byte carries into the next for i from 0 to 19: the last tint is 0xCEF18F. The index
    // counts from 0, so grid row 3 of a Tints set shows Tint(2).
    return static_cast<TColor>(0x102030 + i * 0x0A0B05);
}

ColorSet Tints(int count)
{
    // Only the count varies. The loop fills the entries beyond it too, so a test can tell whether
    // an operation touched the reserve: Tints(3).colors[4] is still Tint(4).
    ColorSet set { count, {} };
    for (int i = 0; i < kMaxColors; ++i)
        set.colors[i] = Tint(i);
    return set;
}

std::vector<TColor> InUse(const ColorSet& set)
{
    // Copies just the first `count` entries, so two sets compare equal here even when their
    // reserves differ. The count must not exceed the size of the array.
    return { set.colors.begin(), set.colors.begin() + set.count };
}

// A color setting file as the writer lays it out.
std::string ColorFile(int count, const std::vector<TColor>& colors)
{
    // The declared count and the listed colors are independent, which lets a test declare 12 and
    // store 20, or declare 5 and store 3. Keys have two digits: index 8 gives Color09, index 9
    // gives Color10. Values are written as signed 32-bit decimals.
    std::string text = "ColorCount: " + std::to_string(count) + "\r\n";
    for (std::size_t i = 0; i < colors.size(); ++i)
        text += (i < 9 ? "Color0" : "Color") + std::to_string(i + 1) + ": "
            + std::to_string(static_cast<std::int32_t>(colors[i])) + "\r\n";
    return text;
}

QString Utf8(const std::filesystem::path& path)
{
    // Going through UTF-8 keeps file names intact whatever narrow encoding the platform uses for
    // paths. The explicit size makes a terminating zero unnecessary.
    const std::u8string name = path.u8string();
    return QString::fromUtf8(
        reinterpret_cast<const char*>(name.data()), static_cast<qsizetype>(name.size()));
}

// Runs the program afresh for each test and drives its dialog through the named controls. Working
// is the set being edited, Committed the accepted one. Helpers that take a grid row count from 1,
// with 0 for the header where it is allowed, while table items and the colors array count from 0.
class GradationSetTest : public UiTest
{
protected:
    void SetUp() override
    {
        // The order matters: the base fixture comes first, then the program starts on the test
        // folder, and only then is the global GradationSet read, because the dialog belongs to the
        // program just started.
        UiTest::SetUp();
        program.emplace(folder.path());
        dialog = GradationSet;
        grid = Control<ColorGrid>(*dialog, "Stg_ColorSet");
    }
    // After this, dialog and grid must not be used. A test that ends the program itself has to
    // read both again after the restart, as the colorset.dat test does.
    void TearDown() override { program.reset(); }

    void Open()
    {
        // Waits until the window is really on screen, since the helpers click at and grab laid-out
        // positions. A failed ASSERT leaves only this helper, not the test that called it.
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    }

    // Sets the working copy as a test starting point, shown, with grid row `row` current.
    void Arrange(const ColorSet& working, int row)
    {
        // The set is written straight into the dialog, past its handlers, so ShowColorSet has to
        // run before the click: the row must exist in the grid to be clicked. Committed is left as
        // it was. The row must lie between 1 and the working count.
        dialog->Working = working;
        dialog->ShowColorSet();
        ClickRow(row);
        ASSERT_EQ(dialog->CurrentRow(), row);
    }

    // The header is not part of the model, so grid row 1 is model row 0 and row 0 has no index
    // here.
    QModelIndex Index(int col, int row) const { return grid->model()->index(row - 1, col); }

    // Where a click on grid row `row` (>= 1) lands, in the viewport; the row is scrolled into view.
    QPoint CellCenter(int col, int row) const
    {
        // Scrolling has to come before the rectangle is read, because visualRect depends on the
        // current scroll position. With the two swapped, a click on row 20 would aim at a point
        // outside the viewport.
        grid->scrollTo(Index(col, row));
        return grid->visualRect(Index(col, row)).center();
    }

    void ClickRow(int row, int col = 1, Qt::MouseButton button = Qt::LeftButton)
    {
        // Item views take mouse input on their viewport, and the cell centers are in viewport
        // coordinates, so the event goes there and not to the grid itself.
        QTest::mouseClick(grid->viewport(), button, {}, CellCenter(col, row));
    }

    // The user picks `text` in the count list.
    void PickCount(const QString& text)
    {
        // findText gives -1 for a text that is not listed, such as "1", and the check then ends
        // the helper before the index is used.
        const int index = Control<QComboBox>(*dialog, "Cmb_ColorCount")->findText(text);
        ASSERT_GE(index, 0);
        // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so the
        // signal is emitted by hand. The index is set first so that a handler reading the list
        // finds the new choice.
        Control<QComboBox>(*dialog, "Cmb_ColorCount")->setCurrentIndex(index);
        emit Control<QComboBox>(*dialog, "Cmb_ColorCount")->activated(index);
    }

    void Click(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

    // A double click as the platform delivers it: a click, then the second press as a double
    // click.
    void DoubleClick(QWidget* widget, QPoint at)
    {
        QTest::mouseClick(widget, Qt::LeftButton, {}, at);
        QTest::mouseDClick(widget, Qt::LeftButton, {}, at);
    }

    // A cell without its grid lines, in the grid widget's coordinates.
    QRect CellRect(int col, int row) const
    {
        QRect section;
        if (row == 0) {
            const QHeaderView* header = grid->horizontalHeader();
            // The section position is relative to the header, and a grab covers the whole grid
            // widget, so the rectangle is moved by the header's own position.
            section = QRect(
                header->sectionViewportPosition(col), 0, header->sectionSize(col), header->height())
                          .translated(header->pos());
        } else {
            section = grid->visualRect(Index(col, row)).translated(grid->viewport()->pos());
        }
        // A section includes the grid line at its right and bottom. Taking one pixel off each
        // leaves the cell proper: a 65 by 17 section becomes the 64 by 16 label cell that the look
        // test expects.
        return section.adjusted(0, 0, -1, -1);
    }

    TColor Pixel(const QImage& image, QPoint at) const
    {
        // The point is used directly as an image pixel, so widget coordinates fit only while the
        // grab has a device pixel ratio of 1. The fractional-scale test converts its points
        // itself.
        return ToTColor(QColor::fromRgb(image.pixel(at)));
    }

    // What the grid shows in the middle of each listed color cell (scrolling as needed).
    std::vector<TColor> Swatches()
    {
        std::vector<TColor> shown;
        for (int row = 1; row <= grid->rowCount(); ++row) {
            // Each row is scrolled into view and grabbed anew, because scrolling moves the other
            // cells and a single image cannot hold all twenty rows. CellRect is asked after the
            // scroll for the same reason.
            grid->scrollTo(Index(1, row));
            shown.push_back(Pixel(grid->grab().toImage(), CellRect(1, row).center()));
        }
        // Leaves the grid at its top, whatever was scrolled before, without changing the current
        // row.
        grid->scrollToTop();
        return shown;
    }

    // The preview bar as drawn, and the engine's picture of the working copy for it.
    std::vector<TColor> Bar() const
    {
        return ToTColorRaster(Control<ImageControl>(*dialog, "Img_ColorBar")->grab().toImage());
    }
    // The size is that of Img_ColorBar, 25 wide and 297 high, so the result can be compared with
    // Bar() pixel by pixel.
    std::vector<TColor> WorkingBar() const { return EngineRaster(dialog->Working, 25, 297); }

    // The display agrees with the working copy: rows, texts, list, swatches, preview.
    void ExpectShowsWorkingCopy(const QString& listText)
    {
        // The working count must be at least 1, since the last row's label is read at count - 1.
        // The list text is passed separately because it is not always the count: a loaded count of
        // 1 has no list item and shows an empty text.
        const int count = dialog->Working.count;
        EXPECT_EQ(grid->rowCount(), count); // grid rows 1 .. count below the header
        EXPECT_EQ(Control<QComboBox>(*dialog, "Cmb_ColorCount")->currentText(), listText);
        EXPECT_EQ(grid->item(count - 1, 0)->text(), QStringLiteral("No.%1").arg(count));
        EXPECT_EQ(Swatches(), InUse(dialog->Working));
        EXPECT_TRUE(SameRaster(Bar(), WorkingBar(), 25));
    }

    // Optional, so that a test can end the program and start another on the same folder, with a
    // different colorset.dat in place.
    std::optional<StartedProgram> program;
    TGradationSet* dialog = nullptr;
    QTableWidget* grid = nullptr;
};

// ---- The look ----

TEST_F(GradationSetTest, DialogHasTheDesignedControlsCaptionsAndGrid)
{
    Open();
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Orvanta設定"));
    EXPECT_EQ(dialog->size(), QSize(201, 349));
    // Equal minimum and maximum sizes mean that the user cannot resize the dialog, so the fixed
    // geometries below hold.
    EXPECT_EQ(dialog->minimumSize(), dialog->maximumSize());
    EXPECT_TRUE(dialog->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(dialog->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(dialog->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));

    const struct
    {
        QWidget* control;
        QRect geometry;
        QString caption;
    } controls[] = {
        { Control<Bevel>(*dialog, "Bevel2"), { 14, 6, 29, 301 }, {} },
        { Control<ImageControl>(*dialog, "Img_ColorBar"), { 16, 8, 25, 297 }, {} },
        { Control<QLabel>(*dialog, "Label1"), { 60, 10, 50, 12 }, QStringLiteral("色設定数:") },
        { Control<QComboBox>(*dialog, "Cmb_ColorCount"), { 128, 6, 49, 20 }, QStringLiteral("7") },
        { Control<ColorGrid>(*dialog, "Stg_ColorSet"), { 56, 32, 137, 191 }, {} },
        { Control<QPushButton>(*dialog, "Btn_Colormap"), { 56, 228, 65, 21 },
            QStringLiteral("虹色") },
        { Control<QPushButton>(*dialog, "Btn_Mono"), { 128, 228, 65, 21 }, QStringLiteral("ﾓﾉｸﾛ") },
        { Control<QPushButton>(*dialog, "Btn_Insert"), { 56, 256, 65, 21 },
            QStringLiteral("色挿入") },
        { Control<QPushButton>(*dialog, "Btn_Delete"), { 128, 256, 65, 21 },
            QStringLiteral("色削除") },
        { Control<QPushButton>(*dialog, "Btn_Save"), { 56, 284, 65, 21 }, QStringLiteral("保存") },
        { Control<QPushButton>(*dialog, "Btn_Load"), { 128, 284, 65, 21 }, QStringLiteral("読出") },
        { Control<Bevel>(*dialog, "Bevel1"), { 8, 312, 185, 9 }, {} },
        { Control<QPushButton>(*dialog, "Btn_OK"), { 8, 320, 57, 21 }, QStringLiteral("OK") },
        { Control<QPushButton>(*dialog, "Btn_Cancel"), { 136, 320, 57, 21 },
            QStringLiteral("ｷｬﾝｾﾙ") },
        { Control<ValueLabel>(*dialog, "Lbl_ColorCount"), { 74, 321, 29, 13 },
            QStringLiteral("7") },
    };
    for (const auto& c : controls) {
        SCOPED_TRACE(c.control->objectName().toStdString());
        EXPECT_EQ(c.control->parentWidget(), dialog);
        EXPECT_EQ(c.control->geometry(), c.geometry);
        // The cast decides which caption check applies. A control that is none of the three kinds
        // is held only to its parent, geometry and visibility.
        if (auto* button = qobject_cast<QPushButton*>(c.control)) {
            EXPECT_EQ(button->text(), c.caption);
            // Qt makes push buttons in a dialog autoDefault unless told otherwise, and Return
            // pressed elsewhere would then press one of them. The Return and Enter tests further
            // down depend on this being off.
            EXPECT_FALSE(button->autoDefault());
            EXPECT_FALSE(button->isDefault());
        } else if (auto* label = qobject_cast<QLabel*>(c.control)) {
            EXPECT_EQ(label->text(), c.caption);
        } else if (auto* list = qobject_cast<QComboBox*>(c.control)) {
            EXPECT_EQ(list->currentText(), c.caption);
        }
        // Lbl_ColorCount is the one listed control that must stay hidden, although it carries the
        // count as its text.
        EXPECT_EQ(
            c.control->isVisible(), c.control != Control<ValueLabel>(*dialog, "Lbl_ColorCount"));
    }

    QStringList items;
    // Nineteen items, from 2 to 20. A count of 1 can come from a file but cannot be picked.
    for (int n = 2; n <= 20; ++n)
        items << QString::number(n);
    QStringList listed;
    for (int i = 0; i < Control<QComboBox>(*dialog, "Cmb_ColorCount")->count(); ++i)
        listed << Control<QComboBox>(*dialog, "Cmb_ColorCount")->itemText(i);
    EXPECT_EQ(listed, items);
    EXPECT_FALSE(Control<QComboBox>(*dialog, "Cmb_ColorCount")->isEditable());

    EXPECT_EQ(grid->columnCount(), 2);
    EXPECT_EQ(grid->rowCount(), 7);
    EXPECT_EQ(grid->horizontalHeaderItem(0)->text(), QStringLiteral("色No"));
    EXPECT_EQ(grid->horizontalHeaderItem(1)->text(), QStringLiteral("設定色"));
    // Color cells hold no text. Their color is painted, which is why other tests read pixels and
    // not items.
    for (int row = 1; row <= 7; ++row) {
        EXPECT_EQ(grid->item(row - 1, 0)->text(), QStringLiteral("No.%1").arg(row));
        EXPECT_EQ(grid->item(row - 1, 1)->text(), QString());
    }
    for (int row = 0; row <= 7; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(CellRect(0, row).size(), QSize(64, 16));
        EXPECT_EQ(CellRect(1, row).size(), QSize(49, 16));
    }
    EXPECT_EQ(dialog->CurrentRow(), 1);
    EXPECT_EQ(grid->currentColumn(), 1);
    // Compared with the committed set and not with Working, so this also shows that the dialog
    // starts with both copies looking alike.
    EXPECT_TRUE(SameRaster(Bar(), EngineRaster(CreationCommittedSet(), 25, 297), 25));
}

TEST_F(GradationSetTest, TabMovesFocusInTheDesignedOrder)
{
    Open();
    const std::vector<QWidget*> order = { Control<QPushButton>(*dialog, "Btn_OK"),
        Control<QPushButton>(*dialog, "Btn_Cancel"), Control<QPushButton>(*dialog, "Btn_Insert"),
        Control<QPushButton>(*dialog, "Btn_Delete"), Control<QPushButton>(*dialog, "Btn_Colormap"),
        Control<QPushButton>(*dialog, "Btn_Mono"), Control<QPushButton>(*dialog, "Btn_Save"),
        Control<QPushButton>(*dialog, "Btn_Load"), Control<QComboBox>(*dialog, "Cmb_ColorCount"),
        Control<ColorGrid>(*dialog, "Stg_ColorSet") };
    // The grid is last in the order, so the first Tab has to wrap round to OK and the tenth comes
    // back to the grid, closing the circle.
    grid->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), grid);
    for (std::size_t i = 0; i < order.size(); ++i) {
        // Each key goes to whichever widget has the focus at that moment, as real typing would, so
        // one wrong stop also shifts the stops after it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), order[i]) << "after Tab number " << i + 1;
    }
}

TEST_F(GradationSetTest, StartUpSetFromColorsetDatIsListed)
{
    // The file is read when the program starts, so the running one is ended before the file is
    // written. It declares 3 of its 20 colors, and only those three may be listed.
    program.reset();
    folder.write("colorset.dat", ColorFile(3, InUse(Tints(20))));
    program.emplace(folder.path());
    dialog = GradationSet;
    grid = Control<ColorGrid>(*dialog, "Stg_ColorSet");
    Open();
    ExpectShowsWorkingCopy(QStringLiteral("3"));
    EXPECT_EQ(InUse(dialog->Working), InUse(Tints(3)));
}

// ---- The grid and the preview bar as drawn ----

TEST_F(GradationSetTest, GridDrawsSwatchesTilesLinesAndTheSelectionOutline)
{
    Open();
    Arrange(Tints(20), 3);
    // One image serves ten rows without scrolling: the header and ten rows of 17 pixels take 187
    // of the grid's 191 pixels in height.
    const QImage image = grid->grab().toImage();
    const QPalette& palette = grid->palette();
    const TColor face = ToTColor(palette.color(QPalette::Button));

    for (int row = 1; row <= 10; ++row) {
        SCOPED_TRACE(row);
        const QRect cell = CellRect(1, row);
        const TColor swatch = Tint(row - 1);
        EXPECT_EQ(Pixel(image, cell.center()), swatch);
        // The left side of the frame covers offsets 1 and 2, so offset 3 is the first swatch pixel
        // even in the current cell and must match in all ten rows.
        EXPECT_EQ(Pixel(image, { cell.left() + 3, cell.center().y() }), swatch);
        // The current cell is framed 2 pixels wide in the line color; the others are solid.
        const TColor edge = row == 3 ? kLine : swatch;
        EXPECT_EQ(Pixel(image, { cell.left() + 1, cell.center().y() }), edge);
        EXPECT_EQ(Pixel(image, { cell.left() + 2, cell.center().y() }), edge);
        EXPECT_EQ(Pixel(image, { cell.center().x(), cell.top() + 1 }), edge);
        EXPECT_EQ(Pixel(image, { cell.right(), cell.center().y() }), edge);
        EXPECT_EQ(Pixel(image, { cell.center().x(), cell.bottom() }), edge);
        // Lines between color cells are light gray.
        EXPECT_EQ(Pixel(image, { cell.right() + 1, cell.center().y() }), kLine);
        // CellRect leaves the grid lines out, so the line is found one pixel beyond the cell's
        // right or bottom edge.
        EXPECT_EQ(Pixel(image, { cell.center().x(), cell.bottom() + 1 }), kLine);

        // Label tiles: button face with a raised edge, black lines between fixed cells.
        const QRect label = CellRect(0, row);
        EXPECT_EQ(Pixel(image, label.topLeft() + QPoint(2, 2)), face);
        EXPECT_EQ(Pixel(image, label.topLeft()), ToTColor(palette.color(QPalette::Light)));
        EXPECT_EQ(Pixel(image, label.bottomRight()), ToTColor(palette.color(QPalette::Dark)));
        // The line between the label column and the color column counts as a label line and is
        // black, unlike the light gray ones around the color cells.
        EXPECT_EQ(Pixel(image, label.topRight() + QPoint(1, 0)), kBlack);
    }

    // Twenty rows scroll up and down only; scrolled to the end, the header row stays on top and
    // the last rows come into view.
    EXPECT_TRUE(grid->verticalScrollBar()->isVisible());
    EXPECT_FALSE(grid->horizontalScrollBar()->isVisible());
    grid->scrollToBottom();
    const QImage scrolled = grid->grab().toImage();
    for (int col : { 0, 1 }) {
        const QRect header = CellRect(col, 0);
        EXPECT_EQ(Pixel(scrolled, header.topLeft() + QPoint(2, 2)), face);
        EXPECT_EQ(Pixel(scrolled, header.topLeft()), ToTColor(palette.color(QPalette::Light)));
    }
    EXPECT_EQ(Pixel(scrolled, CellRect(1, 20).center()), Tint(19));
    // The last row must begin below the header; a row scrolled underneath it would have the right
    // position but be covered.
    EXPECT_GT(CellRect(1, 20).top(), CellRect(1, 0).bottom());
}

TEST_F(GradationSetTest, CurrentCellsOutlineStandsOutFromItsSwatchAtThreeToOne)
{
    Open();
    // TColor is 0x00BBGGRR.
    const struct
    {
        // The outline is the line gray where that reaches 3 to 1 against the swatch, otherwise
        // black. With the WCAG formula the gray has a luminance of about 0.53 and red 0.21: 0.58 /
        // 0.26 is about 2.2, too little, so red gets black at about 5.3. Blue, at 0.07, gives the
        // gray about 4.7 and keeps it.
        const char* name;
        TColor swatch;
        TColor outline;
    } cases[] = {
        { "dark: the designed gray", Tint(2), kLine },
        { "blue: the designed gray", 0xFF0000, kLine },
        { "black: the designed gray", kBlack, kLine },
        { "white", kWhite, kBlack },
        { "yellow", kYellow, kBlack },
        { "red", 0x0000FF, kBlack },
        { "the line's own gray", 0xC0C0C0, kBlack },
        { "middle gray", 0x808080, kBlack },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ColorSet set = Tints(3);
        // colors[1] is grid row 2, the row made current. Its neighbors keep their tints, so the
        // outline is judged on the changed cell alone.
        set.colors[1] = c.swatch;
        Arrange(set, 2);
        const QImage image = grid->grab().toImage();
        const QRect cell = CellRect(1, 2);
        EXPECT_EQ(Pixel(image, cell.center()), c.swatch);
        // One probe for each side of the frame. The top is probed at its second pixel, so a frame
        // only one pixel wide would fail there.
        for (const QPoint edge : { QPoint(cell.left() + 1, cell.center().y()),
                 QPoint(cell.center().x(), cell.top() + 2), QPoint(cell.right(), cell.center().y()),
                 QPoint(cell.center().x(), cell.bottom()) }) {
            EXPECT_EQ(Pixel(image, edge), c.outline);
            EXPECT_GE(ContrastRatio(ToQColor(Pixel(image, edge)), ToQColor(c.swatch)), 3.0);
        }
    }
}

// The lengths of the runs of `color` along the pixels from `from`, `count` steps of `step`.
std::vector<int> Runs(const QImage& image, QPoint from, QPoint step, int count, TColor color)
{
    std::vector<int> runs;
    int length = 0;
    for (int i = 0; i < count; ++i) {
        // Every point stepped to must lie inside the image; callers keep `count` small enough for
        // that.
        const QPoint at = from + step * i;
        if (ToTColor(QColor::fromRgb(image.pixel(at))) == color) {
            ++length;
        } else if (length > 0) {
            runs.push_back(length);
            length = 0;
        }
    }
    // A run that reaches the last pixel has no other color after it to close it, so it is added
    // here. Two matching pixels, one other and one matching give 2, 1.
    if (length > 0)
        runs.push_back(length);
    return runs;
}

// At a fractional scale a 17-pixel row is no whole number of device pixels (21.25 at 1.25); the
// rows take the difference, and every grid line stays one device pixel thick.
TEST_F(GradationSetTest, GridLinesAreOneDevicePixelThickAtFractionalScales)
{
    Open();
    // The current cell (its outline is in the line color) out of view.
    Arrange(Tints(20), 20);
    grid->scrollToTop();
    const QRect viewport = grid->viewport()->geometry();
    const int header = grid->horizontalHeader()->y();
    for (const qreal scale : { 1.25, 1.5, 1.75 }) {
        SCOPED_TRACE(scale);
        // The image is sized in device pixels and then told its ratio, so the grid paints in
        // logical units and Qt scales it. At 1.25 the 137 by 191 grid gives an image of 171 by
        // 239.
        QImage image((QSizeF(grid->size()) * scale).toSize(), QImage::Format_ARGB32);
        image.setDevicePixelRatio(scale);
        // A pixel the grid failed to paint stays magenta, which is neither a line color nor one of
        // the tints, so gaps show up in the checks below.
        image.fill(Qt::magenta);
        grid->render(&image);
        // QImage::pixel takes device positions whatever the ratio, so each logical coordinate must
        // be converted before it is looked up.
        const auto device = [scale](qreal logical) { return qRound(logical * scale); };
        // Down the label column beside the labels' texts, and down the color column, from the
        // header to the foot of the viewport: the lines below the header and each label are
        // black, those below each color light gray.
        const int top = device(header + 2);
        const int height = device(viewport.bottom() - 1) - top;
        const std::vector<int> labelLines =
            Runs(image, { device(viewport.left() + 3), top }, { 0, 1 }, height, kBlack);
        EXPECT_GE(labelLines.size(), 11u); // the header's and those of ten full rows
        // Comparing with as many ones as there are runs requires each line to be exactly one pixel
        // thick: a line that covered two device rows would appear as a 2.
        EXPECT_EQ(labelLines, std::vector<int>(labelLines.size(), 1));
        // Twenty logical pixels into the color column is well inside the swatch. With row 20
        // current and scrolled out of view, no outline in the line color can be mistaken for a
        // grid line.
        const int colorX = device(viewport.left() + TGradationSet::LabelColumnWidth + 20);
        const std::vector<int> colorLines = Runs(image, { colorX, top }, { 0, 1 }, height, kLine);
        // One fewer than in the label column, because the line below the header is black there too
        // and does not count among the light gray ones.
        EXPECT_GE(colorLines.size(), 10u);
        EXPECT_EQ(colorLines, std::vector<int>(colorLines.size(), 1));
        // Between the lines each color cell is its swatch, up to the line (no gap, no seam).
        const int firstRow = device(viewport.top()) + 1;
        for (int y = firstRow; y < device(viewport.top() + 10 * 17); ++y) {
            const TColor shown = ToTColor(QColor::fromRgb(image.pixel(colorX, y)));
            // The row is an estimate from the logical position, since rounding can move a row's
            // edge by a device pixel. At 17.6 below the viewport's top, 17.6 / 17 cut to 1, plus
            // 1, gives row 2 although row 1 may still be drawn there. The neighbors' tints are
            // therefore accepted as well.
            const int row = static_cast<int>((y / scale - viewport.top()) / 17) + 1;
            if (shown != kLine) {
                EXPECT_TRUE(shown == Tint(row - 1) || shown == Tint(row - 2) || shown == Tint(row))
                    << "device row " << y;
            }
        }
        // Across each of the first ten rows, from right of the label's text to just beyond the
        // color column: one black line after the label, one light gray line after the color.
        for (int row = 1; row <= 10; ++row) {
            SCOPED_TRACE(row);
            // visualRect is relative to the viewport while the image shows the whole grid, so the
            // viewport's top is added before scaling.
            const int y = device(grid->visualRect(Index(1, row)).center().y() + viewport.top());
            const int left = device(viewport.left() + 50);
            const int width =
                device(viewport.left() + TGradationSet::LabelColumnWidth
                    + TGradationSet::ColorColumnWidth + 2 * TGradationSet::GridLineWidth + 2)
                - left;
            // A list with the single entry 1 checks two things at once: exactly one line of that
            // color is crossed, and it is one device pixel wide.
            EXPECT_EQ(Runs(image, { left, y }, { 1, 0 }, width, kBlack), std::vector<int> { 1 });
            EXPECT_EQ(Runs(image, { left, y }, { 1, 0 }, width, kLine), std::vector<int> { 1 });
        }
    }
}

TEST_F(GradationSetTest, PreviewBarRunsFromTheFirstColorAtTheTopToTheLastAtTheBottom)
{
    Open();
    const struct
    {
        const char* name;
        QPushButton* preset;
        TColor top, bottom;
    } cases[] = {
        // 297 rows over one segment: the last row stops one step short of black.
        { "mono", Control<QPushButton>(*dialog, "Btn_Mono"), kWhite, 0x010101 },
        { "rainbow", Control<QPushButton>(*dialog, "Btn_Colormap"), kRed, 0xFF007D },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Click(c.preset);
        const std::vector<TColor> bar = Bar();
        ASSERT_EQ(bar.size(), 25u * 297u);
        EXPECT_EQ(
            std::vector<TColor>(bar.begin(), bar.begin() + 25), std::vector<TColor>(25, c.top));
        // The rainbow has six segments over 297 rows, so the last row lies at 296 / 297 * 6 =
        // 5.98, that is 0.98 of the way from blue to violet. Red has then risen to about 125 of
        // 128, or 0x7D, which gives 0xFF007D.
        EXPECT_EQ(
            std::vector<TColor>(bar.end() - 25, bar.end()), std::vector<TColor>(25, c.bottom));
        EXPECT_EQ(bar, WorkingBar());
    }
}

// ---- Moving the current cell ----

TEST_F(GradationSetTest, ClicksOnColorCellsAndArrowKeysMoveTheCurrentCellNothingElseDoes)
{
    Open();
    grid->setFocus();
    // The steps build on each other: each begins at the row the one before left, so their order
    // cannot change. Return opens the color picker, but no answer is scripted, which counts as a
    // cancel, and the row stays at 5.
    const struct
    {
        const char* name;
        std::function<void()> act;
        int row;
    } steps[] = {
        { "Down", [&] { QTest::keyClick(grid, Qt::Key_Down); }, 2 },
        { "Down", [&] { QTest::keyClick(grid, Qt::Key_Down); }, 3 },
        { "Up", [&] { QTest::keyClick(grid, Qt::Key_Up); }, 2 },
        { "Left stays in the colors", [&] { QTest::keyClick(grid, Qt::Key_Left); }, 2 },
        { "Right", [&] { QTest::keyClick(grid, Qt::Key_Right); }, 2 },
        { "click on a color", [&] { ClickRow(5); }, 5 },
        { "click on a label", [&] { ClickRow(2, 0); }, 5 },
        { "click on the header",
            [&] {
                QTest::mouseClick(
                    grid->horizontalHeader()->viewport(), Qt::LeftButton, {}, { 30, 8 });
            },
            5 },
        { "click below the rows",
            [&] {
                // The set has seven rows of 17 pixels, 119 in all, so a point just above the foot
                // of the viewport hits no cell.
                QTest::mouseClick(
                    grid->viewport(), Qt::LeftButton, {}, { 80, grid->viewport()->height() - 2 });
            },
            5 },
        { "right click on a color", [&] { ClickRow(3, 1, Qt::RightButton); }, 5 },
        { "Return", [&] { QTest::keyClick(grid, Qt::Key_Return); }, 5 },
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        EXPECT_EQ(dialog->CurrentRow(), step.row);
        EXPECT_EQ(grid->currentColumn(), 1);
        // The selection must be exactly the current color cell, so a click on a label may neither
        // select the label nor clear the selection.
        EXPECT_EQ(grid->selectedItems(), QList<QTableWidgetItem*> { grid->item(step.row - 1, 1) });
    }
}

// ---- Editing: count list, insert, delete, presets ----

TEST_F(GradationSetTest, EditsChangeTheWorkingCopyAndTheDisplayFollows)
{
    const ColorSet rainbow = CreationCommittedSet();
    ColorSet two = Tints(2);
    // Insert doubles the current color and moves the later ones down; beyond 20 the last is lost.
    // Delete takes the current color out and moves the later ones up, but at two colors the count
    // stays 2 and black fills the end: Tint(0), Tint(1) with row 1 current becomes Tint(1), black.
    const struct
    {
        const char* name;
        ColorSet start;
        int row;
        std::function<void()> act;
        std::vector<TColor> colors; // the colors in use afterwards
        int currentRow;
        const char* listText;
    } cases[] = {
        { "insert at 20 colors: the last one falls off", Tints(20), 1,
            [&] { Click(Control<QPushButton>(*dialog, "Btn_Insert")); },
            { Tint(0), Tint(0), Tint(1), Tint(2), Tint(3), Tint(4), Tint(5), Tint(6), Tint(7),
                Tint(8), Tint(9), Tint(10), Tint(11), Tint(12), Tint(13), Tint(14), Tint(15),
                Tint(16), Tint(17), Tint(18) },
            1, "20" },
        { "insert at 20 colors on the last row: nothing changes", Tints(20), 20,
            [&] { Click(Control<QPushButton>(*dialog, "Btn_Insert")); }, InUse(Tints(20)), 20,
            "20" },
        { "insert on the last of 7 rows", rainbow, 7,
            [&] { Click(Control<QPushButton>(*dialog, "Btn_Insert")); },
            { kRed, kOrange, kYellow, kGreen, kCyan, kBlue, kViolet, kViolet }, 7, "8" },
        { "delete the first of 2 colors", two, 1,
            [&] { Click(Control<QPushButton>(*dialog, "Btn_Delete")); }, { Tint(1), kBlack }, 1,
            "2" },
        { "delete the second of 2 colors", two, 2,
            [&] { Click(Control<QPushButton>(*dialog, "Btn_Delete")); }, { Tint(0), kBlack }, 2,
            "2" },
        { "delete on the last of 7 rows: the current row moves up", rainbow, 7,
            [&] { Click(Control<QPushButton>(*dialog, "Btn_Delete")); },
            { kRed, kOrange, kYellow, kGreen, kCyan, kBlue }, 6, "6" },
        { "rainbow, then 10", Tints(20), 15,
            [&] {
                // The preset leaves seven rows, so row 15 is gone and the current row drops to 7.
                // Growing to 10 does not bring it back.
                Click(Control<QPushButton>(*dialog, "Btn_Colormap"));
                PickCount("10");
            },
            { kRed, kOrange, kYellow, kGreen, kCyan, kBlue, kViolet, kPink, kWhite, kBlack }, 7,
            "10" },
        { "mono, then 5: the rainbow stays beyond the first two", rainbow, 4,
            [&] {
                // Mono replaces only the first two entries and sets the count to 2. Raising it to
                // 5 uncovers the yellow, green and cyan that were there before, and row 4, lost
                // with the preset, has become row 2.
                Click(Control<QPushButton>(*dialog, "Btn_Mono"));
                PickCount("5");
            },
            { kWhite, kBlack, kYellow, kGreen, kCyan }, 2, "5" },
        { "20, then 2 with row 15 current", rainbow, 1,
            [&] {
                // The count is raised first so that row 15 exists to be clicked. Shrinking to 2
                // then moves the current row to the last one left.
                PickCount("20");
                ClickRow(15);
                PickCount("2");
            },
            { kRed, kOrange }, 2, "2" },
    };
    Open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Arrange(c.start, c.row);
        // Taken before the edit and compared after it: whatever happens to Working, the committed
        // set may change neither in count nor in any entry, reserve included.
        const ColorSet committed = dialog->Committed;
        c.act();
        EXPECT_EQ(InUse(dialog->Working), c.colors);
        EXPECT_EQ(dialog->CurrentRow(), c.currentRow);
        EXPECT_EQ(
            grid->selectedItems(), QList<QTableWidgetItem*> { grid->item(c.currentRow - 1, 1) });
        ExpectShowsWorkingCopy(QString::fromUtf8(c.listText));
        EXPECT_EQ(dialog->Committed.count, committed.count);
        EXPECT_EQ(dialog->Committed.colors, committed.colors);
        EXPECT_TRUE(dialog->isVisible());
    }
}

TEST_F(GradationSetTest, DoubleClickPicksTheColorOfTheCurrentCell)
{
    Open();
    const struct
    {
        const char* name;
        std::function<void()> doubleClick;
        std::optional<TColor> answer;
        // Only a double click on a color cell moves the current row first. On a label, on the
        // header or below the rows, the picker acts on row 2, which Arrange made current.
        int actedRow; // 0: nothing changes
    } cases[] = {
        { "on a color cell, which becomes current",
            [&] { DoubleClick(grid->viewport(), CellCenter(1, 4)); }, 0x123456, 4 },
        { "on a label cell", [&] { DoubleClick(grid->viewport(), CellCenter(0, 6)); }, 0x654321,
            2 },
        { "on the header",
            [&] {
                DoubleClick(grid->horizontalHeader()->viewport(), { 90, 8 });
            },
            0x00AA00, 2 },
        { "below the rows",
            [&] {
                DoubleClick(grid->viewport(), { 80, grid->viewport()->height() - 2 });
            },
            0xAA0000, 2 },
        { "picker cancelled", [&] { DoubleClick(grid->viewport(), CellCenter(1, 5)); },
            std::nullopt, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Arrange(Tints(7), 2);
        services().colorRequests.clear();
        services().colorAnswers = { c.answer };
        c.doubleClick();

        ColorSet expected = Tints(7);
        if (c.actedRow > 0) {
            // The picker must be asked exactly once and opened with the color the cell has now,
            // which is entry actedRow - 1.
            EXPECT_EQ(services().colorRequests, std::vector<TColor> { Tint(c.actedRow - 1) });
            expected.colors[c.actedRow - 1] = *c.answer;
        } else {
            // The cancelled case clicks row 5, so the picker still opens, with Tint(4), but no
            // entry may change.
            EXPECT_EQ(services().colorRequests, std::vector<TColor> { Tint(4) });
        }
        EXPECT_EQ(dialog->Working.colors, expected.colors);
        EXPECT_EQ(dialog->Working.count, 7);
        ExpectShowsWorkingCopy(QStringLiteral("7"));
        EXPECT_EQ(dialog->Committed.colors, CreationCommittedSet().colors);
    }
}

TEST_F(GradationSetTest, ReturnEnterSpaceAndF2OnTheGridPickTheColorOfTheCurrentCell)
{
    Open();
    const struct
    {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        bool picks;
    } cases[] = {
        { "Return", Qt::Key_Return, Qt::NoModifier, true },
        { "Enter of the numeric pad", Qt::Key_Enter, Qt::KeypadModifier, true },
        { "Space", Qt::Key_Space, Qt::NoModifier, true },
        { "F2", Qt::Key_F2, Qt::NoModifier, true },
        { "Shift+Return", Qt::Key_Return, Qt::ShiftModifier, false },
        { "Ctrl+Space", Qt::Key_Space, Qt::ControlModifier, false },
        { "a letter", Qt::Key_A, Qt::NoModifier, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Arrange(Tints(7), 3);
        services().colorRequests.clear();
        // The answer is scripted for the keys that must not pick as well, so a picker opened by
        // mistake would change the color and be noticed.
        services().colorAnswers = { 0x123456 };
        grid->setFocus();
        QTest::keyClick(grid, c.key, c.mods);

        ColorSet expected = Tints(7);
        if (c.picks) {
            EXPECT_EQ(services().colorRequests, std::vector<TColor> { Tint(2) });
            expected.colors[2] = 0x123456;
        } else {
            EXPECT_TRUE(services().colorRequests.empty());
        }
        EXPECT_EQ(dialog->Working.colors, expected.colors);
        EXPECT_EQ(dialog->CurrentRow(), 3);
        ExpectShowsWorkingCopy(QStringLiteral("7"));
        // Return on the grid must only open the picker; it may not reach OK and close the dialog.
        EXPECT_TRUE(dialog->isVisible());
    }
}

TEST_F(GradationSetTest, DialogOpensOnTheGridEveryTimeSoTabTabSpaceIsCancel)
{
    ModalWatchdog watchdog;
    // Asks the dialog and not the application, so the answer is the focus inside this window even
    // if another window is active.
    const auto focused = [this] { return dialog->focusWidget(); };
    // Left through ｷｬﾝｾﾙ, which keeps the focus: two Tabs from there reach 色削除.
    WhenModal<TGradationSet>([&](TGradationSet*) {
        EXPECT_EQ(focused(), grid);
        Control<QPushButton>(*dialog, "Btn_Cancel")->setFocus();
        Click(Control<QPushButton>(*dialog, "Btn_Cancel"));
    });
    // The click shows the dialog modally and returns only after it has closed, so the steps to
    // take inside it have to be registered beforehand.
    QTest::mouseClick(Control<QPushButton>(*Form1, "Btn_ColorSetting"), Qt::LeftButton);
    EXPECT_FALSE(dialog->isVisible());

    // Opened again: on the grid, and Tab Tab Space is ｷｬﾝｾﾙ (grid, OK, ｷｬﾝｾﾙ), never 色削除.
    WhenModal<TGradationSet>([&](TGradationSet*) {
        EXPECT_EQ(focused(), grid);
        // The focused widget is looked up again for each key: the first Tab leaves the grid, the
        // second leaves OK, and Space presses what it finds there.
        for (const Qt::Key key : { Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Space })
            QTest::keyClick(focused(), key);
    });
    QTest::mouseClick(Control<QPushButton>(*Form1, "Btn_ColorSetting"), Qt::LeftButton);
    EXPECT_FALSE(dialog->isVisible());
    // Seven colors still in both sets show that no color was deleted on the way out.
    EXPECT_EQ(dialog->Working.count, 7);
    EXPECT_EQ(dialog->Committed.count, 7);
    EXPECT_FALSE(watchdog.fired());
}

// ---- Files ----

TEST_F(GradationSetTest, SaveWritesTheWorkingCopyWithTheListedCountAndCommitsNothing)
{
    Open();
    Click(Control<QPushButton>(*dialog, "Btn_Mono"));
    PickCount("4");
    const std::filesystem::path target = folder.file("mine.dat");
    services().saveAnswers = { target };
    Click(Control<QPushButton>(*dialog, "Btn_Save"));

    // The count line says 4, but all twenty entries are written: the two mono colors, the rest of
    // the rainbow with its reserve, and zeros for the ten unused places.
    EXPECT_EQ(folder.read("mine.dat"),
        ColorFile(4,
            { kWhite, kBlack, kYellow, kGreen, kCyan, kBlue, kViolet, kPink, kWhite, kBlack, 0, 0,
                0, 0, 0, 0, 0, 0, 0, 0 }));
    EXPECT_EQ(services().messages, QStringList { kSaved });
    EXPECT_EQ(dialog->Committed.count, 7);
    EXPECT_EQ(dialog->Committed.colors, CreationCommittedSet().colors);

    // A place that cannot be written: only the routine's own message, which ends with why.
    services().messages.clear();
    // A folder given as the target cannot be opened as a file for writing, which brings about the
    // failure on purpose.
    services().saveAnswers = { folder.path() };
    Click(Control<QPushButton>(*dialog, "Btn_Save"));
    EXPECT_EQ(services().messages,
        QStringList { QStringLiteral("<SaveColorSetting>\nﾌｧｲﾙを開けません。\n -> ")
            + Utf8(folder.path()) + u'\n' + QStringLiteral("ﾌｫﾙﾀﾞです") });
}

TEST_F(GradationSetTest, LoadCommitsAtOnceAndFailedLoadsCommitNothing)
{
    const std::filesystem::path missing = folder.file("missing.dat");
    // The good file declares 12 and stores 20, so the expected working set has its reserve filled
    // from the file too. The short one declares 5 and stores 3, so reading stops at the fourth
    // color, the one its message names.
    folder.write("good.dat", ColorFile(12, InUse(Tints(20))));
    folder.write("short.dat", ColorFile(5, { Tint(0), Tint(1), Tint(2) }));
    folder.write("zero.dat", ColorFile(0, InUse(Tints(20))));
    const ColorSet mono5 { 5,
        { kWhite, kBlack, kYellow, kGreen, kCyan, kBlue, kViolet, kPink, kWhite, kBlack } };
    const ColorSet rainbow = CreationCommittedSet();
    // The reader's fallback: the rainbow preset, reserve included, over the colors it read.
    const ColorSet rainbowOverRead { 7,
        { kRed, kOrange, kYellow, kGreen, kCyan, kBlue, kViolet, kPink, kWhite, kBlack } };
    // A declared count of 0 leaves the old count of 5 and commits nothing, yet the twenty colors
    // of the file do replace the working ones, without a message.
    ColorSet zeroRead = mono5;
    for (int i = 0; i < 20; ++i)
        zeroRead.colors[i] = Tint(i);

    const struct
    {
        const char* name;
        std::string file;
        QStringList messages;
        ColorSet working;
        bool committed;
        const char* listText;
    } cases[] = {
        { "good file", "good.dat", {}, Tints(12), true, "12" },
        { "cannot be opened", "missing.dat",
            { QStringLiteral("<LoadColorSetting>\nﾌｧｲﾙが見つからないか、開けません。\n -> ")
                + Utf8(missing) },
            mono5, false, "5" },
        { "fewer colors than declared", "short.dat",
            { QStringLiteral("'色設定'-No.4の読み込みｴﾗｰが発生しました。"),
                QStringLiteral("初期設定色を適用します。") },
            rainbowOverRead, false, "7" },
        { "declared count 0", "zero.dat", {}, zeroRead, false, "5" },
    };
    Open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Arrange(mono5, 3);
        // The good file commits its colors, so the committed set is put back before each case;
        // otherwise the cases after it would compare with the wrong set.
        dialog->Committed = rainbow;
        services().messages.clear();
        services().openAnswers = { folder.file(c.file) };
        Click(Control<QPushButton>(*dialog, "Btn_Load"));

        EXPECT_EQ(services().messages, c.messages);
        EXPECT_EQ(dialog->Working.count, c.working.count);
        EXPECT_EQ(dialog->Working.colors, c.working.colors);
        const ColorSet& committed = c.committed ? c.working : rainbow;
        EXPECT_EQ(dialog->Committed.count, committed.count);
        // Only the committed colors in use are compared, while the working set above is checked
        // with its reserve as well.
        EXPECT_EQ(InUse(dialog->Committed), InUse(committed));
        ExpectShowsWorkingCopy(QString::fromUtf8(c.listText));
        // Row 3 exists before and after each load (12, 5, 7 and 5 rows), so loading has no reason
        // to move the current row.
        EXPECT_EQ(dialog->CurrentRow(), 3);
    }
}

TEST_F(GradationSetTest, AltAndALetterPressEachButtonWhateverTheCaption)
{
    Open();
    // Shortcuts work only in the active window, so the dialog is activated here and again after
    // each time it has been reopened.
    QApplication::setActiveWindow(dialog);
    const struct
    {
        QPushButton* button;
        Qt::Key letter;
    } keys[] = {
        { Control<QPushButton>(*dialog, "Btn_Colormap"), Qt::Key_R },
        { Control<QPushButton>(*dialog, "Btn_Mono"), Qt::Key_M },
        { Control<QPushButton>(*dialog, "Btn_Insert"), Qt::Key_I },
        { Control<QPushButton>(*dialog, "Btn_Delete"), Qt::Key_D },
        { Control<QPushButton>(*dialog, "Btn_Save"), Qt::Key_S },
        { Control<QPushButton>(*dialog, "Btn_Load"), Qt::Key_P },
        { Control<QPushButton>(*dialog, "Btn_OK"), Qt::Key_O },
        { Control<QPushButton>(*dialog, "Btn_Cancel"), Qt::Key_C },
    };
    for (const auto& k : keys) {
        SCOPED_TRACE(k.button->objectName().toStdString());
        const QKeySequence key(Qt::ALT | k.letter);
        EXPECT_EQ(k.button->shortcut(), key);
        // A caption that shows no letter names the key in its tool tip (the description
        // assistive technology reads).
        if (QKeySequence::mnemonic(k.button->text()).isEmpty()) {
            EXPECT_EQ(k.button->toolTip(), key.toString(QKeySequence::NativeText));
        }
        // OK and Cancel close the dialog, so it is opened again for the key that follows.
        if (!dialog->isVisible())
            Open();
        QApplication::setActiveWindow(dialog);
        QSignalSpy clicked(k.button, &QAbstractButton::clicked);
        // The key goes to the grid and not to the button, so the press can reach the button only
        // through its shortcut.
        QTest::keyClick(Control<ColorGrid>(*dialog, "Stg_ColorSet"), k.letter, Qt::AltModifier);
        // A button pressed by its shortcut is animated and emits clicked a moment later. The count
        // covers a click that has already come, and the wait covers one still on its way.
        EXPECT_TRUE(clicked.count() == 1 || clicked.wait());
    }
    Open();
    QApplication::setActiveWindow(dialog);
    // Alt+L belongs to the count list, which takes the focus and is not pressed.
    QTest::keyClick(Control<ColorGrid>(*dialog, "Stg_ColorSet"), Qt::Key_L, Qt::AltModifier);
    EXPECT_EQ(dialog->focusWidget(), Control<QComboBox>(*dialog, "Cmb_ColorCount"));
}

TEST_F(GradationSetTest, AfterAFileDialogTheDialogIsActiveAgainOnItsButton)
{
    // A file dialog that leaves another window active when it returns, as Qt's does on X11.
    QWidget elsewhere;
    services().onFileDialog = [&] {
        elsewhere.show();
        QApplication::setActiveWindow(&elsewhere);
    };
    folder.write("good.dat", ColorFile(3, InUse(Tints(3))));
    Open();
    QApplication::setActiveWindow(dialog);
    const struct
    {
        const char* name;
        QPushButton* button;
        std::optional<std::filesystem::path> answer;
    } cases[] = {
        { "a file loaded", Control<QPushButton>(*dialog, "Btn_Load"), folder.file("good.dat") },
        { "the open dialog cancelled", Control<QPushButton>(*dialog, "Btn_Load"), std::nullopt },
        { "the save dialog cancelled", Control<QPushButton>(*dialog, "Btn_Save"), std::nullopt },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both scripts get the same answer, so one loop serves both buttons; each button uses only
        // its own kind of dialog.
        services().openAnswers = { c.answer };
        services().saveAnswers = { c.answer };
        Click(c.button);
        QCoreApplication::processEvents(); // the window system's answer to the activation
        EXPECT_EQ(QApplication::activeWindow(), dialog);
        EXPECT_EQ(QApplication::focusWidget(), c.button);
        // The other window is hidden and the dialog made active again, so each case starts from
        // the same state.
        elsewhere.hide();
        QApplication::setActiveWindow(dialog);
    }
}

TEST_F(GradationSetTest, CancelledFacesChangeNothing)
{
    Open();
    const struct
    {
        const char* name;
        std::function<void()> act;
    } cases[] = {
        { "color picker", [&] { DoubleClick(grid->viewport(), CellCenter(1, 2)); } },
        { "open dialog", [&] { Click(Control<QPushButton>(*dialog, "Btn_Load")); } },
        { "save dialog", [&] { Click(Control<QPushButton>(*dialog, "Btn_Save")); } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Arrange(Tints(6), 2);
        c.act(); // every script is empty: the user cancels
        EXPECT_EQ(dialog->Working.count, 6);
        EXPECT_EQ(dialog->Working.colors, Tints(6).colors);
        EXPECT_EQ(dialog->Committed.colors, CreationCommittedSet().colors);
        EXPECT_TRUE(services().messages.isEmpty());
        ExpectShowsWorkingCopy(QStringLiteral("6"));
    }
    // One request of each kind proves that the three dialogs did open and were cancelled. Without
    // this, a click that missed its target would pass as well.
    EXPECT_EQ(services().colorRequests.size(), 1u);
    EXPECT_EQ(services().openRequests, 1);
    EXPECT_EQ(services().saveRequests, 1);
    // Nothing was written besides the start-up's colorset.dat.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()),
                  std::filesystem::directory_iterator()),
        1);
}

TEST_F(GradationSetTest, LoadedCountOfOneHasNoListItemAndEditsFromThere)
{
    // One color declared, twenty stored: the second is there for a Save to show.
    folder.write("one.dat", ColorFile(1, InUse(Tints(20))));
    // Each case loads the file anew, which puts both sets back to one color. Insert doubles that
    // color, while Save raises the count to 2 and so uncovers the stored Tint(1).
    const struct
    {
        const char* name;
        QPushButton* button;
        std::vector<TColor> colors;
        const char* listText;
    } cases[] = {
        { "delete does nothing", Control<QPushButton>(*dialog, "Btn_Delete"), { Tint(0) }, "" },
        { "insert makes two equal colors", Control<QPushButton>(*dialog, "Btn_Insert"),
            { Tint(0), Tint(0) }, "2" },
        { "save first shows and then writes a count of 2",
            Control<QPushButton>(*dialog, "Btn_Save"), { Tint(0), Tint(1) }, "2" },
    };
    Open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        services().openAnswers = { folder.file("one.dat") };
        Click(Control<QPushButton>(*dialog, "Btn_Load"));
        ASSERT_EQ(dialog->Working.count, 1);
        EXPECT_EQ(dialog->Committed.count, 1);
        EXPECT_EQ(grid->rowCount(), 1);
        // The list starts at 2, so a count of 1 selects nothing and its text is empty.
        EXPECT_EQ(Control<QComboBox>(*dialog, "Cmb_ColorCount")->currentIndex(), -1);
        ExpectShowsWorkingCopy(QString());

        services().messages.clear();
        services().saveAnswers = { folder.file("two.dat") };
        Click(c.button);
        EXPECT_EQ(InUse(dialog->Working), c.colors);
        ExpectShowsWorkingCopy(QString::fromUtf8(c.listText));
        if (c.button == Control<QPushButton>(*dialog, "Btn_Save")) {
            // All twenty stored colors go into the file, with the raised count of 2 in its first
            // line.
            EXPECT_EQ(folder.read("two.dat"), ColorFile(2, InUse(Tints(20))));
            EXPECT_EQ(services().messages, QStringList { kSaved });
        }
        // Neither the edits nor the save commit anything: the committed count is still the 1 that
        // the load brought.
        EXPECT_EQ(dialog->Committed.count, 1);
    }
}

// ---- Leaving the dialog ----

TEST_F(GradationSetTest, OkCommitsTheColorsInUseAndCancelRevertsThem)
{
    Open();
    // OK: the committed copy takes the colors in use; its reserve stays as it was.
    Click(Control<QPushButton>(*dialog, "Btn_Mono"));
    PickCount("4");
    Click(Control<QPushButton>(*dialog, "Btn_OK"));
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(dialog->OkFlag);
    // The expected set is the creation set with a count of 4 and its first two entries replaced.
    // Entries 3 and 4 need no change, because mono left the rainbow's yellow and green in the
    // working copy.
    ColorSet committed = CreationCommittedSet();
    committed.count = 4;
    committed.colors[0] = kWhite;
    committed.colors[1] = kBlack;
    EXPECT_EQ(dialog->Committed.count, 4);
    EXPECT_EQ(dialog->Committed.colors, committed.colors);

    // 10 and an edited tenth color, then Cancel: the count returns, the rows beyond go, and the
    // working entries beyond the committed count keep what they held.
    Open();
    Click(Control<QPushButton>(*dialog, "Btn_Colormap"));
    PickCount("10");
    // Row 9 is colors[8]. Cancel brings back the count of 4 and the four committed colors but does
    // not clear what lies beyond, so the picked color is still found there, between pink and
    // black.
    ClickRow(9);
    services().colorAnswers = { 0x0A0B0C };
    DoubleClick(grid->viewport(), CellCenter(1, 9));
    Click(Control<QPushButton>(*dialog, "Btn_Cancel"));
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_FALSE(dialog->OkFlag);
    EXPECT_EQ(dialog->Working.count, 4);
    EXPECT_EQ(InUse(dialog->Working), (std::vector<TColor> { kWhite, kBlack, kYellow, kGreen }));
    EXPECT_EQ(dialog->Working.colors[7], kPink);
    EXPECT_EQ(dialog->Working.colors[8], 0x0A0B0Cu);
    EXPECT_EQ(dialog->Working.colors[9], kBlack);
    // Row 9 no longer exists after the revert, so the current row falls back to the last of the
    // four.
    EXPECT_EQ(dialog->CurrentRow(), 4);
    Open();
    ExpectShowsWorkingCopy(QStringLiteral("4"));
}

TEST_F(GradationSetTest, TitleBarCloseKeepsTheEditsUncommittedUntilTheNextOk)
{
    // Closing from the title bar must leave OkFlag as it was, so both values are tried; with only
    // one, a close that always set that value would go unnoticed.
    for (const bool lastOk : { false, true }) {
        SCOPED_TRACE(lastOk);
        dialog->OkFlag = lastOk;
        Open();
        Click(Control<QPushButton>(*dialog, "Btn_Mono"));
        ClickRow(2);
        dialog->close();
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(dialog->OkFlag, lastOk);
        EXPECT_EQ(InUse(dialog->Working), (std::vector<TColor> { kWhite, kBlack }));
        EXPECT_EQ(dialog->Committed.count, 7);
        EXPECT_EQ(InUse(dialog->Committed), InUse(CreationCommittedSet()));

        // The same dialog opens again as it was left.
        Open();
        EXPECT_EQ(GradationSet, dialog);
        EXPECT_EQ(dialog->CurrentRow(), 2);
        ExpectShowsWorkingCopy(QStringLiteral("2"));
        Click(Control<QPushButton>(*dialog, "Btn_Colormap"));
        // Cancel returns the working copy to the seven committed colors, so the next round starts
        // from the same state. It also clears OkFlag, which is why the loop sets the flag itself.
        Click(Control<QPushButton>(*dialog, "Btn_Cancel"));
    }
    Open();
    Click(Control<QPushButton>(*dialog, "Btn_Mono"));
    dialog->close();
    Open();
    // The mono edit was made before the title bar close. OK in the next opening commits it
    // although nothing was changed in between.
    Click(Control<QPushButton>(*dialog, "Btn_OK"));
    EXPECT_EQ(InUse(dialog->Committed), (std::vector<TColor> { kWhite, kBlack }));
}

// Return and Enter press only the focused button (OK here): no button is the dialog's default,
// so on the count list they press nothing; Escape is ｷｬﾝｾﾙ wherever the focus is.
TEST_F(GradationSetTest, EnterPressesOnlyTheFocusedButtonEscapeIsCancel)
{
    enum class Outcome { Nothing, Ok, Cancel };
    const struct
    {
        const char* name;
        QWidget* focus;
        Qt::Key key;
        Outcome outcome;
    } cases[] = {
        { "Return on OK", Control<QPushButton>(*dialog, "Btn_OK"), Qt::Key_Return, Outcome::Ok },
        { "Enter on OK", Control<QPushButton>(*dialog, "Btn_OK"), Qt::Key_Enter, Outcome::Ok },
        { "Return on the count list", Control<QComboBox>(*dialog, "Cmb_ColorCount"), Qt::Key_Return,
            Outcome::Nothing },
        { "Escape in the grid", grid, Qt::Key_Escape, Outcome::Cancel },
        { "Escape on OK", Control<QPushButton>(*dialog, "Btn_OK"), Qt::Key_Escape,
            Outcome::Cancel },
        { "Escape on the count list", Control<QComboBox>(*dialog, "Cmb_ColorCount"), Qt::Key_Escape,
            Outcome::Cancel },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The dialog is still open after the case where nothing happens; showing it again then
        // makes no difference.
        Open();
        Click(Control<QPushButton>(*dialog, "Btn_Mono"));
        dialog->OkFlag = true; // as an earlier OK left it
        c.focus->setFocus();
        QTest::keyClick(c.focus, c.key);
        const bool cancels = c.outcome == Outcome::Cancel;
        EXPECT_EQ(dialog->isVisible(), c.outcome == Outcome::Nothing);
        // ｷｬﾝｾﾙ: the flag cleared, the working copy back to the committed one, and shown.
        EXPECT_EQ(dialog->OkFlag, !cancels);
        // Mono has left two colors in the working copy and seven are still committed, so 7 here
        // means that Cancel reverted and 2 that it did not.
        EXPECT_EQ(dialog->Working.count, cancels ? 7 : 2);
        ExpectShowsWorkingCopy(cancels ? QStringLiteral("7") : QStringLiteral("2"));
        // OK: the working copy committed.
        EXPECT_EQ(dialog->Committed.count, c.outcome == Outcome::Ok ? 2 : 7);
        // The picker must not open either, so neither Return nor Enter has been passed on to the
        // grid.
        EXPECT_TRUE(services().colorRequests.empty());
        if (c.outcome == Outcome::Ok) {
            // Back to the rainbow for the next case.
            Open();
            Click(Control<QPushButton>(*dialog, "Btn_Colormap"));
            Click(Control<QPushButton>(*dialog, "Btn_OK"));
        }
    }
}

TEST_F(GradationSetTest, ExecuteFromTheMainWindowRendersOnlyAfterOk)
{
    ModalWatchdog watchdog;
    const std::vector<TColor> rainbow =
        EngineRaster(CreationCommittedSet(), 200, 100, Vertical, 1.0f, false, 0.0f);
    ColorSet mono = CreationCommittedSet();
    ApplyColorPreset(mono, ColorPreset::Mono);
    const std::vector<TColor> monoPicture = EngineRaster(mono, 200, 100);
    // Checks the starting picture first, so that the later comparison with mono shows a real
    // change of the main window.
    ASSERT_TRUE(SameRaster(ToTColorRaster(Control<ImageControl>(*Form1, "Img_ColorBar")->picture()),
        rainbow, Control<ImageControl>(*Form1, "Img_ColorBar")->width()));

    // Mono and OK: the main window shows it at once.
    WhenModal<TGradationSet>([&](TGradationSet* shown) {
        EXPECT_EQ(shown, dialog);
        Click(Control<QPushButton>(*shown, "Btn_Mono"));
        Click(Control<QPushButton>(*shown, "Btn_OK"));
    });
    // The click comes back only when the modal dialog has been left, so the picture can be checked
    // right away.
    QTest::mouseClick(Control<QPushButton>(*Form1, "Btn_ColorSetting"), Qt::LeftButton);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(SameRaster(ToTColorRaster(Control<ImageControl>(*Form1, "Img_ColorBar")->picture()),
        monoPicture, Control<ImageControl>(*Form1, "Img_ColorBar")->width()));

    // Load and Cancel: the loaded set is committed, but Execute answers false and the main
    // window shows it only from its next render on.
    folder.write("three.dat", ColorFile(3, InUse(Tints(3))));
    services().openAnswers = { folder.file("three.dat") };
    WhenModal<TGradationSet>([&](TGradationSet* shown) {
        Click(Control<QPushButton>(*shown, "Btn_Load"));
        Click(Control<QPushButton>(*shown, "Btn_Cancel"));
    });
    QTest::mouseClick(Control<QPushButton>(*Form1, "Btn_ColorSetting"), Qt::LeftButton);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_FALSE(dialog->OkFlag); // what Execute answered
    EXPECT_EQ(InUse(dialog->Committed), InUse(Tints(3)));
    // Cancel reverts to the committed set, and the load has already replaced that, so the three
    // loaded colors remain in both copies.
    EXPECT_EQ(InUse(dialog->Working), InUse(Tints(3)));
    EXPECT_TRUE(SameRaster(ToTColorRaster(Control<ImageControl>(*Form1, "Img_ColorBar")->picture()),
        monoPicture, Control<ImageControl>(*Form1, "Img_ColorBar")->width()));
    EXPECT_FALSE(watchdog.fired());
}

} // namespace
} // namespace orvanta::test
