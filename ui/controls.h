// Small controls the windows share: the image control that shows a rendered raster, the value
// label with its Tag and double click, the color grid, and the bevel lines and frames of the
// layouts; and how their texts stay readable on any palette (ReadableTextColor, KeepTextReadable).
// How assistive technology sees them is in ui/accessibility.h.
#pragma once

#include <QAccessible>
#include <QImage>
#include <QKeySequence>
#include <QLabel>
#include <QList>
#include <QPalette>
#include <QPushButton>
#include <QTableWidget>
#include <QWidget>

#include <functional>
#include <utility>

namespace orvanta {

// ---- The layouts' scale ----
// The three windows are laid out in pixels for the desktop's usual 12-pixel font (9 points at 96
// dots per inch). Where the desktop's font (QApplication::font()) is larger, the layouts grow by
// the ratio of the two, geometry and faces together, so that every text keeps its room; at the
// designed font, or a smaller one, they keep their designed pixels. Make() and the faces
// (UiFont) apply it; a window applies it to every other size it sets.
inline constexpr double kDesignedFontPixels = 12.0;
// The ratio of the desktop's font to the designed one, at least 1.
double LayoutScale();
// A designed length, position, rectangle or size at LayoutScale(): rectangles by their edges,
// outwards to whole pixels, so that controls side by side stay side by side and every text keeps
// its room.
int Scaled(int designed);
QRect Scaled(const QRect& designed);
QSize Scaled(const QSize& designed);

// Creates a control of a layout: a child of `parent` named `name` (the name its handlers, tests
// and the end-to-end check find it by), at its layout position and size (scaled, Scaled()). `args`
// go to the control's constructor before the parent.
template<class W, class... A>
W* Make(QWidget* parent, const char* name, QRect geometry, A&&... args)
{
    auto* widget = new W(std::forward<A>(args)..., parent);
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(Scaled(geometry));
    return widget;
}

// An image control: shows its picture at its top-left corner, unscaled. The picture is the
// bitmap the last render left, exactly as large as the control was then (null before the first
// render); where the control is larger, the parent's background shows.
class ImageControl : public QWidget
{
public:
    explicit ImageControl(QWidget* parent = nullptr);

    const QImage& picture() const { return picture_; }

    // One render's hand-over. `fill` writes the width() x height() pixels of the new picture in
    // the display's format (QImage::Format_RGB32, 0xFFRRGGBB), row by row from the top, straight
    // into the picture's memory, which is reused while the size stays the same; the control then
    // shows the new picture. A size of 0 leaves an empty picture.
    using RasterFill = std::function<void(QRgb* pixels, int width, int height)>;
    void renderPicture(const RasterFill& fill);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage picture_;
};

// A label that shows a value, right-aligned in bold blue in its parent's face (blue where it reads,
// see KeepTextReadable): carries the index of its value in `Tag` and reports double clicks. Tab
// reaches it once bindKey gave it a key (a click never focuses it); focused, it shows the style's
// focus frame, and Space, Return, Enter or F2 does what a double click does.
class ValueLabel : public QLabel
{
    Q_OBJECT
public:
    explicit ValueLabel(const QString& text, int tag, QWidget* parent = nullptr);

    int Tag;

    // What a double click does, for the keyboard and for assistive technology: takes the focus
    // (so that the value's new text is announced when its keypad has closed) and reports
    // doubleClicked.
    void activate();

    // Opens the value's edit from the keyboard: `key` (Alt and a letter) does what a double click
    // does. `caption`, the label before the value, becomes the value's buddy (its label for
    // assistive technology); where the caption's text marks a mnemonic (a translated "&Width:"),
    // the caption's own shortcut opens the edit too, and `key` is not bound a second time.
    void bindKey(QLabel& caption, const QKeySequence& key);
    // The key bindKey gave the value (empty before).
    const QKeySequence& key() const;

    // What the value is ("Width"); with the value it names the label for assistive technology.
    void setValueName(const QString& name) { valueName_ = name; }
    const QString& valueName() const { return valueName_; }
    // The value's name and the value ("Width 200"), or the value alone when it has no name.
    QString spokenName() const;

signals:
    void doubleClicked();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QString valueName_;
    QKeySequence key_;
};

// Return and Enter press `button` while it has the focus, as Space does. (Qt's buttons take
// Return only as a dialog's default button, which Orvanta's dialogs do without: Return in the
// color grid must open the color, not press OK.)
void PressOnReturn(QPushButton& button);

// A button whose command also has a window shortcut (an action of the window's, as Ctrl+C is the
// image menu's Copy): assistive technology reads that key as the button's key binding, and the
// tooltip, which says what the button does and names the key, is also its description.
class CommandButton : public QPushButton
{
    Q_OBJECT
public:
    explicit CommandButton(const QString& text, QWidget* parent = nullptr);

    void setCommandKey(const QKeySequence& key, const QString& toolTip);
    const QKeySequence& commandKey() const { return commandKey_; }

private:
    QKeySequence commandKey_;
};

// The color grid of the color settings dialog: a table of two columns, the row labels and the
// colors, whose current color cell the user opens with Return, Enter, Space or F2 (the dialog
// handles the double click itself). Opening is only reported; what it does is the dialog's.
//
// Assistive technology hears of the current cell and the selection with the cells numbered as
// the grid's accessible interface numbers them (ui/accessibility.h): Qt's table view would count
// a column for its row header, which the grid hides, and name the wrong cell.
class ColorGrid : public QTableWidget
{
    Q_OBJECT
public:
    static constexpr int ColorColumn = 1;

    explicit ColorGrid(QWidget* parent = nullptr);

    // Makes the color cell of widget row `row` current and reports it opened once the event
    // loop runs again (for assistive technology, which must not wait on the color picker).
    void openCellLater(int row);

signals:
    void currentCellOpened();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void selectionChanged(
        const QItemSelection& selected, const QItemSelection& deselected) override;

private:
    // Tells assistive technology of `event` on the cell at `index` (nothing for an invalid one).
    void announceCell(QAccessible::Event event, const QModelIndex& index);
};

// A bevel: a lowered line along its top edge, or a frame around its whole rectangle.
class Bevel : public QWidget
{
public:
    enum class Shape { TopLine, Box };
    enum class Style { Lowered, Raised };
    Bevel(Shape shape, Style style, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Shape shape_;
    Style style_;
};

// ---- Readable texts ----
// The contrast ratio of two colors as WCAG defines it, from 1 (equal) to 21 (black on white).
double ContrastRatio(const QColor& a, const QColor& b);
// The contrast a text needs against its background to be read (WCAG's 4.5:1 for normal text).
inline constexpr double kReadableContrast = 4.5;
// Whether a contrast ratio reaches kReadableContrast at the two decimals contrast checkers give:
// the keypad display's classic gray on the light face is 4.49995:1.
bool ReachesReadableContrast(double ratio);
// `designed` where it reaches kReadableContrast against `background`; otherwise the first of
// `alternatives` that does, or, when none does, the one of all of them that comes closest.
QColor ReadableTextColor(
    const QColor& designed, const QColor& background, const QList<QColor>& alternatives);
// Keeps the `text` role of `widget`'s palette in `group` (QPalette::All: every group, measured in
// the active one) readable against its `background` role: the designed color where it reads (the
// designed pixels on light palettes), else the palette's own `alternatives`, taken from the
// palette the widget inherits, in `group` and then in the active group. Applied now and again
// whenever the widget's palette changes (a dark desktop theme, QApplication::setPalette).
// `appliedTo` is the group the color is given to: `group` unless said otherwise (QPalette::All
// for a widget that shows every state in the look of one group).
void KeepTextReadable(QWidget& widget, QPalette::ColorGroup group, QPalette::ColorRole text,
    QPalette::ColorRole background, const QColor& designed,
    const QList<QPalette::ColorRole>& alternatives,
    QPalette::ColorGroup appliedTo = QPalette::NColorGroups);

} // namespace orvanta
