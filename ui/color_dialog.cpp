#include "ui/color_dialog.h"

#include "colorfile/color_file.h"
#include "colorfile/color_file_formats.h"
#include "ui/appearance.h"
#include "ui/color_conversion.h"
#include "ui/color_file_drops.h"
#include "ui/controls.h"
#include "ui/error_display.h"
#include "ui/window_placement.h"

#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QShortcut>
#include <QStyledItemDelegate>
#include <QTableWidget>

#include <algorithm>
#include <array>
#include <cmath>
#include <type_traits>

namespace orvanta {

TGradationSet* GradationSet = nullptr;

namespace {

constexpr int kClientWidth = 201;
constexpr int kClientHeight = 349;
// The lines between color cells, and the outline of a selected cell.
constexpr QRgb kColorCellLine = 0xFFC0C0C0;
// The lines between fixed cells (header and labels).
constexpr QRgb kFixedCellLine = 0xFF000000;
// The contrast the outline of the current cell needs against the swatch it frames (WCAG's
// non-text contrast).
constexpr double kFocusContrast = 3.0;

QPushButton* MakeButton(QWidget* parent, const char* name, QRect geometry, const QString& caption)
{
    auto* button = Make<QPushButton>(parent, name, geometry, caption);
    // A dialog's buttons press on Enter by default, the default one wherever the focus is; here
    // Return and Enter press only the focused button (Return in the grid opens its color).
    button->setAutoDefault(false);
    PressOnReturn(*button);
    return button;
}

// One cell of the grid as the grid itself lays it out: the section `section` holds the cell and,
// along its right and bottom edges, the grid lines. The dialog paints the cell; the lines take
// the color of their area.
void PaintGridCell(
    TGradationSet& form, QPainter& painter, const QRect& section, int col, int row, bool selected)
{
    const bool fixed = col == 0 || row == 0;
    const QRect cell(section.topLeft(),
        QSize(section.width() - TGradationSet::GridLineWidth,
            section.height() - TGradationSet::GridLineWidth));
    const QColor line = QColor::fromRgb(fixed ? kFixedCellLine : kColorCellLine);
    const QTransform toDevice = painter.deviceTransform();
    const bool wholePixels = toDevice.type() <= QTransform::TxTranslate
        && toDevice.dx() == std::floor(toDevice.dx()) && toDevice.dy() == std::floor(toDevice.dy());
    if (wholePixels) {
        painter.save();
        painter.setClipRect(cell);
        form.Stg_ColorSetDrawCell(painter, col, row, cell, fixed, selected && !fixed);
        painter.restore();
        painter.fillRect(
            QRect(cell.right() + 1, section.top(), TGradationSet::GridLineWidth, section.height()),
            line);
        painter.fillRect(
            QRect(section.left(), cell.bottom() + 1, section.width(), TGradationSet::GridLineWidth),
            line);
        return;
    }

    // At a fractional scale (1.25 device pixels to the pixel) a section's edges fall inside device
    // pixels, and lines painted where they fall would be one device pixel thick here and two
    // there. The section's edges are rounded to whole device pixels instead (neighbouring sections
    // share each edge, so the rows still tile), every line is the same whole number of device
    // pixels, and the cell takes what is left: one device pixel more or less from row to row.
    const QRectF mapped = toDevice.mapRect(QRectF(section));
    const int left = qRound(mapped.left());
    const int top = qRound(mapped.top());
    const int right = qRound(mapped.right());
    const int bottom = qRound(mapped.bottom());
    const int lineWidth = std::max(
        1, static_cast<int>(std::floor(TGradationSet::GridLineWidth * std::abs(toDevice.m11()))));
    const int lineHeight = std::max(
        1, static_cast<int>(std::floor(TGradationSet::GridLineWidth * std::abs(toDevice.m22()))));
    const QRect deviceCell(left, top, right - left - lineWidth, bottom - top - lineHeight);
    // A world transform under which the painter draws in device pixels.
    const QTransform world = painter.worldTransform();
    const QTransform inDevicePixels = toDevice.inverted() * world;

    painter.save();
    painter.setWorldTransform(inDevicePixels);
    painter.setClipRect(deviceCell);
    // The scaled cell can stop short of the rounded line; its fill reaches the line.
    painter.fillRect(deviceCell, form.Stg_ColorSetCellFill(row, fixed));
    painter.setWorldTransform(world);
    form.Stg_ColorSetDrawCell(painter, col, row, cell, fixed, selected && !fixed);
    painter.restore();
    painter.save();
    painter.setWorldTransform(inDevicePixels);
    painter.fillRect(QRect(right - lineWidth, top, lineWidth, bottom - top), line);
    painter.fillRect(QRect(left, bottom - lineHeight, right - left, lineHeight), line);
    painter.restore();
}

// Grid rows 1 and up: the label column and the color column.
class GridCellDelegate final : public QStyledItemDelegate
{
public:
    GridCellDelegate(TGradationSet& form, QObject* parent)
        : QStyledItemDelegate(parent)
        , form_(form)
    { }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
        const QModelIndex& index) const override
    {
        PaintGridCell(form_, *painter, option.rect, index.column(), index.row() + 1,
            option.state.testFlag(QStyle::State_Selected));
    }

private:
    TGradationSet& form_;
};

// Grid row 0, the header: it stays in place while the rows scroll.
class GridHeader final : public QHeaderView
{
public:
    GridHeader(TGradationSet& form, QWidget* parent)
        : QHeaderView(Qt::Horizontal, parent)
        , form_(form)
    { }

    QSize sizeHint() const override
    {
        return { QHeaderView::sizeHint().width(),
            Scaled(TGradationSet::RowHeight) + TGradationSet::GridLineWidth };
    }

protected:
    // Beside the two columns the header row shows the grid's background, as the rows do (the
    // style would draw an empty header there).
    void paintEvent(QPaintEvent* event) override
    {
        QHeaderView::paintEvent(event);
        const int last = count() - 1;
        const int end = last < 0 ? 0 : sectionViewportPosition(last) + sectionSize(last);
        QPainter(viewport())
            .fillRect(QRect(end, 0, viewport()->width() - end, viewport()->height()),
                palette().color(QPalette::Base));
    }

    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override
    {
        PaintGridCell(form_, *painter, rect, logicalIndex, 0, false);
    }

private:
    TGradationSet& form_;
};

} // namespace

TGradationSet::TGradationSet(
    UiServices& services, std::filesystem::path programFolder, QWidget* parent)
    : QDialog(parent,
        Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
            | Qt::MSWindowsFixedSizeDialogHint)
    , services_(services)
    , messages_(services, *this)
    , programFolder_(std::move(programFolder))
    , recent_(programFolder_)
{
    setObjectName(QStringLiteral("GradationSet"));
    TakeColorFileDrops(*this, [this](const std::filesystem::path& file) { OpenColorFile(file); });
    CreateColorSets(Working, Committed);

    setWindowTitle(tr("Orvanta Colors"));
    setFont(UiFont(12));
    setFixedSize(Scaled(QSize(kClientWidth, kClientHeight)));
    KeepUnmaximised(*this);

    Bevel2 =
        Make<Bevel>(this, "Bevel2", { 14, 6, 29, 301 }, Bevel::Shape::Box, Bevel::Style::Raised);
    Img_ColorBar = Make<ImageControl>(this, "Img_ColorBar", { 16, 8, 25, 297 });
    // Captions and buttons have fixed boxes: a translation must fit the width each comment
    // gives, at the dialog's 12-pixel face.
    Label1 = Make<QLabel>(this, "Label1", { 60, 10, 50, 12 },
        //: The number of colors, beside its list; at most 50 pixels wide. & marks the letter of
        //: Alt+L, which goes to the list.
        tr("Co&lors:"));
    Cmb_ColorCount = Make<QComboBox>(this, "Cmb_ColorCount", { 128, 6, 49, 20 });
    Cmb_ColorCount->setEditable(false);

    Stg_ColorSet = Make<ColorGrid>(this, "Stg_ColorSet", { 56, 32, 137, 191 });
    Stg_ColorSet->setColumnCount(2);
    Stg_ColorSet->setHorizontalHeader(new GridHeader(*this, Stg_ColorSet));
    Stg_ColorSet->setItemDelegate(new GridCellDelegate(*this, Stg_ColorSet));
    QHeaderView* columns = Stg_ColorSet->horizontalHeader();
    columns->setMinimumSectionSize(0);
    columns->setSectionResizeMode(QHeaderView::Fixed);
    columns->resizeSection(0, Scaled(LabelColumnWidth) + GridLineWidth);
    columns->resizeSection(1, Scaled(ColorColumnWidth) + GridLineWidth);
    columns->setSectionsClickable(false);
    columns->setHighlightSections(false);
    QHeaderView* rows = Stg_ColorSet->verticalHeader();
    rows->setMinimumSectionSize(0);
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setDefaultSectionSize(Scaled(RowHeight) + GridLineWidth);
    rows->hide();
    Stg_ColorSet->setShowGrid(false); // the cells draw their own lines
    Stg_ColorSet->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Stg_ColorSet->setSelectionMode(QAbstractItemView::ContiguousSelection);
    Stg_ColorSet->setSelectionBehavior(QAbstractItemView::SelectItems);
    Stg_ColorSet->setTabKeyNavigation(false); // Tab leaves the grid
    Stg_ColorSet->setWordWrap(false);
    Stg_ColorSet->setCornerButtonEnabled(false);
    Stg_ColorSet->viewport()->installEventFilter(this);
    columns->viewport()->installEventFilter(this);

    Btn_Colormap = MakeButton(this, "Btn_Colormap", { 56, 228, 65, 21 },
        //: The rainbow preset; buttons of this dialog are 65 pixels wide, OK and Cancel 57. & marks
        //: the letter of Alt+R, which presses it: keep it on R, or leave it out where the caption
        //: has no R (the button keeps its key).
        tr("&Rainbow"));
    Btn_Mono = MakeButton(this, "Btn_Mono", { 128, 228, 65, 21 },
        //: The preset from black to white. & marks the letter of Alt+M.
        tr("&Mono"));
    Btn_Insert = MakeButton(this, "Btn_Insert", { 56, 256, 65, 21 },
        //: Inserts a copy of the current color before it. & marks the letter of Alt+I.
        tr("&Insert"));
    Btn_Delete = MakeButton(this, "Btn_Delete", { 128, 256, 65, 21 },
        //: Deletes the current color. & marks the letter of Alt+D.
        tr("&Delete"));
    Btn_Save = MakeButton(this, "Btn_Save", { 56, 284, 65, 21 },
        //: & marks the letter of Alt+S.
        tr("&Save…"));
    Btn_Load = MakeButton(this, "Btn_Load", { 128, 284, 65, 21 },
        //: & marks the letter of Alt+P.
        tr("O&pen…"));
    Bevel1 = Make<Bevel>(
        this, "Bevel1", { 8, 312, 185, 9 }, Bevel::Shape::TopLine, Bevel::Style::Lowered);
    Btn_OK = MakeButton(this, "Btn_OK", { 8, 320, 57, 21 },
        //: & marks the letter of Alt+O.
        tr("&OK"));
    Btn_Cancel = MakeButton(this, "Btn_Cancel", { 136, 320, 57, 21 },
        //: & marks the letter of Alt+C.
        tr("&Cancel"));

    Lbl_ColorCount =
        Make<ValueLabel>(this, "Lbl_ColorCount", { 74, 321, 29, 13 }, QStringLiteral("7"), 0);
    QFont larger = Lbl_ColorCount->font();
    larger.setPixelSize(Scaled(13));
    Lbl_ColorCount->setFont(larger);
    Lbl_ColorCount->hide();

    setTabOrder(Stg_ColorSet, Btn_OK);
    setTabOrder(Btn_OK, Btn_Cancel);
    setTabOrder(Btn_Cancel, Btn_Insert);
    setTabOrder(Btn_Insert, Btn_Delete);
    setTabOrder(Btn_Delete, Btn_Colormap);
    setTabOrder(Btn_Colormap, Btn_Mono);
    setTabOrder(Btn_Mono, Btn_Save);
    setTabOrder(Btn_Save, Btn_Load);
    setTabOrder(Btn_Load, Cmb_ColorCount);
    Stg_ColorSet->setFocus();

    // activated: the user's pick (mouse, keys or wheel), not a selection set by ShowColorSet.
    connect(
        Cmb_ColorCount, &QComboBox::activated, this, guarded([this] { Cmb_ColorCountChange(); }));
    connect(
        Stg_ColorSet, &QTableWidget::cellClicked, this, guarded([this] { Stg_ColorSetClick(); }));
    connect(Btn_Insert, &QPushButton::clicked, this, guarded([this] { Btn_InsertClick(); }));
    connect(Btn_Delete, &QPushButton::clicked, this, guarded([this] { Btn_DeleteClick(); }));
    connect(Btn_Colormap, &QPushButton::clicked, this, guarded([this] { Btn_ColormapClick(); }));
    connect(Btn_Mono, &QPushButton::clicked, this, guarded([this] { Btn_MonoClick(); }));
    connect(Btn_Save, &QPushButton::clicked, this, guarded([this] { Btn_SaveClick(); }));
    connect(Btn_Load, &QPushButton::clicked, this, guarded([this] { Btn_LoadClick(); }));
    connect(Btn_OK, &QPushButton::clicked, this, guarded([this] { Btn_OKClick(); }));
    connect(Btn_Cancel, &QPushButton::clicked, this, guarded([this] { Btn_CancelClick(); }));
    connect(
        Lbl_ColorCount, &ValueLabel::doubleClicked, this, guarded([this] { Lbl_DataDblClick(); }));
    connect(Stg_ColorSet, &ColorGrid::currentCellOpened, this,
        guarded([this] { Stg_ColorSetDblClick(); }));
    setUpNames();

    FormCreate();
}

bool TGradationSet::Execute()
{
    // Centred on the screen each time it is shown, not over the main window. It opens on the
    // grid, whichever control had the focus when it last closed.
    CentreOnScreen(*this);
    Stg_ColorSet->setFocus();
    exec();
    return OkFlag;
}

void TGradationSet::ShowColorSet()
{
    const int count = Working.count;
    const int current = Stg_ColorSet->currentRow();
    Stg_ColorSet->setRowCount(count);
    WriteGridTexts();
    // The current cell stays where it is; when its row went away the last row takes its place.
    if (current < 0 || current >= count)
        Stg_ColorSet->setCurrentCell(count - 1, 1);
    // No item for a count of 1: the list then shows an empty text.
    Cmb_ColorCount->setCurrentIndex(Cmb_ColorCount->findText(QString::number(count)));
    DrawWorkingGradation(*Img_ColorBar);
    Stg_ColorSet->viewport()->update();
}

int TGradationSet::CurrentRow() const
{
    return Stg_ColorSet->currentRow() + 1;
}

void TGradationSet::WriteGridTexts()
{
    Stg_ColorSet->setHorizontalHeaderLabels({ //: The grid's header: the colors' numbers (a column
                                              //: 64 pixels wide), then the colors (49).
        tr("Number"), tr("Color") });
    for (int i = 0; i < Stg_ColorSet->rowCount(); ++i) {
        if (!Stg_ColorSet->item(i, 0)) {
            auto* label = new QTableWidgetItem();
            // A label cell never becomes the current cell: a click on it, or Left, stays put.
            label->setFlags(Qt::NoItemFlags);
            Stg_ColorSet->setItem(i, 0, label);
            auto* color = new QTableWidgetItem();
            color->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            Stg_ColorSet->setItem(i, 1, color);
        }
        //: A color's number in the grid.
        Stg_ColorSet->item(i, 0)->setText(tr("No.%1").arg(i + 1));
        //: A color cell's name for assistive technology: its number and its color (#RRGGBB).
        Stg_ColorSet->item(i, 1)->setData(Qt::AccessibleTextRole,
            tr("Color %1: %2")
                .arg(i + 1)
                .arg(ToQColor(Working.colors[i]).name(QColor::HexRgb).toUpper()));
    }
}

void TGradationSet::setUpNames()
{
    Label1->setBuddy(Cmb_ColorCount);
    // Alt and a letter press each button, as a caption's mnemonic does. A caption that marks
    // none (the designed Japanese ones) keeps its text exactly: the button takes the key all the
    // same, and its tool tip, which assistive technology reads as its description, names it.
    const struct
    {
        QAbstractButton* button;
        Qt::Key letter;
    } buttons[] = {
        { Btn_Colormap, Qt::Key_R },
        { Btn_Mono, Qt::Key_M },
        { Btn_Insert, Qt::Key_I },
        { Btn_Delete, Qt::Key_D },
        { Btn_Save, Qt::Key_S },
        { Btn_Load, Qt::Key_P },
        { Btn_OK, Qt::Key_O },
        { Btn_Cancel, Qt::Key_C },
    };
    for (const auto& b : buttons) {
        if (!QKeySequence::mnemonic(b.button->text()).isEmpty())
            continue;
        const QKeySequence key(Qt::ALT | b.letter);
        b.button->setShortcut(key);
        b.button->setToolTip(key.toString(QKeySequence::NativeText));
    }
    // The count list's caption the same way: Alt+L goes to the list.
    if (QKeySequence::mnemonic(Label1->text()).isEmpty()) {
        const QKeySequence key(Qt::ALT | Qt::Key_L);
        auto* toList = new QShortcut(key, this);
        connect(toList, &QShortcut::activated, Cmb_ColorCount,
            [this] { Cmb_ColorCount->setFocus(Qt::ShortcutFocusReason); });
        Cmb_ColorCount->setToolTip(key.toString(QKeySequence::NativeText));
    }
    // Names and descriptions for assistive technology.
    Img_ColorBar->setAccessibleName(tr("Preview"));
    Img_ColorBar->setAccessibleDescription(
        tr("The colors as a vertical gradation, the first at the top."));
    // The preview has no menu of its own.
    Img_ColorBar->setContextMenuPolicy(Qt::NoContextMenu);
    Stg_ColorSet->setAccessibleName(tr("Colors"));
    Stg_ColorSet->setAccessibleDescription(
        tr("Double-click a color or press Return, Space or F2 on it to change it."));
}

int TGradationSet::ListedCount() const
{
    bool ok = false;
    const int n = Cmb_ColorCount->currentText().toInt(&ok);
    return ok ? n : 2;
}

int TGradationSet::SaveColorSetting(
    const std::filesystem::path& fileName, const TColor* colors, int count)
{
    return SaveColorFile(fileName, ColorFileFormatOf(fileName), colors, count, messages_);
}

int TGradationSet::LoadColorSetting(const std::filesystem::path& fileName)
{
    return LoadColorFile(fileName, Working, messages_);
}

void TGradationSet::LoadDefaultColorSetting()
{
    orvanta::LoadDefaultColorSetting(
        programFolder_, Working, Committed, messages_, [this] { ShowColorSet(); });
}

void TGradationSet::DrawGradation(ImageControl& image, const TColor* colors, int colorCount,
    int direction, float cycle, bool reverse, float offset, const RenderStyle& style)
{
    if (!style.HasDesignedPixels()) {
        // Other blends mix red, green and blue unlike one another (OKLab), so they are rendered
        // from the TColor values and put in the display's layout afterwards.
        const int count = std::min(colorCount, kMaxColors);
        image.renderPicture([&](QRgb* pixels, int width, int height) {
            RenderStyledGradation(pixels, width, height, colors, count,
                static_cast<GradationDirection>(direction), cycle, reverse, offset, style);
            const std::size_t n =
                static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
            for (std::size_t i = 0; i < n; ++i)
                pixels[i] = ToQRgb(pixels[i]);
        });
        return;
    }
    // The engine blends red, green and blue with the same arithmetic and carries the top byte of
    // a segment's start color into the segment. Handed the colors in the display's layout
    // (0xFFRRGGBB: blue where TColor keeps red, an opaque top byte), it therefore computes the
    // display's pixels themselves, exactly the W x H colors of the TColor raster with their
    // channels in the display's places: the picture takes them with no pass of its own.
    static_assert(std::is_same_v<QRgb, TColor>);
    Q_ASSERT(colorCount <= kMaxColors);
    std::array<TColor, kMaxColors> display {};
    const int count = std::min(colorCount, kMaxColors);
    for (int i = 0; i < count; ++i)
        display[i] = ToQRgb(colors[i]);
    image.renderPicture([&](QRgb* pixels, int width, int height) {
        RenderGradation(pixels, width, height, display.data(), count,
            static_cast<GradationDirection>(direction), cycle, reverse, offset);
    });
}

void TGradationSet::DrawCommittedGradation(ImageControl& image, int direction, float cycle,
    bool reverse, float offset, const RenderStyle& style)
{
    DrawGradation(
        image, Committed.colors.data(), Committed.count, direction, cycle, reverse, offset, style);
}

void TGradationSet::DrawWorkingGradation(ImageControl& image)
{
    DrawGradation(image, Working.colors.data(), Working.count, Vertical, 1.0f, false, 0.0f);
}

// ---- Handlers ----

void TGradationSet::FormCreate()
{
    Cmb_ColorCount->clear();
    for (int n = 2; n <= kMaxColors; ++n)
        Cmb_ColorCount->addItem(QString::number(n));
    Cmb_ColorCount->setCurrentIndex(Cmb_ColorCount->findText(QString::number(Committed.count)));
    Stg_ColorSet->setRowCount(Working.count);
    WriteGridTexts();
    Stg_ColorSet->setCurrentCell(0, 1);
    SetColorCount(Working, ListedCount());
    DrawWorkingGradation(*Img_ColorBar);
}

QColor TGradationSet::Stg_ColorSetCellFill(int row, bool fixed) const
{
    return fixed ? Stg_ColorSet->palette().color(QPalette::Button)
                 : ToQColor(Working.colors[row - 1]);
}

void TGradationSet::Stg_ColorSetDrawCell(
    QPainter& canvas, int col, int row, const QRect& rect, bool fixed, bool selected)
{
    const QPalette& colors = Stg_ColorSet->palette();
    const QColor fill = Stg_ColorSetCellFill(row, fixed);
    canvas.fillRect(rect, fill);
    if (fixed) {
        canvas.setPen(colors.color(QPalette::Light));
        canvas.drawLine(rect.topLeft(), rect.topRight());
        canvas.drawLine(rect.topLeft(), rect.bottomLeft());
        canvas.setPen(colors.color(QPalette::Dark));
        canvas.drawLine(rect.bottomLeft(), rect.bottomRight());
        canvas.drawLine(rect.topRight(), rect.bottomRight());
    }
    if (selected) {
        // A 2-pixel pen centred on the path from the cell's second pixel to its last one: the
        // outline covers the second and third pixel at the top and left and the last pixel (and
        // the grid line beyond it, of the same color) at the bottom and right.
        // The designed light gray where it stands out from the swatch by WCAG's 3:1 for what
        // shows the focus; on a light swatch, where the gray would fade into it, black.
        const QColor designedLine = QColor::fromRgb(kColorCellLine);
        QPen outline(
            ContrastRatio(designedLine, fill) >= kFocusContrast ? designedLine : QColor(Qt::black),
            2);
        outline.setJoinStyle(Qt::MiterJoin);
        canvas.setPen(outline);
        canvas.setBrush(Qt::NoBrush);
        canvas.drawRect(QRectF(rect).adjusted(1.5, 1.5, -0.5, -0.5));
    }
    const QString text = row == 0 ? Stg_ColorSet->horizontalHeaderItem(col)->text()
                                  : Stg_ColorSet->item(row - 1, col)->text();
    // Black where it reads on the fill (the designed look); on a dark palette's button face the
    // palette's own button text.
    canvas.setPen(ReadableTextColor(Qt::black, fill,
        { colors.color(QPalette::ButtonText), colors.color(QPalette::WindowText) }));
    canvas.setFont(font());
    canvas.drawText(rect.adjusted(2, 1, -2, -1), Qt::AlignCenter | Qt::TextSingleLine, text);
}

void TGradationSet::Stg_ColorSetDblClick()
{
    // The current cell, not the one under the pointer.
    const int col = Stg_ColorSet->currentColumn();
    const int row = CurrentRow();
    if (col < 1 || row < 1)
        return;
    const std::optional<TColor> picked = services_.pickColor(this, Working.colors[row - 1]);
    if (!picked)
        return;
    Working.colors[row - 1] = *picked;
    WriteGridTexts();
    Stg_ColorSet->viewport()->update();
    DrawWorkingGradation(*Img_ColorBar);
}

void TGradationSet::Stg_ColorSetClick() { }

void TGradationSet::Cmb_ColorCountChange()
{
    SetColorCount(Working, ListedCount());
    ShowColorSet();
}

void TGradationSet::Btn_InsertClick()
{
    InsertColor(Working, CurrentRow() - 1);
    ShowColorSet();
}

void TGradationSet::Btn_DeleteClick()
{
    if (Working.count < 2)
        return;
    DeleteColor(Working, CurrentRow() - 1);
    ShowColorSet();
}

void TGradationSet::Btn_ColormapClick()
{
    ApplyColorPreset(Working, ColorPreset::Rainbow);
    ShowColorSet();
}

void TGradationSet::Btn_MonoClick()
{
    ApplyColorPreset(Working, ColorPreset::Mono);
    ShowColorSet();
}

void TGradationSet::Btn_SaveClick()
{
    // The list's count first: a count of 1 (no item shown) is saved as 2.
    const int listed = ListedCount();
    if (listed != Working.count) {
        SetColorCount(Working, listed);
        ShowColorSet();
    }
    services_.setColorFileFolder(recent_.folder());
    const std::optional<std::filesystem::path> path = services_.saveColorFile(this);
    regainActivation(*Btn_Save);
    if (!path)
        return;
    recent_.setFolder(path->parent_path());
    if (SaveColorSetting(*path, Working.colors.data(), Working.count) == 1) {
        recent_.add(*path);
        services_.showMessage(this, tr("The colors were saved to the file."));
    }
}

void TGradationSet::Btn_LoadClick()
{
    services_.setColorFileFolder(recent_.folder());
    const std::optional<std::filesystem::path> path = services_.openColorFile(this);
    regainActivation(*Btn_Load);
    if (!path)
        return;
    recent_.setFolder(path->parent_path());
    OpenColorFile(*path);
}

bool TGradationSet::OpenColorFile(const std::filesystem::path& fileName)
{
    const int result = LoadColorSetting(fileName);
    if (result > 0) {
        SetColorCount(Working, result);
        ShowColorSet();
        CopyColorSet(Working, Committed);
        recent_.add(fileName);
        return true;
    }
    // After a read error the working copy holds the rainbow preset the reader applied.
    ShowColorSet();
    return false;
}

void TGradationSet::regainActivation(QWidget& focus)
{
    // A file dialog that returns without a box after it leaves the dialog inactive on X11 (Qt
    // does not hand the activation back): no focus frame, no focus events, keys going nowhere
    // to be seen. The dialog takes it back, its focus where it was (the button that opened the
    // file dialog).
    if (!isVisible() || isActiveWindow())
        return;
    focus.setFocus(Qt::ActiveWindowFocusReason);
    raise();
    activateWindow();
}

void TGradationSet::Btn_OKClick()
{
    OkFlag = true;
    CopyColorSet(Working, Committed);
    accept();
}

void TGradationSet::Btn_CancelClick()
{
    OkFlag = false;
    CopyColorSet(Committed, Working);
    ShowColorSet();
    reject();
}

void TGradationSet::Lbl_DataDblClick() { }

void TGradationSet::keyPressEvent(QKeyEvent* event)
{
    // Esc is Cancel (ｷｬﾝｾﾙ), not the dialog's own close, which would leave the edits in the working
    // copy. (No button presses on Enter: none is a default button, see MakeButton.)
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        guarded([this] { Btn_CancelClick(); })();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TGradationSet::eventFilter(QObject* watched, QEvent* event)
{
    const bool cells = watched == Stg_ColorSet->viewport();
    const bool header = watched == Stg_ColorSet->horizontalHeader()->viewport();
    if (!cells && !header)
        return QDialog::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonDblClick:
        // Anywhere in the grid, header and labels included: the handler takes the current cell.
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            guarded([this] { Stg_ColorSetDblClick(); })();
        return true;
    case QEvent::MouseButtonPress: {
        // Only a left press on a color cell moves the current cell and starts a selection; a
        // press on a label, below the rows or with another button leaves both alone.
        if (!cells)
            return false;
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const QModelIndex index = Stg_ColorSet->indexAt(mouse->position().toPoint());
        return mouse->button() != Qt::LeftButton || !index.isValid() || index.column() != 1;
    }
    default:
        return false;
    }
}

} // namespace orvanta
