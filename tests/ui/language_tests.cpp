// Orvanta in the language of the run (LANGUAGE, set by each registration of this runner): every
// text of the three windows, the image menu and every message box, its box on screen, and Qt's
// own dialogs.
#include "tests/ui/support/ui_test_support.h"

#include "colorfile/color_file.h"
#include "colorfile/gimp_files.h"
#include "entry/entry_editor.h"
#include "entry/number_text.h"
#include "entry/value_entries.h"
#include "ui/controls.h"
#include "ui/error_display.h"
#include "ui/language.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFont>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QTableWidget>
#include <QTranslator>

#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace orvanta::test {
namespace {

// Kana, CJK punctuation and ideographs, full-width and half-width forms.
bool HasJapanese(const QString& text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // The half-width kana of the designed texts, such as "ｺﾋﾟｰ", lie in the last range. The
        // "↘" and "…" of the English texts lie outside all three, so they do not count as
        // Japanese.
        if ((u >= 0x3000 && u <= 0x30FF) || (u >= 0x3400 && u <= 0x9FFF)
            || (u >= 0xFF00 && u <= 0xFFEF))
            return true;
    }
    return false;
}

// One text a person sees, and the room its control gives it (0: the text sizes its own box, as
// a title or a menu item does).
struct SeenText
{
    // The name of the window and of the control, joined by a point, so that a failure says which
    // text it means. Tests also search it for the Lbl_ prefix.
    QString where;
    QString text;
    // Both are in pixels: the length of the text in the control's font, and the inside of the
    // control that is left for it.
    int width = 0;
    int room = 0;
};

QString Where(const QWidget* widget)
{
    // The window part keeps controls apart that share a name, as Label1 does in all three windows.
    return widget->window()->objectName() + u'.' + widget->objectName();
}

// The texts of `window` and of its controls that are shown in its present layout.
std::vector<SeenText> TextsOf(QWidget* window)
{
    // The title is given no width and no room, so the fit tests pass over it.
    std::vector<SeenText> seen { { window->objectName() + QStringLiteral(" title"),
        window->windowTitle() } };
    // Empty texts are dropped. The width is taken in the widget's own font, which may differ from
    // the window's. The suffix tells the items of one control apart.
    const auto add = [&](const QWidget* widget, const QString& text, int room,
                         const QString& suffix = {}) {
        if (!text.isEmpty())
            seen.push_back({ Where(widget) + suffix, text,
                QFontMetrics(widget->font()).horizontalAdvance(text), room });
    };
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        // Asks whether the control would show if the window did. That makes it possible to read a
        // window that is not open, and leaves out the controls that its present layout hides.
        if (!widget->isVisibleTo(window))
            continue;
        QStyle* style = widget->style();
        if (auto* button = qobject_cast<QPushButton*>(widget)) {
            QStyleOptionButton option;
            // The style works out its rectangles from the size, state and font that initFrom
            // copies, so the room is that of this very button.
            option.initFrom(button);
            add(button, button->text(),
                style->subElementRect(QStyle::SE_PushButtonContents, &option, button).width());
        } else if (auto* box = qobject_cast<QCheckBox*>(widget)) {
            QStyleOptionButton option;
            // The contents of a check box begin beside its mark, so the room is less than the
            // width of the control.
            option.initFrom(box);
            add(box, box->text(),
                style->subElementRect(QStyle::SE_CheckBoxContents, &option, box).width());
        } else if (auto* label = qobject_cast<QLabel*>(widget)) {
            // A label with a buddy shows its mnemonic's "&" as an underline, not a character
            // ("&&" as one "&").
            const QString text = label->text();
            // The text is kept as it is, and what is drawn is measured apart. "Co&lors:" is thus
            // reported in full but measured as "Colors:".
            QString drawn = text;
            // Each "&&" is parked as a control character while the single "&" are removed, and
            // then comes back as one "&". Removing first would lose both characters of a pair.
            if (label->buddy())
                drawn.replace(QStringLiteral("&&"), QStringLiteral("\x01"))
                    .remove(u'&')
                    .replace(u'\x01', u'&');
            if (!text.isEmpty())
                seen.push_back(
                    { Where(label), text, QFontMetrics(label->font()).horizontalAdvance(drawn),
                        label->contentsRect().width() });
        } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
            // The frame of the box takes part of its width, so the title is given 16 pixels less.
            add(group, group->title(), group->width() - 16);
        } else if (auto* list = qobject_cast<QComboBox*>(widget)) {
            QStyleOptionComboBox option;
            option.initFrom(list);
            const int room = style
                                 ->subControlRect(QStyle::CC_ComboBox, &option,
                                     QStyle::SC_ComboBoxEditField, list)
                                 .width();
            // Each item can become the one shown, so each must fit the closed field, not just the
            // current one.
            for (int i = 0; i < list->count(); ++i)
                add(list, list->itemText(i), room, QStringLiteral(" item %1").arg(i));
        } else if (auto* grid = qobject_cast<QTableWidget*>(widget)) {
            // A cell's text is drawn 2 pixels in from either side of the cell, before its line.
            const auto room = [&](int column) {
                // One pixel for the grid line and twice 2 for the sides: a column of 60 pixels
                // leaves 55 for its text.
                return grid->horizontalHeader()->sectionSize(column) - 1 - 4;
            };
            for (int column = 0; column < grid->columnCount(); ++column)
                add(grid, grid->horizontalHeaderItem(column)->text(), room(column),
                    QStringLiteral(" header %1").arg(column));
            // The first cell of a row holds its number text. Each row needs an item there, as
            // item() gives null for an empty cell.
            for (int row = 0; row < grid->rowCount(); ++row)
                add(grid, grid->item(row, 0)->text(), room(0), QStringLiteral(" row %1").arg(row));
        }
    }
    return seen;
}

// Every text of the three windows in every layout, and of the image menu.
std::vector<SeenText> WindowTexts()
{
    // The windows are reached through the program's globals, so the callers hold a StartedProgram
    // for as long as this runs.
    std::vector<SeenText> texts = TextsOf(Form1);
    // A menu is not among the kinds of control read above and is not open either, so its actions
    // are read directly. They size the menu themselves and need no room.
    for (QAction* item : Control<QMenu>(*Form1, "Pmn_Image")->actions())
        texts.push_back({ QStringLiteral("Form1.Pmn_Image"), item->text() });
    const std::vector<SeenText> dialog = TextsOf(GradationSet);
    texts.insert(texts.end(), dialog.begin(), dialog.end());
    // The keypad has three layouts: numbers, keyboard and hexadecimal. One request for each brings
    // out every key and label.
    const TENKEY keyboard { static_cast<std::int32_t>(EntryKind::FreeText), 0, 0, 20, 0, "" };
    const TENKEY hex { static_cast<std::int32_t>(EntryKind::Hex), 0, 255, 2, 0, "0" };
    for (const TENKEY& request : { kMainWindowValueEntries[0], keyboard, hex }) {
        // Sets the layout up without running the dialog. The last request leaves the keypad in its
        // hexadecimal layout.
        Tenkey->PrepareEntry(request);
        const std::vector<SeenText> keypad = TextsOf(Tenkey);
        texts.insert(texts.end(), keypad.begin(), keypad.end());
    }
    return texts;
}

// Every message box the program shows, each brought about as a user would.
QStringList AllMessages(const ScratchFolder& folder)
{
    // The folder is not created, so a save into it fails with "no such file or directory" on any
    // account.
    const std::filesystem::path missingFolder = folder.file("none");
    FakeUiServices& dialogs = services();

    Form1->Btn_CopyClick();
    // The answers are taken in the order they were queued: the first click saves, the second
    // fails. The order of the calls here fixes the order of the result, which the message test
    // compares entry by entry.
    dialogs.imageSaveAnswers.push_back(
        UiServices::ImageFileChoice { folder.file("a.png"), imagefile::ImageFormat::Png });
    dialogs.imageSaveAnswers.push_back(
        UiServices::ImageFileChoice { missingFolder / "a.png", imagefile::ImageFormat::Png });
    Form1->Mni_SaveImageClick();
    Form1->Mni_SaveImageClick();

    dialogs.saveAnswers.push_back(folder.file("a.dat"));
    dialogs.saveAnswers.push_back(missingFolder / "a.dat");
    GradationSet->Btn_SaveClick();
    GradationSet->Btn_SaveClick();
    folder.write("empty.dat", "");
    // The file promises 5 colors and holds one, so reading stops at color 2.
    folder.write("short.dat", "ColorCount: 5\r\nColor01: 1\r\n");
    // The missing file gives one message. The empty and the short one give two each: what could
    // not be read, then that the default colors are used.
    for (const char* name : { "missing.dat", "empty.dat", "short.dat" }) {
        dialogs.openAnswers.push_back(folder.file(name));
        GradationSet->Btn_LoadClick();
    }

    TENKEY offset = kMainWindowValueEntries[3];
    // Six characters for an entry of 5, although the value is within the limits, so the length is
    // what is refused.
    offset.Text = "-0.500";
    Tenkey->PrepareEntry(offset);
    Tenkey->Btn_EnterClick(); // too many characters
    Tenkey->Btn_ClearClick();
    Tenkey->Btn_EnterClick(); // nothing
    // The 9 is a valid number but above the offset's 0.50.
    Tenkey->NumberClick('9');
    Tenkey->Btn_EnterClick(); // out of range
    // After the range refusal the sign starts a new text, so "-" stands alone and cannot be
    // converted.
    Tenkey->Btn_MinusClick();
    // The wrapper returns a function, and the second pair of parentheses runs it. The failed
    // conversion then ends at the error display, as it would in a click, and does not end the
    // test.
    guarded([] { Tenkey->Btn_EnterClick(); })(); // '-' is no number
    Control<ValueLabel>(*Form1, "Lbl_Width")->setText(QStringLiteral("abc"));
    guarded([] { Form1->ReadParams(); })();
    // A valid width goes back in, so that whatever uses the window afterwards does not meet "abc".
    Control<ValueLabel>(*Form1, "Lbl_Width")->setText(QStringLiteral("200"));
    // The errors are kept in a list of their own and come last whenever they happened: 13
    // messages, then the two failed conversions.
    return dialogs.messages + dialogs.errors;
}

// Adds nothing to the base fixture; it gives these tests their suite name.
class LanguageTest : public UiTest
{
};

// ---- The language of the run ----

// The language follows the system: LANGUAGE in the runs of each language, the locale alone (LANG,
// with LANGUAGE and the LC_ variables empty) in the LanguageChoice.FromTheLocale entries, which
// say what they expect. The windows speak the language chosen.
TEST(LanguageChoice, FollowsTheSystemsLocale)
{
    // An expected language set for the run goes before LANGUAGE, because the entries that test the
    // locale alone run with LANGUAGE empty.
    const char* expected = std::getenv("ORVANTA_EXPECTED_LANGUAGE");
    if (!expected)
        expected = std::getenv("LANGUAGE");
    ASSERT_NE(expected, nullptr) << "run without LANGUAGE or ORVANTA_EXPECTED_LANGUAGE";
    EXPECT_EQ(ChosenLanguage(QLocale::system().uiLanguages()).toStdString(), expected)
        << QLocale::system().uiLanguages().join(u' ').toStdString();
    // A text of the main window is translated as well: choosing the right language proves little
    // if its translations were not loaded.
    EXPECT_EQ(QCoreApplication::translate("orvanta::TForm1", "Copy"),
        std::string_view(expected) == "ja" ? QStringLiteral("ｺﾋﾟｰ") : QStringLiteral("Copy"));
}

// ---- Every text, with its box ----

TEST_F(LanguageTest, EveryCaptionFitsItsBox)
{
    // The windows exist while this object lives, and the texts are read from them.
    StartedProgram program(folder.path());
    for (const SeenText& seen : WindowTexts()) {
        // A room of 0 marks a text that sizes its own box, such as a title or a menu item, and
        // there is nothing to compare.
        if (seen.room > 0) {
            EXPECT_LE(seen.width, seen.room)
                << seen.where.toStdString() << " \"" << seen.text.toStdString() << "\" is clipped";
        }
    }
}

// A desktop font larger than the designed 9 points (12 pixels): every window's layout and faces
// grow by the ratio, and every text still fits its box. The picture keeps the size of its values.
TEST_F(LanguageTest, ALargerDesktopFontScalesEveryWindowAndEveryCaptionFits)
{
    const QFont desktop = QApplication::font();
    // The font belongs to the whole application and would reach the tests that follow. The
    // destructor puts it back even when an ASSERT leaves the test early.
    struct Restore
    {
        QFont font;
        ~Restore() { QApplication::setFont(font); }
    } restore { desktop };
    for (const double points : { 12.0, 16.0 }) {
        SCOPED_TRACE(testing::Message() << points << " points");
        QFont larger = desktop;
        larger.setPointSizeF(points);
        QApplication::setFont(larger);
        // 12 points give 4/3 and 16 points give 16/9. Neither divides the designed sizes evenly,
        // which brings the rounding rules into play.
        const double ratio = points / 9.0;
        ASSERT_DOUBLE_EQ(LayoutScale(), ratio);
        // Window sizes and fonts go to the nearest pixel: at 4/3 a width of 204 becomes 272, and a
        // height of 349 becomes 465 from 465.33.
        const auto scaled = [ratio](int designed) {
            return static_cast<int>(std::lround(designed * ratio));
        };
        // A control's edges go outwards to whole pixels.
        const auto box = [ratio](int left, int top, int width, int height) {
            // The tiny allowance keeps a product that should be whole from slipping a pixel
            // through floating point. For the Exit button at 4/3, left 197.33 and top 106.67 go
            // down to 197 and 106, right 262.67 and bottom 134.67 up to 263 and 135, so its size
            // is 66 by 29.
            const int l = static_cast<int>(std::floor(left * ratio + 1e-9));
            const int t = static_cast<int>(std::floor(top * ratio + 1e-9));
            return QRect(l, t, static_cast<int>(std::ceil((left + width) * ratio - 1e-9)) - l,
                static_cast<int>(std::ceil((top + height) * ratio - 1e-9)) - t);
        };
        // Built after the font is set and within the loop, so each size gets windows of its own
        // that are laid out for it from the start.
        StartedProgram program(folder.path());

        EXPECT_EQ(Form1->font().pixelSize(), scaled(12));
        EXPECT_EQ(Control<ImageControl>(*Form1, "Img_ColorBar")->size(), QSize(200, 100));
        EXPECT_EQ(Form1->width(), scaled(204));
        EXPECT_EQ(Control<QWidget>(*Form1, "Pnl_Bottom")->height(), scaled(111));
        // What the window adds around the picture, taken from the scaled layout. At 4/3 the
        // designed box of the picture runs from 2 to 270 and is 268 wide, so 4 of the 272 remain;
        // in height, 285 less 134 leaves 151.
        const int widthMargin = scaled(204) - box(2, 2, 200, 100).width();
        const int heightMargin = scaled(214) - box(2, 2, 200, 100).height();
        // The picture stays 100 high although its designed box grew, so the window is 251 high at
        // 4/3 and not the scaled 285.
        EXPECT_EQ(Form1->height(), 100 + heightMargin);
        EXPECT_EQ(Control<CommandButton>(*Form1, "Btn_Exit")->geometry(), box(148, 80, 49, 21));
        EXPECT_EQ(GradationSet->size(), QSize(scaled(201), scaled(349)));
        EXPECT_EQ(GradationSet->font().pixelSize(), scaled(12));
        Tenkey->PrepareEntry(kMainWindowValueEntries[0]);
        EXPECT_EQ(Tenkey->size(), QSize(scaled(210), scaled(283)));

        // The size rule keeps the scaled margins.
        Control<ValueLabel>(*Form1, "Lbl_Width")->setText(QStringLiteral("600"));
        // The size is read from the label, so the text must be set before the call.
        Form1->ApplyImageSize(*Control<ImageControl>(*Form1, "Img_ColorBar"));
        EXPECT_EQ(Control<ImageControl>(*Form1, "Img_ColorBar")->size(), QSize(600, 100));
        // With 600 the picture sets the width: 604 at 4/3. At 200 the sum would be 204, but the
        // window was found at the scaled 272.
        EXPECT_EQ(Form1->width(), 600 + widthMargin);
        // The width goes back to its first value before the captions are measured, so they are
        // checked in the layout the program opens with.
        Control<ValueLabel>(*Form1, "Lbl_Width")->setText(QStringLiteral("200"));
        Form1->ApplyImageSize(*Control<ImageControl>(*Form1, "Img_ColorBar"));

        for (const SeenText& seen : WindowTexts()) {
            if (seen.room > 0) {
                EXPECT_LE(seen.width, seen.room) << seen.where.toStdString() << " \""
                                                 << seen.text.toStdString() << "\" is clipped";
            }
        }
    }
}

// The designed texts in Japanese, and their English: window by window, then the messages.
struct Designed
{
    const char* where;
    // A function and not a text, so that the table can be written first and each control is read
    // at the moment of its comparison.
    std::function<QString()> shown;
    const char* japanese;
    const char* english;
};

QString Item(QComboBox* list, int i)
{
    return list->itemText(i);
}

TEST_F(LanguageTest, WindowsShowTheDesignedJapaneseOrTheirEnglish)
{
    StartedProgram program(folder.path());
    // The keypad is put into its keyboard layout. The controls of the number pad are hidden then,
    // but their texts can still be read by name.
    Tenkey->PrepareEntry({ static_cast<std::int32_t>(EntryKind::FreeText), 0, 0, 20, 0, "" });
    const Designed texts[] = {
        { "main window title", [] { return Form1->windowTitle(); }, "Orvanta Ver.0.03",
            "Orvanta Ver.0.03" },
        { "direction caption", [] { return Control<QLabel>(*Form1, "Label1")->text(); },
            "方向:", "Dir:" },
        { "direction 0", [] { return Item(Control<QComboBox>(*Form1, "Cmb_Direction"), 0); }, "縦",
            "Vertical" },
        { "direction 1", [] { return Item(Control<QComboBox>(*Form1, "Cmb_Direction"), 1); }, "横",
            "Horizontal" },
        { "direction 2", [] { return Item(Control<QComboBox>(*Form1, "Cmb_Direction"), 2); },
            "斜め(右下)", "Diagonal ↘" },
        { "direction 3", [] { return Item(Control<QComboBox>(*Form1, "Cmb_Direction"), 3); },
            "斜め(左下)", "Diagonal ↙" },
        { "direction 4", [] { return Item(Control<QComboBox>(*Form1, "Cmb_Direction"), 4); },
            "放射状", "Radial" },
        { "direction 5", [] { return Item(Control<QComboBox>(*Form1, "Cmb_Direction"), 5); },
            "sin(X)", "sin(X)" },
        { "direction 6", [] { return Item(Control<QComboBox>(*Form1, "Cmb_Direction"), 6); },
            "sin(Y)", "sin(Y)" },
        { "direction 7", [] { return Item(Control<QComboBox>(*Form1, "Cmb_Direction"), 7); },
            "sin(X+Y)", "sin(X+Y)" },
        { "reverse", [] { return Control<QCheckBox>(*Form1, "Chk_Reverse")->text(); }, "逆転",
            "Flip" },
        // The English captions mark the letters of Alt+W, Alt+H, Alt+R and Alt+O.
        { "width caption", [] { return Control<QLabel>(*Form1, "Label11")->text(); },
            "幅:", "&W:" },
        { "height caption", [] { return Control<QLabel>(*Form1, "Label15")->text(); },
            "高さ:", "&H:" },
        { "repeat caption", [] { return Control<QLabel>(*Form1, "Label10")->text(); },
            "回数:", "&Rep:" },
        { "offset caption", [] { return Control<QLabel>(*Form1, "Label13")->text(); },
            "ｵﾌｾｯﾄ:", "&Offset:" },
        { "color settings button",
            [] { return Control<QPushButton>(*Form1, "Btn_ColorSetting")->text(); }, "色設定",
            "Colors…" },
        { "copy button", [] { return Control<CommandButton>(*Form1, "Btn_Copy")->text(); }, "ｺﾋﾟｰ",
            "Copy" },
        { "exit button", [] { return Control<CommandButton>(*Form1, "Btn_Exit")->text(); }, "終了",
            "Quit" },
        { "image menu 0", [] { return Control<QAction>(*Form1, "Mni_SaveImage")->text(); },
            "画像を保存...", "Save Image…" },
        { "image menu 1", [] { return Control<QAction>(*Form1, "Mni_Copy")->text(); }, "ｺﾋﾟｰ",
            "Copy" },
        { "image menu 2", [] { return Control<QAction>(*Form1, "Mni_CopyCommand")->text(); },
            "ｺﾏﾝﾄﾞをｺﾋﾟｰ", "Copy Command" },
        // The color dialog's English captions mark the letters of their Alt keys; the Japanese
        // ones stay as designed, their buttons taking the same keys.
        { "color dialog title", [] { return GradationSet->windowTitle(); }, "Orvanta設定",
            "Orvanta Colors" },
        { "count caption", [] { return Control<QLabel>(*GradationSet, "Label1")->text(); },
            "色設定数:", "Co&lors:" },
        { "grid header 0",
            [] {
                return Control<ColorGrid>(*GradationSet, "Stg_ColorSet")
                    ->horizontalHeaderItem(0)
                    ->text();
            },
            "色No", "Number" },
        { "grid header 1",
            [] {
                return Control<ColorGrid>(*GradationSet, "Stg_ColorSet")
                    ->horizontalHeaderItem(1)
                    ->text();
            },
            "設定色", "Color" },
        { "grid row 1",
            [] { return Control<ColorGrid>(*GradationSet, "Stg_ColorSet")->item(0, 0)->text(); },
            "No.1", "No.1" },
        { "rainbow", [] { return Control<QPushButton>(*GradationSet, "Btn_Colormap")->text(); },
            "虹色", "&Rainbow" },
        { "mono", [] { return Control<QPushButton>(*GradationSet, "Btn_Mono")->text(); }, "ﾓﾉｸﾛ",
            "&Mono" },
        { "insert", [] { return Control<QPushButton>(*GradationSet, "Btn_Insert")->text(); },
            "色挿入", "&Insert" },
        { "delete", [] { return Control<QPushButton>(*GradationSet, "Btn_Delete")->text(); },
            "色削除", "&Delete" },
        { "save", [] { return Control<QPushButton>(*GradationSet, "Btn_Save")->text(); }, "保存",
            "&Save…" },
        { "load", [] { return Control<QPushButton>(*GradationSet, "Btn_Load")->text(); }, "読出",
            "O&pen…" },
        { "OK", [] { return Control<QPushButton>(*GradationSet, "Btn_OK")->text(); }, "OK", "&OK" },
        { "cancel", [] { return Control<QPushButton>(*GradationSet, "Btn_Cancel")->text(); },
            "ｷｬﾝｾﾙ", "&Cancel" },
        { "keypad title", [] { return Tenkey->windowTitle(); }, "Data Input", "Data Input" },
        { "max digits", [] { return Control<QLabel>(*Tenkey, "Label8")->text(); },
            "Max Digits:", "Max Digits:" },
        { "range box", [] { return Control<QGroupBox>(*Tenkey, "GroupBox2")->title(); },
            "Input Range", "Input Range" },
        { "min", [] { return Control<QLabel>(*Tenkey, "Label4")->text(); }, "Min:", "Min:" },
        { "max", [] { return Control<QLabel>(*Tenkey, "Label6")->text(); }, "Max:", "Max:" },
        { "pad cancel", [] { return Control<QPushButton>(*Tenkey, "Btn_Cancel")->text(); }, "CAN",
            "CAN" },
        { "pad clear", [] { return Control<QPushButton>(*Tenkey, "Btn_Clear")->text(); }, "CLR",
            "CLR" },
        { "pad enter", [] { return Control<QPushButton>(*Tenkey, "Btn_Enter")->text(); }, "ENT",
            "ENT" },
        { "keyboard", [] { return Control<QGroupBox>(*Tenkey, "Grp_KeyBoard")->title(); },
            "KeyBoard", "Keyboard" },
        { "keyboard backspace", [] { return Control<QPushButton>(*Tenkey, "Btn_BS2")->text(); },
            "BS", "BS" },
        { "keyboard return", [] { return Control<QPushButton>(*Tenkey, "Btn_Ret")->text(); }, "RET",
            "RET" },
        { "keyboard caps", [] { return Control<QPushButton>(*Tenkey, "Btn_Caps")->text(); }, "Caps",
            "Caps" },
        { "keyboard shift", [] { return Control<QPushButton>(*Tenkey, "Btn_Shift")->text(); },
            "Shift", "Shift" },
        { "keyboard space", [] { return Control<QPushButton>(*Tenkey, "Btn_Space")->text(); },
            "Space", "Space" },
        { "keyboard clear", [] { return Control<QPushButton>(*Tenkey, "Btn_Clear2")->text(); },
            "Clear", "Clear" },
        { "keyboard cancel", [] { return Control<QPushButton>(*Tenkey, "Btn_Cancel2")->text(); },
            "Cancel", "Cancel" },
        { "caps light", [] { return Control<QLabel>(*Tenkey, "Label1")->text(); }, "CAPS", "CAPS" },
        { "shift light", [] { return Control<QLabel>(*Tenkey, "Label2")->text(); }, "SHIFT",
            "SHIFT" },
    };
    // Each row carries both languages, and one run checks one of them; the other needs a run of
    // its own.
    const bool japanese = RunsInJapanese();
    for (const Designed& text : texts) {
        SCOPED_TRACE(text.where);
        // The literals are UTF-8 bytes and are converted as such, whatever the locale of the run.
        EXPECT_EQ(text.shown(), QString::fromUtf8(japanese ? text.japanese : text.english));
    }
}

TEST_F(LanguageTest, MessagesAreTheDesignedJapaneseOrTheirEnglish)
{
    StartedProgram program(folder.path());
    // The scratch folder differs from run to run, so its path is put into the expected texts.
    const QString f = QString::fromStdString(folder.path().string());
    // The system's reason for a save into a missing folder, in the run's language.
    const QString noSuchFolder = RunsInJapanese()
        ? QStringLiteral("そのようなﾌｧｲﾙやﾌｫﾙﾀﾞはありません")
        : QStringLiteral("No such file or directory");
    // The entries stand in the order in which AllMessages brings them about, the two conversion
    // errors at the end. A step added there needs its text at the same place in both lists.
    const QStringList japanese = {
        "ｸﾞﾗﾃﾞｰｼｮﾝ画像をｸﾘｯﾌﾟﾎﾞｰﾄﾞにｺﾋﾟｰしました。",
        "ｸﾞﾗﾃﾞｰｼｮﾝ画像をﾌｧｲﾙに保存しました。\n -> " + f + "/a.png",
        "<SaveImage>\nﾌｧｲﾙを開けません。\n -> " + f + "/none/a.png\n" + noSuchFolder,
        "色設定をﾌｧｲﾙに保存しました。",
        "<SaveColorSetting>\nﾌｧｲﾙを開けません。\n -> " + f + "/none/a.dat\n" + noSuchFolder,
        "<LoadColorSetting>\nﾌｧｲﾙが見つからないか、開けません。\n -> " + f + "/missing.dat",
        "'Color Count' read error.",
        "初期設定色を適用します。",
        "'色設定'-No.2の読み込みｴﾗｰが発生しました。",
        "初期設定色を適用します。",
        "桁数ｵｰﾊﾞｰです。5桁以内で入力して下さい。",
        "ﾃﾞｰﾀを入力して下さい。",
        "設定値が範囲外です。",
        "'-' は浮動小数点数ではありません.",
        "'abc' は整数ではありません.",
    };
    const QStringList english = {
        "The gradation image was copied to the clipboard.",
        "The gradation image was saved to the file:\n" + f + "/a.png",
        "The image could not be saved to the file:\n" + f + "/none/a.png\n" + noSuchFolder,
        "The colors were saved to the file.",
        "The colors could not be saved to the file:\n" + f + "/none/a.dat\n" + noSuchFolder,
        "The colors cannot be loaded: the file is missing or cannot be opened.\n" + f
            + "/missing.dat",
        "The number of colors at the start of the file cannot be read.",
        "The default colors are used instead.",
        "Color No.2 cannot be read.",
        "The default colors are used instead.",
        "Too long: enter at most 5 characters.",
        "Enter a value.",
        "The value is out of range.",
        "'-' is not a decimal number.",
        "'abc' is not a whole number.",
    };
    // The lists are compared whole, so a message too many, one missing or one out of order fails
    // as a wrong text does.
    EXPECT_EQ(AllMessages(folder), RunsInJapanese() ? japanese : english);
}

// The C library's messages in another language than the run's, for as long as it lives.
// (LANGUAGE, which chose the run's language at start, would take the C library's choice too.)
class ForeignCLibraryMessages
{
public:
    // The present locale is copied into a string, because the pointer setlocale returns may no
    // longer hold after the next call, which follows at once.
    ForeignCLibraryMessages()
        : before_(std::setlocale(LC_MESSAGES, nullptr))
    {
        std::setlocale(LC_MESSAGES, "de_DE.UTF-8");
    }
    // Runs before the members are destroyed: the locale is put back first, then LANGUAGE.
    ~ForeignCLibraryMessages() { std::setlocale(LC_MESSAGES, before_.c_str()); }
    static bool active()
    {
        // Where the locale is not installed setlocale changes nothing and reports no exception, so
        // the C library's own words tell whether the switch took effect.
        return std::string_view(std::strerror(ENOENT)) != "No such file or directory";
    }

private:
    // LANGUAGE goes before LC_MESSAGES in the C library's choice, so it is taken away for the
    // time. Being declared first, it is gone before the constructor's body changes the locale.
    ScopedEnvironment language_ { "LANGUAGE", std::nullopt };
    std::string before_;
};

// The reasons Orvanta's files meet are said in the run's language, whatever language the C
// library speaks; the others in the C library's words.
TEST_F(LanguageTest, SystemReasonsSpeakTheChosenLanguageWhateverTheLocale)
{
    // Set before the program starts, so the windows and their messages also run under the foreign
    // locale.
    ForeignCLibraryMessages german;
    if (!ForeignCLibraryMessages::active())
        GTEST_SKIP() << "the de_DE.UTF-8 locale is missing (scripts/deps.sh makes it)";
    const struct
    {
        int error;
        const char* japanese;
        const char* english;
    } reasons[] = {
        { ENOENT, "そのようなﾌｧｲﾙやﾌｫﾙﾀﾞはありません", "No such file or directory" },
        { EACCES, "ｱｸｾｽが許可されていません", "Permission denied" },
        { EPERM, "操作が許可されていません", "Operation not permitted" },
        { ENOSPC, "ﾃﾞﾊﾞｲｽに空き領域がありません", "No space left on device" },
        { EROFS, "読み出し専用のﾌｧｲﾙｼｽﾃﾑです", "Read-only file system" },
        { EISDIR, "ﾌｫﾙﾀﾞです", "Is a directory" },
        { ENOTDIR, "ﾌｫﾙﾀﾞではありません", "Not a directory" },
        { ELOOP, "ｼﾝﾎﾞﾘｯｸﾘﾝｸの階層が多すぎます", "Too many levels of symbolic links" },
        { EDQUOT, "ﾃﾞｨｽｸ容量の制限を超えました", "Disk quota exceeded" },
        { EIO, "入出力ｴﾗｰです", "Input/output error" },
    };
    for (const auto& r : reasons) {
        EXPECT_EQ(
            SystemReasonText(r.error), QString::fromUtf8(RunsInJapanese() ? r.japanese : r.english))
            << r.english;
    }
    // A reason outside the table shows the other half of the rule: it comes as the C library words
    // it, here in the foreign language, decoded from the locale's encoding.
    EXPECT_EQ(SystemReasonText(ENAMETOOLONG), QString::fromLocal8Bit(std::strerror(ENAMETOOLONG)));

    // As the save messages give them: the image's and the colors'.
    StartedProgram program(folder.path());
    // Both folders are missing, so each save ends in ENOENT and its message carries that reason.
    services().imageSaveAnswers.push_back(
        UiServices::ImageFileChoice { folder.file("none") / "a.png", imagefile::ImageFormat::Png });
    Form1->Mni_SaveImageClick();
    services().saveAnswers.push_back(folder.file("none") / "a.dat");
    GradationSet->Btn_SaveClick();
    // An ASSERT, since with no messages the loop below would check nothing and pass.
    ASSERT_EQ(services().messages.size(), 2);
    for (const QString& message : services().messages)
        EXPECT_TRUE(message.endsWith(u'\n' + SystemReasonText(ENOENT))) << message.toStdString();
}

// The libraries' kinds in the window's Japanese are exactly their designed texts.
TEST_F(LanguageTest, EveryLibraryKindHasItsTextInTheWindow)
{
    // The lists of the libraries are joined, so a kind added to one of them is checked without a
    // change here.
    std::vector<const MessageKind*> kinds(kColorFileMessages.begin(), kColorFileMessages.end());
    kinds.insert(kinds.end(), kGimpFileMessages.begin(), kGimpFileMessages.end());
    kinds.insert(kinds.end(), kEntryMessages.begin(), kEntryMessages.end());
    kinds.insert(kinds.end(), kConversionMessages.begin(), kConversionMessages.end());
    for (const MessageKind* kind : kinds) {
        SCOPED_TRACE(std::string(kind->id));
        // Two values of different length, so that the number is seen to be put into the text and
        // not to be part of it.
        for (const MessageValues& values : { MessageValues { "1" }, MessageValues { "12" } }) {
            const QString text = MessageText(*kind, values);
            // The library's own text is filled in by its own function, without the translations,
            // which makes it an independent measure for the window's text.
            const QString designed =
                QString::fromStdString(FormatMessage(kind->designedText, values));
            if (RunsInJapanese()) {
                EXPECT_EQ(text, designed);
            } else {
                // The English wording is not compared here; it is enough that the Japanese text
                // did not come through untranslated.
                EXPECT_FALSE(HasJapanese(text)) << text.toStdString();
            }
        }
    }
}

// ---- No text outside the translation system ----

// Marks every translated text, so that a text shown without going through tr() stands out.
class MarkingTranslator final : public QTranslator
{
public:
    // The source text is returned in brackets and the real translation is not used, so the result
    // does not depend on the language of the run.
    QString translate(const char*, const char* source, const char*, int) const override
    {
        return QStringLiteral("[") + QString::fromUtf8(source) + QStringLiteral("]");
    }
    // The base class calls itself empty when no file was loaded, and Qt does not count the
    // installation of an empty translator as done.
    bool isEmpty() const override { return false; }
};

// A word of two letters or more is language, not a value, a key's character or a sign.
bool HasWord(const QString& text)
{
    // Looks for two letters side by side. "No.1" and "sin(X)" have them, "&W:" and "200" do not.
    // Writing i + 1 keeps the loop out of an empty text and within the last pair.
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i].isLetter() && text[i + 1].isLetter())
            return true;
    }
    return false;
}

TEST_F(LanguageTest, EveryShownTextGoesThroughTheTranslations)
{
    MarkingTranslator marking;
    // Qt asks the translator installed last first, so this one goes before that of the run. It
    // must be in place before the windows are built, which take their captions then.
    QCoreApplication::installTranslator(&marking);
    {
        // The block ends the program before the translator is removed, so the windows live under
        // the marking from beginning to end.
        StartedProgram program(folder.path());
        std::vector<SeenText> texts = WindowTexts();
        for (const QString& message : AllMessages(folder))
            texts.push_back({ QStringLiteral("message box"), message });
        for (const SeenText& seen : texts) {
            // Lbl_ labels show values (the keypad's range in hexadecimal: "FF").
            if (HasWord(seen.text) && !seen.where.contains(QStringLiteral(".Lbl_"))) {
                // A bracket anywhere is enough, because a message may join a translated sentence
                // with a path or a system reason that carries no mark.
                EXPECT_TRUE(seen.text.contains(u'['))
                    << seen.where.toStdString() << " \"" << seen.text.toStdString() << "\"";
            }
        }
    }
    QCoreApplication::removeTranslator(&marking);
}

// ---- The other language never shows through ----

TEST_F(LanguageTest, EnglishShowsNoJapanese)
{
    // In a Japanese run the texts are meant to be Japanese, so the test has nothing to show there.
    if (RunsInJapanese())
        GTEST_SKIP() << "a Japanese run";
    StartedProgram program(folder.path());
    std::vector<SeenText> texts = WindowTexts();
    for (const QString& message : AllMessages(folder))
        texts.push_back({ QStringLiteral("message box"), message });
    for (const SeenText& seen : texts)
        EXPECT_FALSE(HasJapanese(seen.text))
            << seen.where.toStdString() << " \"" << seen.text.toStdString() << "\"";
}

// The dialogs on Qt are Qt's own, never the desktop's (which follow the locale, not the
// chosen language), and each has a title; the image save dialog's filters are in the run's
// language, its suggested name the command line's "gradation" in both.
TEST_F(LanguageTest, FileDialogsAndThePickerAreQtsOwnAndTitled)
{
    // The real services, not the fixture's fakes, since the dialogs themselves are looked at.
    QtUiServices qt;
    ModalWatchdog watchdog;
    struct Seen
    {
        bool own = false;
        QString title;
        QStringList filters;
        QString name;
    };
    // Must come before the call that opens the dialog, as that call waits until the dialog is
    // closed. It writes through a reference, so the record has to outlive the dialog.
    const auto look = [](Seen& seen) {
        WhenModal<QFileDialog>([&seen](QFileDialog* dialog) {
            seen.own = dialog->testOption(QFileDialog::DontUseNativeDialog);
            seen.title = dialog->windowTitle();
            seen.filters = dialog->nameFilters();
            // The object name of the name field inside Qt's own dialog. If it is not found, the
            // name stays empty and the comparison below fails.
            if (const auto* typed = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                seen.name = typed->text();
            // Each dialog is rejected, so the calls below must return no choice.
            dialog->reject();
        });
    };
    const bool japanese = RunsInJapanese();
    Seen image, open, save;
    look(image);
    EXPECT_FALSE(qt.saveImageFile(nullptr).has_value());
    look(open);
    EXPECT_FALSE(qt.openColorFile(nullptr).has_value());
    look(save);
    EXPECT_FALSE(qt.saveColorFile(nullptr).has_value());
    // The records are paired by address, since copies made here would be of no use for a larger
    // check and cost their lists.
    for (const auto& [seen, title] : { std::pair { &image, japanese ? "画像を保存" : "Save Image" },
             std::pair { &open, japanese ? "色設定を読出" : "Load Colors" },
             std::pair { &save, japanese ? "色設定を保存" : "Save Colors" } }) {
        SCOPED_TRACE(title);
        EXPECT_TRUE(seen->own);
        EXPECT_EQ(seen->title, QString::fromUtf8(title));
    }
    const QStringList imageFilters = japanese
        ? QStringList { "PNG 画像 (*.png)", "BMP 画像 (*.bmp)", "PPM 画像 (*.ppm)",
              "PNG 画像 16ﾋﾞｯﾄ (*.png)" }
        : QStringList { "PNG image (*.png)", "BMP image (*.bmp)", "PPM image (*.ppm)",
              "PNG image, 16 bits per channel (*.png)" };
    // The order counts too: it is the order in which the user finds the formats in the list.
    EXPECT_EQ(image.filters, imageFilters);
    EXPECT_EQ(image.name, QStringLiteral("gradation"));
    // The color files' filter is the designed one in both languages, and first.
    ASSERT_FALSE(open.filters.isEmpty());
    // The list was just asserted not to be empty, which front() requires.
    EXPECT_EQ(open.filters.front(), QStringLiteral("Color Setting file (*.dat)"));

    bool pickerOwn = false;
    QString pickerTitle;
    WhenModal<QColorDialog>([&](QColorDialog* picker) {
        pickerOwn = picker->testOption(QColorDialog::DontUseNativeDialog);
        pickerTitle = picker->windowTitle();
        picker->reject();
    });
    EXPECT_FALSE(qt.pickColor(nullptr, 0).has_value());
    EXPECT_TRUE(pickerOwn);
    EXPECT_FALSE(pickerTitle.isEmpty());
    // The exact title is left open; what counts is that it is Japanese in a Japanese run and in no
    // other.
    EXPECT_EQ(HasJapanese(pickerTitle), japanese) << pickerTitle.toStdString();
    EXPECT_FALSE(watchdog.fired());
}

// Qt's own dialogs speak the chosen language: the color picker's buttons.
TEST_F(LanguageTest, QtDialogsSpeakTheChosenLanguage)
{
    QtUiServices qt;
    ModalWatchdog watchdog;
    QStringList buttons;
    WhenModal<QColorDialog>([&](QColorDialog* picker) {
        // The captions are gathered while the picker is open, because it closes with the callback.
        for (const QPushButton* button : picker->findChildren<QPushButton*>())
            buttons << button->text();
        picker->reject();
    });
    qt.pickColor(nullptr, 0);
    // With no button found the joined text would be empty, and an English run would pass without
    // having checked anything.
    ASSERT_FALSE(buttons.isEmpty());
    // The captions are judged together: one with Japanese is enough in a Japanese run, while an
    // English run allows none.
    EXPECT_EQ(HasJapanese(buttons.join(u' ')), RunsInJapanese())
        << buttons.join(u' ').toStdString();
    EXPECT_FALSE(watchdog.fired());
}

} // namespace
} // namespace orvanta::test
