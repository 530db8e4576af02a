/*
 * Provides the widgets and helpers of the windows: sizes scaled to the desktop font, a picture
 * area, value labels and a color table worked by keyboard, bevels, and text colors held readable.
 * Labels and table only emit signals when a value or cell is to be opened; what opens is up to the
 * receiver. Behavior is added to existing widgets by small event filter objects, which are
 * children of the widget they watch and so need no other owner. The scaling functions all rest on
 * LayoutScale, and the color choice on ContrastRatio.
 */
#include "ui/controls.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QShortcut>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

#include <algorithm>
#include <cmath>
#include <new>

namespace orvanta {

double LayoutScale()
{
    const QFont desktop = QApplication::font();
    double pixels = desktop.pixelSize();
    // A font set in points reports -1 as its pixel size, so the size is worked out from the
    // screen's resolution: 9 points at 96 dots per inch are 9 * 96 / 72 = 12 pixels.
    if (pixels <= 0) {
        const QScreen* screen = QGuiApplication::primaryScreen();
        pixels = desktop.pointSizeF() * (screen ? screen->logicalDotsPerInchY() : 96.0) / 72.0;
    }
    // Never below 1: a desktop font smaller than the designed one leaves the layout at its
    // designed size.
    return std::max(1.0, pixels / kDesignedFontPixels);
}

int Scaled(int designed)
{
    const double scale = LayoutScale();
    // Comparing for equality works because std::max hands back exactly 1.0 in the unscaled case.
    // Otherwise the nearest pixel is taken, halves away from zero: 25 at 1.5 is 37.5 and gives 38.
    return scale == 1.0 ? designed : static_cast<int>(std::lround(designed * scale));
}

QRect Scaled(const QRect& designed)
{
    const double scale = LayoutScale();
    if (scale == 1.0)
        return designed;
    // Outwards to whole pixels: a text that filled its designed box still fits the scaled one,
    // whose face is rounded to whole pixels too.
    const auto lower = [scale](int v) { return static_cast<int>(std::floor(v * scale + 1e-9)); };
    // The 1e-9 in both helpers absorbs floating-point error, so a product that is whole but for a
    // tiny remainder does not grow the box by a pixel.
    const auto upper = [scale](int v) { return static_cast<int>(std::ceil(v * scale - 1e-9)); };
    // The far edge is scaled and the near one subtracted, instead of scaling the width alone. At
    // 1.25, left 10 and width 25 give floor(12.5) = 12 and ceil(43.75) = 44, so the width is 32.
    const int left = lower(designed.left());
    const int top = lower(designed.top());
    return { left, top, upper(designed.left() + designed.width()) - left,
        upper(designed.top() + designed.height()) - top };
}

QSize Scaled(const QSize& designed)
{
    return { Scaled(designed.width()), Scaled(designed.height()) };
}

ImageControl::ImageControl(QWidget* parent)
    : QWidget(parent)
{ }

void ImageControl::renderPicture(const RasterFill& fill)
{
    const int w = width();
    const int h = height();
    // The image is made anew only when the size has changed; otherwise `fill` writes over the last
    // picture and has to set each pixel itself, as nothing is cleared.
    if (picture_.size() != QSize(w, h))
        picture_ = QImage(w, h, QImage::Format_RGB32);
    if (w > 0 && h > 0) {
        // QImage reports a failed allocation by being null, not by throwing, so it is turned into
        // an exception here, before `fill` could get a null pointer. An empty control skips this,
        // since its image is rightly null.
        if (picture_.isNull())
            throw std::bad_alloc();
        // A 32-bit image has no padding at the end of its lines: the whole picture is one
        // W x H run of pixels, rows top to bottom.
        Q_ASSERT(picture_.bytesPerLine() == w * 4);
        fill(reinterpret_cast<QRgb*>(picture_.bits()), w, h);
    }
    update();
}

void ImageControl::paintEvent(QPaintEvent*)
{
    // Shows the picture last rendered, at its own size: a resize needs a new renderPicture, for
    // nothing is stretched or computed here.
    QPainter painter(this);
    painter.drawImage(0, 0, picture_);
}

ValueLabel::ValueLabel(const QString& text, int tag, QWidget* parent)
    : QLabel(text, parent)
    , Tag(tag)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont bold = font();
    bold.setBold(true);
    setFont(bold);
    // Blue is the wanted color; where it is too faint on the window's background, the palette's
    // link color and then its normal text color are tried.
    KeepTextReadable(*this, QPalette::All, QPalette::WindowText, QPalette::Window, Qt::blue,
        { QPalette::Link, QPalette::WindowText });
}

void ValueLabel::activate()
{
    // As a caption's key gives its buddy the focus: the keyboard is on this value now, and it is
    // the value the focus comes back to, with its new text, when its keypad closes.
    setFocus(Qt::ShortcutFocusReason);
    emit doubleClicked();
}

QString ValueLabel::spokenName() const
{
    // Without a value name the text alone is spoken, with no leading space.
    if (valueName_.isEmpty())
        return text();
    //: A value's name for assistive technology: what the value is, then the value ("Width 200").
    return tr("%1 %2").arg(valueName_, text());
}

void ValueLabel::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        emit doubleClicked();
    QLabel::mouseDoubleClickEvent(event);
}

void ValueLabel::keyPressEvent(QKeyEvent* event)
{
    // The Enter of the numeric keypad arrives with KeypadModifier, so that one is masked out. With
    // Ctrl, Alt or Shift held the key is not taken and goes on to QLabel.
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_F2:
        if (plain) {
            event->accept();
            emit doubleClicked();
            return;
        }
        break;
    default:
        break;
    }
    QLabel::keyPressEvent(event);
}

void ValueLabel::paintEvent(QPaintEvent* event)
{
    QLabel::paintEvent(event);
    if (!hasFocus())
        return;
    // Drawn after QLabel's own painting, so that the frame lies on top of the text.
    QStylePainter painter(this);
    QStyleOptionFocusRect frame;
    frame.initFrom(this);
    frame.backgroundColor = palette().color(QPalette::Window);
    painter.drawPrimitive(QStyle::PE_FrameFocusRect, frame);
}

namespace {

// Return and Enter on a focused button (PressOnReturn).
class ReturnPress final : public QObject
{
public:
    explicit ReturnPress(QPushButton& button)
        : QObject(&button)
        , button_(button)
    {
        button.installEventFilter(this);
    }

    // A filter sees the key before the button does, and returning true keeps it from reaching the
    // button or its dialog. A disabled button lets the key through.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool plain = (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
        if (!plain || (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
            || !button_.isEnabled())
            return false;
        button_.click();
        return true;
    }

private:
    QPushButton& button_;
};

// A caption's own mnemonic (the shortcut a buddy label takes for "&Width:") opens its value.
class CaptionShortcut final : public QObject
{
public:
    // The filter belongs to the caption but keeps a reference to the value, so the value must
    // exist as long as the caption can receive shortcuts.
    CaptionShortcut(QLabel& caption, ValueLabel& value)
        : QObject(&caption)
        , value_(value)
    {
        caption.installEventFilter(this);
    }

    bool eventFilter(QObject*, QEvent* event) override
    {
        // QLabel answers this event by giving its buddy the focus. Caught here first, it activates
        // the value instead, which takes the focus and also opens.
        if (event->type() != QEvent::Shortcut)
            return false;
        value_.activate();
        return true;
    }

private:
    ValueLabel& value_;
};

} // namespace

void ValueLabel::bindKey(QLabel& caption, const QKeySequence& key)
{
    key_ = key;
    setFocusPolicy(Qt::TabFocus);
    // Only with a buddy does QLabel register the mnemonic of its text, so without this call
    // CaptionShortcut would have no event to catch.
    caption.setBuddy(this);
    new CaptionShortcut(caption, *this);
    // The caption already answers this key: "&Width:" has the mnemonic Alt+W. A second shortcut on
    // the same key would make it ambiguous, and Qt would then activate neither. For any other key
    // the caption's mnemonic, if it has one, works beside the shortcut made below.
    if (QKeySequence::mnemonic(caption.text()) == key)
        return;
    auto* shortcut = new QShortcut(key, this);
    connect(shortcut, &QShortcut::activated, this, &ValueLabel::activate);
}

const QKeySequence& ValueLabel::key() const
{
    return key_;
}

void PressOnReturn(QPushButton& button)
{
    new ReturnPress(button);
}

CommandButton::CommandButton(const QString& text, QWidget* parent)
    : QPushButton(text, parent)
{ }

void CommandButton::setCommandKey(const QKeySequence& key, const QString& toolTip)
{
    // The key is only remembered; no shortcut is registered by this call.
    commandKey_ = key;
    setToolTip(toolTip);
}

ColorGrid::ColorGrid(QWidget* parent)
    : QTableWidget(parent)
{ }

void ColorGrid::openCellLater(int row)
{
    // Queued, so the cell opens once control is back in the event loop and the handler now running
    // has finished. With the grid as context, the call is dropped if the grid is destroyed before
    // that.
    QMetaObject::invokeMethod(
        this,
        [this, row] {
            setCurrentCell(row, ColorColumn);
            emit currentCellOpened();
        },
        Qt::QueuedConnection);
}

void ColorGrid::keyPressEvent(QKeyEvent* event)
{
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
    case Qt::Key_F2:
        // The same keys and the same rule for modifiers as in ValueLabel; each other key keeps its
        // table meaning, such as the arrows.
        if (plain) {
            event->accept();
            emit currentCellOpened();
            return;
        }
        break;
    default:
        break;
    }
    QTableWidget::keyPressEvent(event);
}

void ColorGrid::focusInEvent(QFocusEvent* event)
{
    QTableWidget::focusInEvent(event);
    // Qt announces the grid itself once the focus has come in; the cell the focus is on follows.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Asked again because the call is queued: the focus may have moved on by the time it
            // runs.
            if (hasFocus())
                announceCell(QAccessible::Focus, currentIndex());
        },
        Qt::QueuedConnection);
}

void ColorGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    // QAbstractItemView's part only: QTableView's would announce the cell by its own count.
    QAbstractItemView::currentChanged(current, previous);
    // The current cell moves with the rows the dialog writes, too; the focus is announced only
    // where it is.
    if (hasFocus())
        announceCell(QAccessible::Focus, current);
}

void ColorGrid::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected)
{
    QAbstractItemView::selectionChanged(selected, deselected);
    // As Qt announces a selection: its first cell added, its first cell removed.
    announceCell(QAccessible::SelectionAdd, selected.indexes().value(0));
    // An empty selection yields an invalid index from value(0), which announceCell passes over, so
    // a change that only adds or only removes is announced once.
    announceCell(QAccessible::SelectionRemove, deselected.indexes().value(0));
}

void ColorGrid::announceCell(QAccessible::Event event, const QModelIndex& index)
{
    // Without assistive technology listening, the lookups below are spared.
    if (!QAccessible::isActive() || !index.isValid())
        return;
    QAccessibleInterface* grid = QAccessible::queryAccessibleInterface(this);
    QAccessibleTableInterface* table = grid ? grid->tableInterface() : nullptr;
    QAccessibleInterface* cell = table ? table->cellAt(index.row(), index.column()) : nullptr;
    if (!cell)
        return;
    QAccessibleEvent announcement(this, event);
    // The event is sent for the grid and names the cell by its child index, taken from the grid's
    // own interface so that both count the cells alike.
    announcement.setChild(grid->indexOfChild(cell));
    QAccessible::updateAccessibility(&announcement);
}

Bevel::Bevel(Shape shape, Style style, QWidget* parent)
    : QWidget(parent)
    , shape_(shape)
    , style_(style)
{ }

void Bevel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QColor shadow = palette().color(QPalette::Dark);
    const QColor light = palette().color(QPalette::Light);
    const QColor topLeft = style_ == Style::Lowered ? shadow : light;
    const QColor bottomRight = style_ == Style::Lowered ? light : shadow;
    // Last pixel column and row: a width of 100 runs from 0 to 99.
    const int r = width() - 1;
    const int b = height() - 1;
    // Two lines, one pixel apart, in opposite shades: a groove when lowered, a ridge otherwise.
    // Only the top two pixel rows are used, whatever the height.
    if (shape_ == Shape::TopLine) {
        painter.setPen(topLeft);
        painter.drawLine(0, 0, r, 0);
        painter.setPen(bottomRight);
        painter.drawLine(0, 1, r, 1);
        return;
    }
    painter.setPen(topLeft);
    painter.drawLine(0, 0, r, 0);
    painter.drawLine(0, 0, 0, b);
    // Drawn second, so the corners shared by both pairs, at bottom left and top right, take this
    // shade.
    painter.setPen(bottomRight);
    painter.drawLine(0, b, r, b);
    painter.drawLine(r, 0, r, b);
}

// ---- Readable texts ----

namespace {

// WCAG's relative luminance of an sRGB color.
double RelativeLuminance(const QColor& color)
{
    const auto linear = [](int channel) {
        const double c = channel / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    const QRgb rgb = color.rgb();
    // The weights add up to 1, so black gives 0 and white 1. Transparency is not counted.
    return 0.2126 * linear(qRed(rgb)) + 0.7152 * linear(qGreen(rgb)) + 0.0722 * linear(qBlue(rgb));
}

// Holds one palette role of a widget readable (KeepTextReadable).
class TextReadability final : public QObject
{
public:
    // NColorGroups for `appliedTo` stands for the same group as the one measured. The color is set
    // at once, without waiting for a first palette change.
    TextReadability(QWidget& widget, QPalette::ColorGroup group, QPalette::ColorRole text,
        QPalette::ColorRole background, const QColor& designed,
        const QList<QPalette::ColorRole>& alternatives, QPalette::ColorGroup appliedTo)
        : QObject(&widget)
        , widget_(widget)
        , group_(group)
        , appliedTo_(appliedTo == QPalette::NColorGroups ? group : appliedTo)
        , text_(text)
        , background_(background)
        , designed_(designed)
        , alternatives_(alternatives)
    {
        widget.installEventFilter(this);
        apply();
    }

    bool eventFilter(QObject*, QEvent* event) override
    {
        // Setting the color below raises one more change, which finds the color already set.
        if (event->type() == QEvent::PaletteChange)
            apply();
        // False, so that the widget still handles the palette change itself.
        return false;
    }

private:
    void apply()
    {
        const QWidget* parent = widget_.parentWidget();
        // Measured on the parent's palette, not the widget's: the widget's already holds the color
        // set here, and a change of desktop colors has to be judged by the new inherited ones.
        const QPalette inherited = parent ? parent->palette() : QApplication::palette(&widget_);
        // QPalette::All is good for setting colors but names no single group to read from, so
        // Active stands in for it.
        const QPalette::ColorGroup measured = group_ == QPalette::All ? QPalette::Active : group_;
        QList<QColor> candidates;
        for (const QPalette::ColorRole role : alternatives_)
            candidates.append(inherited.color(measured, role));
        // A disabled group's own colors may all be faint, so the active ones follow as a second
        // choice; their place at the end keeps the group's own colors preferred.
        if (measured != QPalette::Active) {
            for (const QPalette::ColorRole role : alternatives_)
                candidates.append(inherited.color(QPalette::Active, role));
        }
        // Only this role is the widget's own: every other one still follows the desktop.
        QPalette own;
        own.setColor(appliedTo_, text_,
            ReadableTextColor(designed_, inherited.color(measured, background_), candidates));
        // Replaces any palette set on the widget before, so other code must not count on roles it
        // has set there itself.
        widget_.setPalette(own);
    }

    QWidget& widget_;
    QPalette::ColorGroup group_;
    QPalette::ColorGroup appliedTo_;
    QPalette::ColorRole text_;
    QPalette::ColorRole background_;
    QColor designed_;
    QList<QPalette::ColorRole> alternatives_;
};

} // namespace

double ContrastRatio(const QColor& a, const QColor& b)
{
    const double la = RelativeLuminance(a);
    const double lb = RelativeLuminance(b);
    // The lighter color goes on top, so the order of the arguments does not matter. The ratio runs
    // from 1 for equal colors to 1.05 / 0.05 = 21 for black and white; pure blue on white is 1.05
    // / 0.1222, about 8.59.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

bool ReachesReadableContrast(double ratio)
{
    // Judged as rounded to two decimals, so 4.496 counts as 4.50.
    return std::round(ratio * 100.0) / 100.0 >= kReadableContrast;
}

QColor ReadableTextColor(
    const QColor& designed, const QColor& background, const QList<QColor>& alternatives)
{
    if (ReachesReadableContrast(ContrastRatio(designed, background)))
        return designed;
    // The order of the alternatives is a ranking: the first that reaches the contrast is taken,
    // even if a later one has more. When none does, the highest contrast wins, the designed color
    // included, and a tie keeps the earlier one.
    QColor best = designed;
    for (const QColor& color : alternatives) {
        if (ReachesReadableContrast(ContrastRatio(color, background)))
            return color;
        if (ContrastRatio(color, background) > ContrastRatio(best, background))
            best = color;
    }
    return best;
}

void KeepTextReadable(QWidget& widget, QPalette::ColorGroup group, QPalette::ColorRole text,
    QPalette::ColorRole background, const QColor& designed,
    const QList<QPalette::ColorRole>& alternatives, QPalette::ColorGroup appliedTo)
{
    // Not leaked: the object makes itself a child of the widget and goes on watching it until the
    // widget is destroyed.
    new TextReadability(widget, group, text, background, designed, alternatives, appliedTo);
}

} // namespace orvanta
