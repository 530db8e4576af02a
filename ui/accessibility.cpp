/*
 * Describes the program's windows and special controls to assistive technology through Qt's
 * accessibility framework. InstallAccessibility registers Factory, which picks an interface class
 * by the type of the widget and returns null for the rest, leaving them to Qt. Presses are not
 * carried out inside the request: they are checked against open modal dialogs and then handed to
 * the control for later. The grid alone has children that are no widgets; its interface creates
 * cell objects on demand, numbers them row by row and keeps their registry ids until their place
 * is gone or the interface is destroyed.
 */
#include "ui/accessibility.h"

#include "ui/color_dialog.h"
#include "ui/controls.h"
#include "ui/keypad_dialog.h"
#include "ui/main_window.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QHash>
#include <QHeaderView>
#include <QPointer>

namespace orvanta {

namespace {

// Whether a modal dialog other than `widget`'s own window is open: a control it blocks does
// nothing for assistive technology, as it does nothing for the mouse and the keyboard.
bool Blocked(const QWidget* widget)
{
    const QWidget* modal = QApplication::activeModalWidget();
    // With the keypad open, its own Btn_0 has the keypad as window() and stays usable, while
    // Lbl_Width has the main window and is blocked. With no modal dialog open nothing is blocked.
    return modal && modal != widget->window();
}

// ---- The value labels ----

class ValueLabelAccessible final : public QAccessibleWidget
{
public:
    // Given the button role because the label can be pressed.
    explicit ValueLabelAccessible(ValueLabel* label)
        : QAccessibleWidget(label, QAccessible::Button)
    { }

    QString text(QAccessible::Text t) const override
    {
        // Name and value are kept apart: the name tells which value this is, the value is the text
        // shown, such as "200". A name set on the widget takes precedence over the label's
        // spokenName().
        switch (t) {
        case QAccessible::Name:
            return label()->accessibleName().isEmpty() ? label()->spokenName()
                                                       : label()->accessibleName();
        case QAccessible::Value:
            return label()->text();
        case QAccessible::Accelerator:
            return label()->key().toString(QKeySequence::NativeText);
        default:
            return QAccessibleWidget::text(t);
        }
    }

    // Replaces the base class's list, so its action for setting the focus is not offered here.
    QStringList actionNames() const override { return { pressAction() }; }

    void doAction(const QString& action) override
    {
        // The call is queued so that the request returns at once; a modal dialog opened directly
        // from here would hold the caller until it closed. Queued on the label, the call is
        // dropped if the label is destroyed first.
        if (action == pressAction() && !Blocked(label()))
            QMetaObject::invokeMethod(label(), &ValueLabel::activate, Qt::QueuedConnection);
    }

    QStringList keyBindingsForAction(const QString& action) const override
    {
        // Without a key the list is empty, rather than holding one empty string.
        if (action != pressAction() || label()->key().isEmpty())
            return {};
        return { label()->key().toString(QKeySequence::NativeText) };
    }

private:
    // The cast holds because the constructor accepts nothing but a ValueLabel.
    ValueLabel* label() const { return static_cast<ValueLabel*>(widget()); }
};

// ---- Buttons whose command has a window shortcut ----

// Qt's own button interface gives a button's own shortcut as its key binding; these buttons'
// keys belong to the window's actions, so the interface names them itself.
class CommandButtonAccessible final : public QAccessibleWidget
{
public:
    explicit CommandButtonAccessible(CommandButton* button)
        : QAccessibleWidget(button, QAccessible::Button)
    { }

    QString text(QAccessible::Text t) const override
    {
        switch (t) {
        case QAccessible::Name:
            if (!button()->accessibleName().isEmpty())
                return button()->accessibleName();
            // The ampersand marks the mnemonic and is not to be spoken: "&Copy" becomes "Copy".
            // remove() works in place, hence the copy.
            return QString(button()->text()).remove(u'&');
        case QAccessible::Accelerator:
            return button()->commandKey().toString(QKeySequence::NativeText);
        default:
            return QAccessibleWidget::text(t);
        }
    }

    QStringList actionNames() const override
    {
        // QAccessibleWidget knows no press action, so it is added in front of the actions the base
        // class offers.
        return QStringList { pressAction() } + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& action) override
    {
        // Whatever is not a press came from the base class's list in actionNames() and goes back
        // there.
        if (action != pressAction()) {
            QAccessibleWidget::doAction(action);
            return;
        }
        // Queued for the same reason as the value label's press. click() tests the enabled state
        // again, so a button disabled before the call arrives does nothing.
        if (button()->isEnabled() && !Blocked(button()))
            QMetaObject::invokeMethod(button(), &QPushButton::click, Qt::QueuedConnection);
    }

    QStringList keyBindingsForAction(const QString& action) const override
    {
        if (action != pressAction())
            return QAccessibleWidget::keyBindingsForAction(action);
        // No fallback to the base class here: a command without a key reports no binding for its
        // press.
        if (button()->commandKey().isEmpty())
            return {};
        return { button()->commandKey().toString(QKeySequence::NativeText) };
    }

private:
    CommandButton* button() const { return static_cast<CommandButton*>(widget()); }
};

// ---- Pictures ----

class PictureAccessible final : public QAccessibleWidget, public QAccessibleImageInterface
{
public:
    explicit PictureAccessible(ImageControl* image)
        : QAccessibleWidget(image, QAccessible::Graphic)
    { }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // The conversion has to happen here, while the type is known: the image interface is a
        // second base class with an address of its own, and a void* made from plain this would
        // point to the wrong part of the object.
        if (type == QAccessible::ImageInterface)
            return static_cast<QAccessibleImageInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QStringList actionNames() const override
    {
        if (!hasMenu())
            return {};
        return { showMenuAction() };
    }

    // The menu of the context-menu key: the event goes up to the window that owns the menu.
    void doAction(const QString& action) override
    {
        // The conditions of actionNames() are tested again, since a caller can send a name without
        // having asked for the list.
        if (action != showMenuAction() || !hasMenu() || Blocked(widget()))
            return;
        // The event queue takes ownership of the event, so it must come from new. Posting also
        // lets the request return before a menu opens. Both positions mean the picture's top left
        // corner, once in its own and once in screen coordinates.
        QCoreApplication::postEvent(widget(),
            new QContextMenuEvent(
                QContextMenuEvent::Keyboard, QPoint(0, 0), widget()->mapToGlobal(QPoint(0, 0))));
    }

    QStringList keyBindingsForAction(const QString&) const override { return {}; }

    QString imageDescription() const override { return text(QAccessible::Description); }
    QSize imageSize() const override { return widget()->size(); }
    // In screen coordinates, as QAccessibleWidget::rect() gives them.
    QPoint imagePosition() const override { return rect().topLeft(); }

private:
    // The policy alone decides: a picture set to Qt::NoContextMenu neither lists the menu action
    // nor carries it out.
    bool hasMenu() const { return widget()->contextMenuPolicy() != Qt::NoContextMenu; }
};

// ---- The color grid ----

class ColorGridAccessible;

// One cell of the grid: a header cell (row -1), a label cell (column 0) or a color cell. It stands
// for a place in the grid, not for an item: after the rows change, the cell at a place names
// what is there now.
class GridCellAccessible final : public QAccessibleInterface,
                                 public QAccessibleTableCellInterface,
                                 public QAccessibleActionInterface
{
public:
    GridCellAccessible(ColorGrid* grid, int row, int column)
        : grid_(grid)
        , row_(row)
        , column_(column)
    { }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // A header cell is not offered as a table cell, since its row -1 is no row of the table.
        if (type == QAccessible::TableCellInterface && row_ >= 0)
            return static_cast<QAccessibleTableCellInterface*>(this);
        if (type == QAccessible::ActionInterface)
            return static_cast<QAccessibleActionInterface*>(this);
        return nullptr;
    }

    bool isValid() const override
    {
        // Only the upper bounds are tested, so a header cell outlives every change of the rows.
        // With five rows, a cell of row 4 is valid and one of row 5 is not. The other methods use
        // grid_ without a test, so validity has to be asked first.
        return grid_ && row_ < grid_->rowCount() && column_ < grid_->columnCount();
    }
    // No QObject stands behind a cell, so Qt cannot find its interface through an object;
    // ColorGridAccessible::child registers it by hand for that reason.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return grid_->window()->windowHandle(); }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override
    {
        return QAccessible::queryAccessibleInterface(grid_);
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    void setText(QAccessible::Text, const QString&) override { }

    QString text(QAccessible::Text t) const override
    {
        // The header row has no model index; its text comes from the header item, which is null
        // where none was set.
        if (row_ < 0) {
            const QTableWidgetItem* header = grid_->horizontalHeaderItem(column_);
            return t == QAccessible::Name && header ? header->text() : QString();
        }
        const QModelIndex index = this->index();
        switch (t) {
        case QAccessible::Name: {
            // The text meant for speech goes first; a cell without one is read as it is displayed.
            const QString spoken = index.data(Qt::AccessibleTextRole).toString();
            return spoken.isEmpty() ? index.data(Qt::DisplayRole).toString() : spoken;
        }
        case QAccessible::Description:
            return index.data(Qt::AccessibleDescriptionRole).toString();
        default:
            return {};
        }
    }

    QRect rect() const override
    {
        // Section positions are relative to the header's viewport, so they follow horizontal
        // scrolling and must be mapped through that viewport.
        if (row_ < 0) {
            const QHeaderView* header = grid_->horizontalHeader();
            const QRect section(header->sectionViewportPosition(column_), 0,
                header->sectionSize(column_), header->height());
            return QRect(header->viewport()->mapToGlobal(section.topLeft()), section.size());
        }
        // Mapped through the viewport and not the grid, whose frame and header would shift the
        // result.
        const QRect cell = grid_->visualRect(index());
        return QRect(grid_->viewport()->mapToGlobal(cell.topLeft()), cell.size());
    }

    QAccessible::Role role() const override
    {
        if (row_ < 0)
            return QAccessible::ColumnHeader;
        return column_ == ColorGrid::ColorColumn ? QAccessible::Cell : QAccessible::RowHeader;
    }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        // A row scrolled out of the grid's view is not shown; the header row always is.
        state.invisible = !grid_->isVisible()
            || (row_ >= 0 && !grid_->viewport()->rect().intersects(grid_->visualRect(index())));
        // Label and header cells report nothing but their visibility; only color cells can be
        // selected or focused.
        if (!isColorCell())
            return state;
        state.selectable = true;
        state.selected = isSelected();
        state.focusable = true;
        // Both tests are needed: the grid keeps its current cell when the keyboard focus moves
        // elsewhere.
        state.focused = grid_->hasFocus() && grid_->currentIndex() == index();
        return state;
    }

    // ---- Table cell ----
    bool isSelected() const override { return grid_->selectionModel()->isSelected(index()); }
    QList<QAccessibleInterface*> columnHeaderCells() const override;
    QList<QAccessibleInterface*> rowHeaderCells() const override;
    int columnIndex() const override { return column_; }
    int rowIndex() const override { return row_; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override { return parent(); }

    // ---- Actions: a color cell opens the color picker ----
    QStringList actionNames() const override
    {
        if (!isColorCell())
            return {};
        return { pressAction() };
    }
    void doAction(const QString& action) override
    {
        // The row is enough to name the cell, as a row has one color cell.
        if (action == pressAction() && isColorCell() && !Blocked(grid_))
            grid_->openCellLater(row_);
    }
    QStringList keyBindingsForAction(const QString& action) const override
    {
        if (action != pressAction() || !isColorCell())
            return {};
        // Written out by hand and not read from the grid, so a change to the keys the grid accepts
        // has to be repeated here.
        return { QKeySequence(Qt::Key_Return).toString(QKeySequence::NativeText),
            QKeySequence(Qt::Key_Space).toString(QKeySequence::NativeText),
            QKeySequence(Qt::Key_F2).toString(QKeySequence::NativeText) };
    }

    int row() const { return row_; }
    int column() const { return column_; }

private:
    QModelIndex index() const { return grid_->model()->index(row_, column_); }
    bool isColorCell() const { return row_ >= 0 && column_ == ColorGrid::ColorColumn; }

    // Becomes null when the grid is destroyed. A cell lives in Qt's registry and not in the grid,
    // so it can still be asked afterwards; isValid() then says no.
    QPointer<ColorGrid> grid_;
    int row_;
    int column_;
};

// The grid as a table. Its children are the header row's cells, then row by row each row's label
// and color cell; the grid announces its focus and selection by these numbers (ColorGrid).
class ColorGridAccessible final : public QAccessibleWidget, public QAccessibleTableInterface
{
public:
    explicit ColorGridAccessible(ColorGrid* grid)
        : QAccessibleWidget(grid, QAccessible::Table)
    { }

    ~ColorGridAccessible() override
    {
        // The cells were registered by hand and are no child objects of the grid, so they have to
        // be deleted here.
        for (const QAccessible::Id id : std::as_const(cells_))
            QAccessible::deleteAccessibleInterface(id);
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TableInterface)
            return static_cast<QAccessibleTableInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    // The header row counts as one more row: three rows of two columns make (3 + 1) * 2 = 8
    // children, of which 0 and 1 are the headers.
    int childCount() const override { return (rowCount() + 1) * columnCount(); }

    QAccessibleInterface* child(int index) const override
    {
        if (index < 0 || index >= childCount())
            return nullptr;
        // A place that was asked for before gives the same object again, so its id stays the same
        // for assistive technology.
        if (const auto found = cells_.constFind(index); found != cells_.cend()) {
            QAccessibleInterface* cell = QAccessible::accessibleInterface(*found);
            if (cell && cell->isValid())
                return cell;
            cells_.erase(found);
        }
        // Turns the child index back into a place. With two columns, child 5 is row 5 / 2 - 1 = 1,
        // column 5 % 2 = 1, and children 0 and 1 get row -1. The range check above also rules out
        // a division by zero, as without columns there are no children.
        auto* cell =
            new GridCellAccessible(grid(), index / columnCount() - 1, index % columnCount());
        // Registering hands the object to Qt's registry; only the id is kept here.
        cells_.insert(index, QAccessible::registerAccessibleInterface(cell));
        return cell;
    }

    int indexOfChild(const QAccessibleInterface* child) const override
    {
        const auto* cell = dynamic_cast<const GridCellAccessible*>(child);
        if (!cell)
            return -1;
        // The reverse of the computation in child(): row 1, column 1 gives (1 + 1) * 2 + 1 = 5,
        // and the header's row -1 gives the column itself.
        return (cell->row() + 1) * columnCount() + cell->column();
    }

    QAccessibleInterface* childAt(int x, int y) const override
    {
        const QPoint global(x, y);
        const QHeaderView* header = grid()->horizontalHeader();
        const QPoint inHeader = header->viewport()->mapFromGlobal(global);
        // The header is a widget of its own beside the grid's viewport, so it is tested
        // separately. Its column is at once the child index; right of the last section
        // logicalIndexAt() gives -1.
        if (header->viewport()->rect().contains(inHeader)) {
            const int column = header->logicalIndexAt(inHeader);
            return column < 0 ? nullptr : child(column);
        }
        const QModelIndex index = grid()->indexAt(grid()->viewport()->mapFromGlobal(global));
        return index.isValid() ? cellAt(index.row(), index.column()) : nullptr;
    }

    QAccessibleInterface* focusChild() const override
    {
        const QModelIndex current = grid()->currentIndex();
        // The current cell remains set without the focus, so it counts as focused only while the
        // grid has it.
        if (!grid()->hasFocus() || !current.isValid())
            return nullptr;
        return cellAt(current.row(), current.column());
    }

    // ---- Table ----
    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override
    {
        // The column must be checked on its own: with two columns, row 0 and column 2 would give
        // index 4, which is the first cell of row 1. Row -1 is refused too, so header cells are
        // reached through child() only.
        if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
            return nullptr;
        return child((row + 1) * columnCount() + column);
    }
    int selectedCellCount() const override
    {
        return static_cast<int>(grid()->selectionModel()->selectedIndexes().size());
    }
    QList<QAccessibleInterface*> selectedCells() const override
    {
        QList<QAccessibleInterface*> cells;
        for (const QModelIndex& index : grid()->selectionModel()->selectedIndexes())
            cells.append(cellAt(index.row(), index.column()));
        return cells;
    }
    QString columnDescription(int column) const override
    {
        const QTableWidgetItem* header = grid()->horizontalHeaderItem(column);
        return header ? header->text() : QString();
    }
    QString rowDescription(int row) const override
    {
        // Column 0 holds the row's label; item() gives null for a row that does not exist.
        const QTableWidgetItem* label = grid()->item(row, 0);
        return label ? label->text() : QString();
    }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return 0; }
    int columnCount() const override { return grid()->columnCount(); }
    int rowCount() const override { return grid()->rowCount(); }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int) const override { return false; }
    // Whole rows and columns are never selected in the grid.
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }

    // Rows went away or came: cells of places that no longer exist are let go.
    void modelChange(QAccessibleTableModelChangeEvent*) override
    {
        // The event's details are not used; every cell kept is tested again, whatever the change
        // was. A cell whose place still exists keeps its id, even if the row now shows something
        // else. erase() returns the next position, so the iterator is advanced only past cells
        // that stay.
        for (auto it = cells_.begin(); it != cells_.end();) {
            QAccessibleInterface* cell = QAccessible::accessibleInterface(*it);
            if (cell && cell->isValid()) {
                ++it;
                continue;
            }
            QAccessible::deleteAccessibleInterface(*it);
            it = cells_.erase(it);
        }
    }

private:
    ColorGrid* grid() const { return static_cast<ColorGrid*>(widget()); }

    // The cells handed out so far, by child index; Qt's registry owns them until deleted here.
    mutable QHash<int, QAccessible::Id> cells_;
};

QList<QAccessibleInterface*> GridCellAccessible::columnHeaderCells() const
{
    // The header cells are the grid's first children, so the column serves as the child index.
    return { parent()->child(column_) };
}

QList<QAccessibleInterface*> GridCellAccessible::rowHeaderCells() const
{
    // A label cell is itself the header of its row and has none.
    if (column_ == 0)
        return {};
    return { parent()->tableInterface()->cellAt(row_, 0) };
}

// ---- The dialogs ----

// A dialog whose children are the controls it shows: a control hidden in its layout (the
// hexadecimal keys outside their kind, the keyboard or the numeric pad that the other covers, the
// color count that is never shown) is no object a screen reader could land on.
class DialogAccessible final : public QAccessibleWidget
{
public:
    explicit DialogAccessible(QDialog* dialog)
        : QAccessibleWidget(dialog, QAccessible::Dialog)
    { }

    int childCount() const override { return static_cast<int>(shown().size()); }
    QAccessibleInterface* child(int index) const override
    {
        // The list is built afresh on each call, here as in childCount() and indexOfChild(), so
        // all three follow controls that are shown or hidden while the dialog is open.
        const QList<QWidget*> controls = shown();
        if (index < 0 || index >= controls.size())
            return nullptr;
        return QAccessible::queryAccessibleInterface(controls.at(index));
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        // An object that is no direct control of the dialog, or has no QObject at all, gives -1
        // through indexOf().
        return child ? static_cast<int>(shown().indexOf(qobject_cast<QWidget*>(child->object())))
                     : -1;
    }

private:
    QList<QWidget*> shown() const
    {
        QList<QWidget*> controls;
        for (QObject* object : widget()->children()) {
            auto* control = qobject_cast<QWidget*>(object);
            // isHidden() asks about the control itself, whereas isVisible() would be false for all
            // of them until the dialog is shown. isWindow() leaves out child windows such as
            // message boxes, which are not part of the layout.
            if (control && !control->isWindow() && !control->isHidden())
                controls.append(control);
        }
        return controls;
    }
};

// The class name Qt passes is ignored, as the casts recognise derived classes as well. Qt takes
// over the interface returned.
QAccessibleInterface* Factory(const QString&, QObject* object)
{
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget)
        return nullptr;
    if (qobject_cast<TForm1*>(widget))
        return new QAccessibleWidget(widget, QAccessible::Window);
    if (qobject_cast<TTenkey*>(widget) || qobject_cast<TGradationSet*>(widget))
        return new DialogAccessible(static_cast<QDialog*>(widget));
    if (auto* label = qobject_cast<ValueLabel*>(widget))
        return new ValueLabelAccessible(label);
    if (auto* button = qobject_cast<CommandButton*>(widget))
        return new CommandButtonAccessible(button);
    if (auto* grid = qobject_cast<ColorGrid*>(widget))
        return new ColorGridAccessible(grid);
    // dynamic_cast, unlike qobject_cast, does not need the class to declare Q_OBJECT.
    if (auto* image = dynamic_cast<ImageControl*>(widget))
        return new PictureAccessible(image);
    // Null makes Qt go on looking, so ordinary widgets keep their standard interfaces.
    return nullptr;
}

} // namespace

void InstallAccessibility()
{
    // Has to happen before one of these widgets is first asked for its interface: Qt keeps the
    // interface it found for an object and would not come to Factory again.
    QAccessible::installFactory(Factory);
}

} // namespace orvanta
