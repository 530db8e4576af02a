// How assistive technology sees the three windows, headless, through Qt's accessibility
// interfaces (what the AT-SPI bridge reads on a desktop): the roles, names, descriptions,
// relations and actions of Orvanta's own controls in the language of the run (LANGUAGE, set by
// each registration of this runner), and what the actions do.
#include "tests/ui/support/ui_test_support.h"

#include "ui/controls.h"
#include "ui/keypad_dialog.h"

#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>

namespace orvanta::test {
namespace {

// The text of the run's language: Japanese or English.
QString Say(const char* japanese, const char* english)
{
    return QString::fromUtf8(RunsInJapanese() ? japanese : english);
}

QAccessibleInterface* Accessible(QObject* object)
{
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(object);
    EXPECT_NE(accessible, nullptr);
    return accessible;
}

QString Name(QAccessibleInterface* accessible)
{
    return accessible->text(QAccessible::Name);
}

QString Description(QAccessibleInterface* accessible)
{
    return accessible->text(QAccessible::Description);
}

QStringList Actions(QAccessibleInterface* accessible)
{
    QAccessibleActionInterface* actions = accessible->actionInterface();
    return actions ? actions->actionNames() : QStringList();
}

void Do(QAccessibleInterface* accessible, const QString& action)
{
    ASSERT_NE(accessible->actionInterface(), nullptr);
    accessible->actionInterface()->doAction(action);
}

// The objects of `accessible`'s relations of kind `relation` (Label: what labels it).
QList<QObject*> Related(QAccessibleInterface* accessible, QAccessible::Relation relation)
{
    QList<QObject*> objects;
    for (const auto& [other, kind] : accessible->relations(relation))
        objects.append(other->object());
    return objects;
}

class AccessibilityTest : public UiTest
{
protected:
    StartedProgram program { folder.path() };
    ModalWatchdog watchdog;
};

// ---- The main window ----

TEST_F(AccessibilityTest, MainWindowIsAFrameWithNamedValueButtonsAndADescribedImage)
{
    QAccessibleInterface* window = Accessible(Form1);
    EXPECT_EQ(window->role(), QAccessible::Window);
    EXPECT_EQ(Name(window), QStringLiteral("Orvanta Ver.0.03"));

    const struct
    {
        const char* label;
        const char* caption;
        QString name;
        QString key;
    } values[] = {
        { "Lbl_Width", "Label11", Say("幅 200", "Width 200"), "Alt+W" },
        { "Lbl_Height", "Label15", Say("高さ 100", "Height 100"), "Alt+H" },
        { "Lbl_Cycle", "Label10", Say("回数 1.0", "Repeat count 1.0"), "Alt+R" },
        { "Lbl_Offset", "Label13", Say("ｵﾌｾｯﾄ 0.00", "Offset 0.00"), "Alt+O" },
    };
    for (const auto& v : values) {
        SCOPED_TRACE(v.name.toStdString());
        QAccessibleInterface* value = Accessible(Control<ValueLabel>(*Form1, v.label));
        EXPECT_EQ(value->role(), QAccessible::Button);
        EXPECT_EQ(Name(value), v.name);
        EXPECT_EQ(Description(value),
            Say("ﾀﾞﾌﾞﾙｸﾘｯｸか %1 でﾃﾝｷｰを開いて変更します。",
                "Double-click it or press %1 to change it on the keypad.")
                .arg(v.key));
        EXPECT_EQ(Actions(value), QStringList { QAccessibleActionInterface::pressAction() });
        EXPECT_EQ(value->actionInterface()->keyBindingsForAction(
                      QAccessibleActionInterface::pressAction()),
            QStringList { v.key });
        // Labelled by its caption, and the caption labels it.
        EXPECT_EQ(Related(value, QAccessible::Label),
            QList<QObject*> { Control<QLabel>(*Form1, v.caption) });
        EXPECT_EQ(Related(Accessible(Control<QLabel>(*Form1, v.caption)), QAccessible::Labelled),
            QList<QObject*> { Control<ValueLabel>(*Form1, v.label) });
    }
    EXPECT_EQ(Related(Accessible(Control<QComboBox>(*Form1, "Cmb_Direction")), QAccessible::Label),
        QList<QObject*> { Control<QLabel>(*Form1, "Label1") });

    QAccessibleInterface* image = Accessible(Control<ImageControl>(*Form1, "Img_ColorBar"));
    EXPECT_EQ(image->role(), QAccessible::Graphic);
    EXPECT_EQ(Name(image), Say("ｸﾞﾗﾃﾞｰｼｮﾝ画像", "Gradation image"));
    EXPECT_EQ(Description(image),
        Say("200 × 100 ﾋﾟｸｾﾙ、方向: 縦、色数: 7",
            "200 × 100 pixels, direction: Vertical, colors: 7"));
    EXPECT_EQ(Actions(image), QStringList { QAccessibleActionInterface::showMenuAction() });
    ASSERT_NE(image->imageInterface(), nullptr);
    EXPECT_EQ(image->imageInterface()->imageSize(), QSize(200, 100));
}

TEST_F(AccessibilityTest, NamesAndTheImagesDescriptionFollowTheValues)
{
    QAccessibleInterface* image = Accessible(Control<ImageControl>(*Form1, "Img_ColorBar"));
    QTest::keyClick(Control<QComboBox>(*Form1, "Cmb_Direction"), Qt::Key_End);
    EXPECT_EQ(Description(image),
        Say("200 × 100 ﾋﾟｸｾﾙ、方向: sin(X+Y)、色数: 7",
            "200 × 100 pixels, direction: sin(X+Y), colors: 7"));

    WhenModal<TTenkey>([](TTenkey* pad) {
        QTest::keyClick(pad, Qt::Key_5);
        QTest::keyClick(pad, Qt::Key_0);
        QTest::keyClick(pad, Qt::Key_Return);
    });
    Control<ValueLabel>(*Form1, "Lbl_Height")->activate();
    EXPECT_EQ(
        Name(Accessible(Control<ValueLabel>(*Form1, "Lbl_Height"))), Say("高さ 50", "Height 50"));
    EXPECT_EQ(Description(image),
        Say("200 × 50 ﾋﾟｸｾﾙ、方向: sin(X+Y)、色数: 7",
            "200 × 50 pixels, direction: sin(X+Y), colors: 7"));

    WhenModal<TGradationSet>([](TGradationSet* dialog) {
        QTest::mouseClick(Control<QPushButton>(*dialog, "Btn_Mono"), Qt::LeftButton);
        QTest::mouseClick(Control<QPushButton>(*dialog, "Btn_OK"), Qt::LeftButton);
    });
    QTest::mouseClick(Control<QPushButton>(*Form1, "Btn_ColorSetting"), Qt::LeftButton);
    EXPECT_EQ(Description(image),
        Say("200 × 50 ﾋﾟｸｾﾙ、方向: sin(X+Y)、色数: 2",
            "200 × 50 pixels, direction: sin(X+Y), colors: 2"));
    EXPECT_FALSE(watchdog.fired());
}

TEST_F(AccessibilityTest, ActionsActOnceTheEventLoopRunsAndNotUnderAnotherDialog)
{
    // Press on a value: its keypad, opened after the request has been answered.
    Do(Accessible(Control<ValueLabel>(*Form1, "Lbl_Offset")),
        QAccessibleActionInterface::pressAction());
    EXPECT_FALSE(Tenkey->isVisible());
    bool opened = false;
    WhenModal<TTenkey>([&](TTenkey* pad) {
        opened = true;
        EXPECT_EQ(Control<QLabel>(*pad, "Lbl_Min")->text(), QStringLiteral("-0.50"));
        QTest::keyClick(pad, Qt::Key_Escape);
    });
    QCoreApplication::processEvents();
    EXPECT_TRUE(opened);

    // ShowMenu on the image: the image menu at its corner, as the context-menu key opens it.
    Do(Accessible(Control<ImageControl>(*Form1, "Img_ColorBar")),
        QAccessibleActionInterface::showMenuAction());
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::activePopupWidget(), Control<QMenu>(*Form1, "Pmn_Image"));
    EXPECT_EQ(Control<QMenu>(*Form1, "Pmn_Image")->pos(),
        Control<ImageControl>(*Form1, "Img_ColorBar")->mapToGlobal(QPoint(0, 0)));
    Control<QMenu>(*Form1, "Pmn_Image")->close();

    // While the color settings are open, the main window's controls do nothing.
    WhenModal<TGradationSet>([](TGradationSet* dialog) {
        Do(Accessible(Control<ValueLabel>(*Form1, "Lbl_Width")),
            QAccessibleActionInterface::pressAction());
        Do(Accessible(Control<ImageControl>(*Form1, "Img_ColorBar")),
            QAccessibleActionInterface::showMenuAction());
        QCoreApplication::processEvents();
        EXPECT_FALSE(Tenkey->isVisible());
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        dialog->reject();
    });
    QTest::mouseClick(Control<QPushButton>(*Form1, "Btn_ColorSetting"), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_FALSE(Tenkey->isVisible());
    EXPECT_EQ(Control<ValueLabel>(*Form1, "Lbl_Width")->text(), QStringLiteral("200"));
    EXPECT_FALSE(watchdog.fired());
}

// ---- The keypad ----

TEST_F(AccessibilityTest, KeypadDisplayIsNamedWithWhatIsEnteredAndItsLimits)
{
    const struct
    {
        const char* label;
        QString name;
        QString description;
    } values[] = {
        { "Lbl_Width", Say("幅、10 ～ 1000", "Width, 10 to 1000"),
            Say("4桁以内。Enter で確定、Esc でｷｬﾝｾﾙします。",
                "At most 4 characters. Enter confirms, Escape cancels.") },
        { "Lbl_Height", Say("高さ、10 ～ 1000", "Height, 10 to 1000"),
            Say("4桁以内。Enter で確定、Esc でｷｬﾝｾﾙします。",
                "At most 4 characters. Enter confirms, Escape cancels.") },
        { "Lbl_Cycle", Say("回数、0.1 ～ 100.0", "Repeat count, 0.1 to 100.0"),
            Say("5桁以内。Enter で確定、Esc でｷｬﾝｾﾙします。",
                "At most 5 characters. Enter confirms, Escape cancels.") },
        { "Lbl_Offset", Say("ｵﾌｾｯﾄ、-0.50 ～ 0.50", "Offset, -0.50 to 0.50"),
            Say("5桁以内。Enter で確定、Esc でｷｬﾝｾﾙします。",
                "At most 5 characters. Enter confirms, Escape cancels.") },
    };
    for (const auto& v : values) {
        SCOPED_TRACE(v.name.toStdString());
        WhenModal<TTenkey>([&](TTenkey* pad) {
            QAccessibleInterface* display = Accessible(Control<QLineEdit>(*pad, "MaskEdit1"));
            EXPECT_EQ(Name(display), v.name);
            EXPECT_EQ(Description(display), v.description);
            QTest::keyClick(pad, Qt::Key_Escape);
        });
        Control<ValueLabel>(*Form1, v.label)->activate();
    }

    // A request without a name, for free text: what it is, without limits.
    WhenModal<TTenkey>([](TTenkey* pad) {
        EXPECT_EQ(Name(Accessible(Control<QLineEdit>(*pad, "MaskEdit1"))), Say("値", "Value"));
        // The keys whose captions are abbreviations are named in words.
        const struct
        {
            QPushButton* key;
            QString name;
        } keys[] = {
            { Control<QPushButton>(*pad, "Btn_Cancel"), Say("ｷｬﾝｾﾙ", "Cancel") },
            { Control<QPushButton>(*pad, "Btn_Cancel2"), Say("ｷｬﾝｾﾙ", "Cancel") },
            { Control<QPushButton>(*pad, "Btn_Clear"), Say("ｸﾘｱ", "Clear") },
            { Control<QPushButton>(*pad, "Btn_Enter"), Say("確定", "Enter") },
            { Control<QPushButton>(*pad, "Btn_Ret"), Say("確定", "Enter") },
            { Control<QPushButton>(*pad, "Btn_BS2"), Say("1文字削除", "Backspace") },
            { Control<QPushButton>(*pad, "Btn_Minus"), Say("ﾏｲﾅｽ", "Minus") },
            { Control<QPushButton>(*pad, "Btn_Dot"), Say("小数点", "Decimal point") },
            { Control<QPushButton>(*pad, "Btn_7"), "7" },
        };
        for (const auto& k : keys)
            EXPECT_EQ(Name(Accessible(k.key)), k.name) << k.key->objectName().toStdString();
        QTest::keyClick(pad, Qt::Key_Escape);
    });
    EXPECT_FALSE(Tenkey->EditValue(TENKEY { 2, 0.0, 0.0, 8, 0, "" }));
    EXPECT_FALSE(watchdog.fired());
}

// ---- The color settings dialog ----

TEST_F(AccessibilityTest, ColorGridIsATableOfNamedCellsWhosePressPicksTheColor)
{
    TGradationSet* dialog = GradationSet;
    ColorGrid* grid = Control<ColorGrid>(*dialog, "Stg_ColorSet");
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));

    QAccessibleInterface* table = Accessible(grid);
    EXPECT_EQ(table->role(), QAccessible::Table);
    EXPECT_EQ(Name(table), Say("設定色", "Colors"));
    EXPECT_EQ(Description(table),
        Say("色をﾀﾞﾌﾞﾙｸﾘｯｸするか、Return・Space・F2 を押すと変更できます。",
            "Double-click a color or press Return, Space or F2 on it to change it."));
    ASSERT_NE(table->tableInterface(), nullptr);
    EXPECT_EQ(table->tableInterface()->rowCount(), 7);
    EXPECT_EQ(table->tableInterface()->columnCount(), 2);
    // The header row, then each row's label and color.
    ASSERT_EQ(table->childCount(), 16);
    const struct
    {
        int child;
        QAccessible::Role role;
        QString name;
        bool press;
    } cells[] = {
        { 0, QAccessible::ColumnHeader, Say("色No", "Number"), false },
        { 1, QAccessible::ColumnHeader, Say("設定色", "Color"), false },
        { 2, QAccessible::RowHeader, "No.1", false },
        { 3, QAccessible::Cell, Say("色No.1: #FF0000", "Color 1: #FF0000"), true },
        { 5, QAccessible::Cell, Say("色No.2: #FF8040", "Color 2: #FF8040"), true },
        { 14, QAccessible::RowHeader, "No.7", false },
        { 15, QAccessible::Cell, Say("色No.7: #8000FF", "Color 7: #8000FF"), true },
    };
    for (const auto& c : cells) {
        SCOPED_TRACE(c.child);
        QAccessibleInterface* cell = table->child(c.child);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->role(), c.role);
        EXPECT_EQ(Name(cell), c.name);
        EXPECT_EQ(Actions(cell),
            c.press ? QStringList { QAccessibleActionInterface::pressAction() } : QStringList());
        EXPECT_EQ(cell->parent(), table);
        EXPECT_EQ(table->indexOfChild(cell), c.child);
        EXPECT_EQ(table->child(c.child), cell); // one interface per cell
    }
    QAccessibleInterface* third = table->tableInterface()->cellAt(2, 1);
    EXPECT_EQ(third, table->child(7));
    ASSERT_NE(third->tableCellInterface(), nullptr);
    EXPECT_EQ(third->tableCellInterface()->rowIndex(), 2);
    EXPECT_EQ(third->tableCellInterface()->columnHeaderCells(),
        QList<QAccessibleInterface*> { table->child(1) });
    EXPECT_EQ(third->tableCellInterface()->rowHeaderCells(),
        QList<QAccessibleInterface*> { table->child(6) });

    // The focus on the grid is on its current cell.
    grid->setFocus();
    EXPECT_EQ(table->focusChild(), table->child(3));

    // Press on the fifth color: the picker on it, after the request has been answered; the cell
    // is then current and named by its new color.
    services().colorAnswers = { 0x563412 };
    Do(table->child(11), QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(services().colorRequests.empty());
    QCoreApplication::processEvents();
    EXPECT_EQ(services().colorRequests, std::vector<TColor> { 0xFFFF00 });
    EXPECT_EQ(dialog->CurrentRow(), 5);
    EXPECT_EQ(Name(table->child(11)), Say("色No.5: #123456", "Color 5: #123456"));

    // Rows that come and go: the table follows, and a cell of a row that went is no longer valid.
    QAccessibleInterface* seventh = table->child(15);
    QTest::mouseClick(Control<QPushButton>(*dialog, "Btn_Mono"), Qt::LeftButton);
    EXPECT_EQ(table->childCount(), 6);
    EXPECT_FALSE(seventh->isValid());
    QTest::mouseClick(Control<QPushButton>(*dialog, "Btn_Insert"), Qt::LeftButton);
    EXPECT_EQ(table->childCount(), 8);
    EXPECT_EQ(Name(table->child(7)), Say("色No.3: #000000", "Color 3: #000000"));

    QAccessibleInterface* preview = Accessible(Control<ImageControl>(*dialog, "Img_ColorBar"));
    EXPECT_EQ(preview->role(), QAccessible::Graphic);
    EXPECT_EQ(Name(preview), Say("ﾌﾟﾚﾋﾞｭｰ", "Preview"));
    EXPECT_EQ(Description(preview),
        Say("設定色を上から順に縦のｸﾞﾗﾃﾞｰｼｮﾝで表示します。",
            "The colors as a vertical gradation, the first at the top."));
    EXPECT_TRUE(Actions(preview).isEmpty());
    EXPECT_EQ(
        Related(Accessible(Control<QComboBox>(*dialog, "Cmb_ColorCount")), QAccessible::Label),
        QList<QObject*> { Control<QLabel>(*dialog, "Label1") });
    EXPECT_FALSE(watchdog.fired());
}

} // namespace
} // namespace orvanta::test
