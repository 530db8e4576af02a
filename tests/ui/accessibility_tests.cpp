// How assistive technology sees the three windows, headless, through Qt's accessibility
// interfaces (what the AT-SPI bridge reads on a desktop): the roles, names, descriptions,
// relations and actions of Orvanta's own controls in the language of the run (LANGUAGE, set by
// each registration of this runner), and what the actions do.
#include "tests/ui/support/ui_test_support.h"

#include "ui/controls.h"
#include "ui/keypad_dialog.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <vector>

namespace orvanta::test {
namespace {

// The text of the run's language: Japanese or English.
QString Say(const char* japanese, const char* english)
{
    // Both literals must be UTF-8, as fromUtf8 decodes them. The choice is made at run time, so
    // one test body holds the expected texts of both languages and a changed text needs both
    // arguments changed.
    return QString::fromUtf8(RunsInJapanese() ? japanese : english);
}

// The returned interface belongs to Qt's accessibility cache, so callers don't delete it. The
// check is an EXPECT because gtest's ASSERT macros need a function returning void; a null
// therefore records a failure and is still returned.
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

// A control without an action interface gives an empty list instead of a failure, so tests can
// compare header cells and the preview picture with an empty QStringList.
QStringList Actions(QAccessibleInterface* accessible)
{
    QAccessibleActionInterface* actions = accessible->actionInterface();
    return actions ? actions->actionNames() : QStringList();
}

// doAction only makes the request. For Orvanta's own controls the effect comes once the event loop
// runs, so a test processes events before it looks for the result. A failed assertion here leaves
// this helper, not the test that called it.
void Do(QAccessibleInterface* accessible, const QString& action)
{
    ASSERT_NE(accessible->actionInterface(), nullptr);
    accessible->actionInterface()->doAction(action);
}

// The objects of `accessible`'s relations of kind `relation` (Label: what labels it).
QList<QObject*> Related(QAccessibleInterface* accessible, QAccessible::Relation relation)
{
    // The pairs hold the other interface and the kind of relation. The interfaces are turned into
    // their QObjects so that a test can compare them directly with the controls it looks up by
    // name.
    QList<QObject*> objects;
    for (const auto& [other, kind] : accessible->relations(relation))
        objects.append(other->object());
    return objects;
}

// What a screen reader hears: Qt's accessibility events as the platform's bridge gets them, the
// child an event names resolved through its object's interface, as the bridge resolves it.
class EventListener
{
public:
    // The strings are copied while the event is delivered, because a name or value asked for later
    // would be the one of that later moment. With copies, a test can follow how a text changed
    // step by step.
    struct Heard
    {
        QAccessible::Event type;
        // Compared by address with a control to pick out the events about it; `name` and `value`
        // may instead be those of a child, such as a cell of the grid.
        QObject* object;
        QString name; // of the object or child the event names
        QString value; // its value (a field's text)
        QString text; // what a text update inserted
    };

    // The order matters: Record uses `listening_` without checking it, so the pointer is set
    // before the handler is installed, and the old active state is read before setActive changes
    // it. The pointer is shared by the class, so one listener may exist at a time.
    EventListener()
    {
        listening_ = this;
        wasActive_ = QAccessible::isActive();
        previous_ = QAccessible::installUpdateHandler(&Record);
        QAccessible::setActive(true);
    }
    // The former handler goes back first and the pointer is cleared last, so Record cannot be
    // called through this handler with a null `listening_`. This also runs when a test skips after
    // creating its listener.
    ~EventListener()
    {
        QAccessible::installUpdateHandler(previous_);
        QAccessible::setActive(wasActive_);
        listening_ = nullptr;
    }
    // Whether the platform's bridge is active, so that Qt's widgets send their events: a bridge
    // connected to an accessibility bus (AT-SPI on X11); the headless platform has none.
    bool active() const
    {
        // Three outcomes: on the offscreen platform without the variable, false at once; with a
        // bridge that becomes active, true; otherwise false after the wait. With the variable set,
        // that last case is also recorded as a failure, so a run that must have a bridge cannot
        // pass merely by skipping.
        const bool required = qEnvironmentVariableIsSet("ORVANTA_ACCESSIBILITY_BRIDGE_REQUIRED");
        if (!required && QGuiApplication::platformName() == QLatin1String("offscreen"))
            return false;
        // Becoming active can take a while, so the state is polled with the event loop running
        // until it is true or qWaitFor's default timeout ends.
        const bool active = QTest::qWaitFor([] { return QAccessible::isActive(); });
        EXPECT_TRUE(active || !required) << "the accessibility bridge did not become active";
        return active;
    }
    EventListener(const EventListener&) = delete;
    EventListener& operator=(const EventListener&) = delete;

    // The names announced by events of `type`, in order; an event that names what the one before
    // it named (a window's activation giving the focus back) says nothing new.
    QStringList names(QAccessible::Event type) const
    {
        // Repeats are judged among the events of this type alone, and only against the last name
        // kept. Focus events naming A, A, B, A give A, B, A: a return to an earlier name still
        // counts.
        QStringList names;
        for (const Heard& h : heard)
            if (h.type == type && (names.isEmpty() || names.back() != h.name))
                names.append(h.name);
        return names;
    }

    // In order of arrival, and open to the tests, which clear it between steps so that a check
    // sees just the events of the step before it.
    std::vector<Heard> heard;

private:
    // Static because Qt takes a plain function pointer as its update handler; it finds its
    // listener through `listening_`. An event whose interface cannot be resolved is still
    // recorded, with an empty name and value.
    static void Record(QAccessibleEvent* event)
    {
        QAccessibleInterface* named = event->accessibleInterface();
        Heard h { event->type(), event->object(),
            named ? named->text(QAccessible::Name) : QString(),
            named ? named->text(QAccessible::Value) : QString(), {} };
        // The cast holds only under this check: the event type says which subclass was sent, and
        // other events carry no inserted text.
        if (event->type() == QAccessible::TextUpdated)
            h.text = static_cast<QAccessibleTextUpdateEvent*>(event)->textInserted();
        listening_->heard.push_back(h);
    }

    static inline EventListener* listening_ = nullptr;
    QAccessible::UpdateHandler previous_ = nullptr;
    bool wasActive_ = false;
};

// The program is started before the watchdog and, members being destroyed in reverse order,
// outlives it. Both are made anew for each test, so the starting values the tests expect (width
// 200, height 100, seven colors) do not depend on what another test changed.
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

    // A value and its caption are two widgets. The value's own text is just "200", while its
    // accessible name joins the caption's words to it: "Width 200". The key is listed once per row
    // and is used for both the description and the key binding.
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
        // Names the table row in the message of a failure inside the loop, which otherwise would
        // show the same source line for all four values.
        SCOPED_TRACE(v.name.toStdString());
        QAccessibleInterface* value = Accessible(Control<ValueLabel>(*Form1, v.label));
        EXPECT_EQ(value->role(), QAccessible::Button);
        EXPECT_EQ(Name(value), v.name);
        EXPECT_EQ(Description(value),
            Say("ﾀﾞﾌﾞﾙｸﾘｯｸか %1 でﾃﾝｷｰを開いて変更します。",
                "Double-click it or press %1 to change it on the keypad.")
                .arg(v.key));
        EXPECT_EQ(Actions(value), QStringList { QAccessibleActionInterface::pressAction() });
        // The binding must be the same key that the description above tells the user to press, so
        // the two cannot drift apart unnoticed.
        EXPECT_EQ(value->actionInterface()->keyBindingsForAction(
                      QAccessibleActionInterface::pressAction()),
            QStringList { v.key });
        // Labelled by its caption, and the caption labels it.
        EXPECT_EQ(Related(value, QAccessible::Label),
            QList<QObject*> { Control<QLabel>(*Form1, v.caption) });
        // The relation is checked from the other end too: Qt asks each interface for its own
        // relations, so one direction being right does not prove the other.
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
    // The picture offers a menu and no press, unlike the values, which offer a press and no menu.
    // The lists are compared whole, so an action added to either control has to be added here.
    EXPECT_EQ(Actions(image), QStringList { QAccessibleActionInterface::showMenuAction() });
    ASSERT_NE(image->imageInterface(), nullptr);
    // The size of the picture follows the width and height values, 200 and 100, and matches the
    // numbers in its description.
    EXPECT_EQ(image->imageInterface()->imageSize(), QSize(200, 100));
}

// ｺﾋﾟｰ and 終了 name their window shortcuts as their key bindings, and their tooltips (their
// descriptions) say what they do and the key; the values are focusable for Tab.
TEST_F(AccessibilityTest, CopyAndQuitExposeTheirKeys)
{
    const struct
    {
        const char* button;
        QString name;
        QString description;
        QString key;
    } buttons[] = {
        { "Btn_Copy", Say("ｺﾋﾟｰ", "Copy"),
            Say("画像をｸﾘｯﾌﾟﾎﾞｰﾄﾞにｺﾋﾟｰします (Ctrl+C)",
                "Copy the image to the clipboard (Ctrl+C)"),
            "Ctrl+C" },
        { "Btn_Exit", Say("終了", "Quit"),
            Say("Orvanta を終了します (Ctrl+Q)", "Quit Orvanta (Ctrl+Q)"), "Ctrl+Q" },
    };
    for (const auto& b : buttons) {
        SCOPED_TRACE(b.name.toStdString());
        QAccessibleInterface* button = Accessible(Control<CommandButton>(*Form1, b.button));
        EXPECT_EQ(button->role(), QAccessible::Button);
        EXPECT_EQ(Name(button), b.name);
        EXPECT_EQ(Description(button), b.description);
        // Tooltip and accessible description are held to the same text, so a change of one without
        // the other fails here.
        EXPECT_EQ(Control<CommandButton>(*Form1, b.button)->toolTip(), b.description);
        EXPECT_EQ(button->text(QAccessible::Accelerator), b.key);
        // QStringList compares in order, so press must come before setting the focus. These
        // buttons have both actions, where a value has press alone.
        EXPECT_EQ(Actions(button),
            (QStringList { QAccessibleActionInterface::pressAction(),
                QAccessibleActionInterface::setFocusAction() }));
        EXPECT_EQ(button->actionInterface()->keyBindingsForAction(
                      QAccessibleActionInterface::pressAction()),
            QStringList { b.key });
    }
    // Pressed for assistive technology, ｺﾋﾟｰ copies once the event loop runs.
    Do(Accessible(Control<CommandButton>(*Form1, "Btn_Copy")),
        QAccessibleActionInterface::pressAction());
    // Checked before events run: the press must return to its caller without having copied
    // anything. qWait(0) then lets the queued request through, and exactly one message must have
    // come of it.
    EXPECT_TRUE(services().messages.isEmpty());
    QTest::qWait(0);
    EXPECT_EQ(services().messages.size(), 1);

    // The state bit is what tells assistive technology that Tab can reach the control; it is
    // looked at here without moving the focus.
    for (ValueLabel* value :
        { Control<ValueLabel>(*Form1, "Lbl_Width"), Control<ValueLabel>(*Form1, "Lbl_Height"),
            Control<ValueLabel>(*Form1, "Lbl_Cycle"), Control<ValueLabel>(*Form1, "Lbl_Offset") })
        EXPECT_TRUE(Accessible(value)->state().focusable) << value->objectName().toStdString();
}

TEST_F(AccessibilityTest, NamesAndTheImagesDescriptionFollowTheValues)
{
    // The interface is fetched once and asked again after each change, so the description has to
    // be current whenever it is read, not fixed when the interface was made.
    QAccessibleInterface* image = Accessible(Control<ImageControl>(*Form1, "Img_ColorBar"));
    // End picks the last direction of the combo box, here sin(X+Y); size and color count in the
    // description stay as they were.
    QTest::keyClick(Control<QComboBox>(*Form1, "Cmb_Direction"), Qt::Key_End);
    EXPECT_EQ(Description(image),
        Say("200 × 100 ﾋﾟｸｾﾙ、方向: sin(X+Y)、色数: 7",
            "200 × 100 pixels, direction: sin(X+Y), colors: 7"));

    // The handler is registered before activate(), because that call returns only after the keypad
    // has closed. The digits replace the value shown instead of extending it: 5, 0 over "100"
    // gives 50, not 10050.
    WhenModal<TTenkey>([](TTenkey* pad) {
        QTest::keyClick(pad, Qt::Key_5);
        QTest::keyClick(pad, Qt::Key_0);
        QTest::keyClick(pad, Qt::Key_Return);
    });
    Control<ValueLabel>(*Form1, "Lbl_Height")->activate();
    EXPECT_EQ(
        Name(Accessible(Control<ValueLabel>(*Form1, "Lbl_Height"))), Say("高さ 50", "Height 50"));
    // Only the height has changed, 100 to 50; the direction chosen before is kept.
    EXPECT_EQ(Description(image),
        Say("200 × 50 ﾋﾟｸｾﾙ、方向: sin(X+Y)、色数: 7",
            "200 × 50 pixels, direction: sin(X+Y), colors: 7"));

    // Btn_Mono leaves two colors in place of seven, and Btn_OK closes the dialog with them
    // accepted, which is why the main picture's description then ends in 2.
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
    // Nothing may have opened yet: a keypad run inside doAction would keep the assistive
    // technology waiting for its answer until the keypad closed.
    EXPECT_FALSE(Tenkey->isVisible());
    // Set inside the handler and checked afterwards; without it, a keypad that never opened would
    // skip the checks in the handler and the test would still pass.
    bool opened = false;
    WhenModal<TTenkey>([&](TTenkey* pad) {
        opened = true;
        // The lower limit tells which value's keypad this is: of the four values, only the offset
        // goes down to -0.50.
        EXPECT_EQ(Control<QLabel>(*pad, "Lbl_Min")->text(), QStringLiteral("-0.50"));
        QTest::keyClick(pad, Qt::Key_Escape);
    });
    QCoreApplication::processEvents();
    EXPECT_TRUE(opened);

    // ShowMenu on the image: the image menu at its corner, as the context-menu key opens it.
    Do(Accessible(Control<ImageControl>(*Form1, "Img_ColorBar")),
        QAccessibleActionInterface::showMenuAction());
    // The menu is opened without blocking, so processEvents returns while it is still up and the
    // test can look at it.
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::activePopupWidget(), Control<QMenu>(*Form1, "Pmn_Image"));
    EXPECT_EQ(Control<QMenu>(*Form1, "Pmn_Image")->pos(),
        Control<ImageControl>(*Form1, "Img_ColorBar")->mapToGlobal(QPoint(0, 0)));
    // Closed here so that the later check for no active popup is not met by this menu.
    Control<QMenu>(*Form1, "Pmn_Image")->close();

    // While the color settings are open, the main window's controls do nothing.
    WhenModal<TGradationSet>([](TGradationSet* dialog) {
        // Both requests are made from inside the open dialog, and its events are processed there,
        // so they are delivered while it is still modal.
        Do(Accessible(Control<ValueLabel>(*Form1, "Lbl_Width")),
            QAccessibleActionInterface::pressAction());
        Do(Accessible(Control<ImageControl>(*Form1, "Img_ColorBar")),
            QAccessibleActionInterface::showMenuAction());
        QCoreApplication::processEvents();
        EXPECT_FALSE(Tenkey->isVisible());
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        // Ends the dialog so that the click that opened it can return.
        dialog->reject();
    });
    QTest::mouseClick(Control<QPushButton>(*Form1, "Btn_ColorSetting"), Qt::LeftButton);
    // A second round of events after the dialog has closed: the requests must have been dropped,
    // not put off until the main window is free again.
    QCoreApplication::processEvents();
    EXPECT_FALSE(Tenkey->isVisible());
    EXPECT_EQ(Control<ValueLabel>(*Form1, "Lbl_Width")->text(), QStringLiteral("200"));
    EXPECT_FALSE(watchdog.fired());
}

// ---- The keypad ----

TEST_F(AccessibilityTest, KeypadDisplayIsNamedWithWhatIsEnteredAndItsLimits)
{
    // The limits are worded with the decimals of each value, 10, 0.1 or -0.50, and the length
    // allowed fits the longest entry: 4 characters for "1000", 5 for "100.0" and for "-0.50".
    const struct
    {
        const char* label;
        QString name;
        QString description;
    } values[] = {
        { "Lbl_Width", Say("幅、10 ～ 1000", "Width, 10 to 1000"),
            Say("4桁以内。Enter で確定、Esc でｷｬﾝｾﾙ、Space でﾌｫｰｶｽのあるｷｰを押します。",
                "At most 4 characters. Enter confirms, Escape cancels, Space presses the focused "
                "key.") },
        { "Lbl_Height", Say("高さ、10 ～ 1000", "Height, 10 to 1000"),
            Say("4桁以内。Enter で確定、Esc でｷｬﾝｾﾙ、Space でﾌｫｰｶｽのあるｷｰを押します。",
                "At most 4 characters. Enter confirms, Escape cancels, Space presses the focused "
                "key.") },
        { "Lbl_Cycle", Say("回数、0.1 ～ 100.0", "Repeat count, 0.1 to 100.0"),
            Say("5桁以内。Enter で確定、Esc でｷｬﾝｾﾙ、Space でﾌｫｰｶｽのあるｷｰを押します。",
                "At most 5 characters. Enter confirms, Escape cancels, Space presses the focused "
                "key.") },
        { "Lbl_Offset", Say("ｵﾌｾｯﾄ、-0.50 ～ 0.50", "Offset, -0.50 to 0.50"),
            Say("5桁以内。Enter で確定、Esc でｷｬﾝｾﾙ、Space でﾌｫｰｶｽのあるｷｰを押します。",
                "At most 5 characters. Enter confirms, Escape cancels, Space presses the focused "
                "key.") },
    };
    for (const auto& v : values) {
        SCOPED_TRACE(v.name.toStdString());
        // Each keypad is read while it is open and left with Escape, so no value changes before
        // the next row is tried.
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
            // Pairs of keys doing the same thing, two for cancel and two for confirm, must carry
            // the same name. Btn_7 stands for the keys whose caption can be read out as it is.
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
    // The request is made directly, not from a value, with an empty text and no name. Escape in
    // the handler makes EditValue return false.
    EXPECT_FALSE(Tenkey->EditValue(TENKEY { 2, 0.0, 0.0, 8, 0, "" }));
    EXPECT_FALSE(watchdog.fired());
}

TEST_F(AccessibilityTest, ControlsHiddenInTheLayoutAreNotInTheTree)
{
    // Collects one level of the tree and checks on the way that indexOfChild undoes child: the two
    // must agree on the numbering even when hidden controls are left out of it.
    const auto objects = [](QAccessibleInterface* parent) {
        QList<QObject*> children;
        for (int i = 0; i < parent->childCount(); ++i) {
            QAccessibleInterface* child = parent->child(i);
            EXPECT_EQ(parent->indexOfChild(child), i);
            children.append(child->object());
        }
        return children;
    };
    const struct
    {
        const char* name;
        TENKEY request;
    } kinds[] = {
        { "integer", TENKEY { 0, 10.0, 1000.0, 4, 0, "200" } },
        { "free text", TENKEY { 2, 0.0, 0.0, 8, 0, "" } },
        { "hexadecimal", TENKEY { 3, 0.0, 255.0, 2, 0, "0" } },
    };
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.name);
        // The layout is prepared without opening the keypad. isVisible() would be false for the
        // children of a window that is not shown, so the loop below goes by isHidden(), which
        // tells what the layout itself has hidden.
        Tenkey->PrepareEntry(k.request);
        const QList<QObject*> tree = objects(Accessible(Tenkey));
        int shown = 0;
        // Direct children only, to match the single level of the tree that was collected.
        for (QWidget* control : Tenkey->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            EXPECT_EQ(tree.contains(control), !control->isHidden())
                << control->objectName().toStdString();
            shown += control->isHidden() ? 0 : 1;
        }
        // The loop proves that the shown controls are in the tree; the count proves there is
        // nothing else in it, such as an entry listed twice.
        EXPECT_EQ(tree.size(), shown);
    }
    // The loop ended on the hexadecimal request, so the integer one is prepared again. These named
    // controls guard against a layout that hides nothing, for which the comparison above would
    // still hold.
    Tenkey->PrepareEntry(kinds[0].request);
    EXPECT_FALSE(objects(Accessible(Tenkey)).contains(Control<QPushButton>(*Tenkey, "Btn_A")));
    EXPECT_FALSE(objects(Accessible(Tenkey)).contains(Control<QGroupBox>(*Tenkey, "Grp_KeyBoard")));
    EXPECT_TRUE(objects(Accessible(Tenkey)).contains(Control<QPushButton>(*Tenkey, "Btn_7")));

    const QList<QObject*> dialog = objects(Accessible(GradationSet));
    EXPECT_FALSE(dialog.contains(Control<ValueLabel>(*GradationSet, "Lbl_ColorCount")));
    EXPECT_TRUE(dialog.contains(Control<QPushButton>(*GradationSet, "Btn_OK")));
    EXPECT_TRUE(dialog.contains(Control<ColorGrid>(*GradationSet, "Stg_ColorSet")));
}

// ---- The color settings dialog ----

TEST_F(AccessibilityTest, ColorGridIsATableOfNamedCellsWhosePressPicksTheColor)
{
    // The dialog is shown without a modal loop, so the test works on it directly and needs no
    // handler except for the color picker, which is answered from a queue.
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
    // The header row is not counted as a row here, but its cells are children of the table: (7 +
    // 1) rows of 2 columns make the 16 children.
    EXPECT_EQ(table->tableInterface()->rowCount(), 7);
    EXPECT_EQ(table->tableInterface()->columnCount(), 2);
    // The header row, then each row's label and color.
    ASSERT_EQ(table->childCount(), 16);
    // A child's number is (row + 1) * 2 + column, rows counted from 0 below the header. The color
    // of the first row is 1 * 2 + 1 = 3, and that of the seventh is 7 * 2 + 1 = 15.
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
        // Asking twice must give the same pointer, as callers keep and compare the interfaces, and
        // the header and focus checks below compare pointers too.
        EXPECT_EQ(table->child(c.child), cell); // one interface per cell
    }
    // Row 2 and column 1 counted from 0: child (2 + 1) * 2 + 1 = 7, the third color. Its headers
    // are child 1 above the column and child 6 at the start of the row.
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
    // Row 0, color column: child 3, not the grid as a whole.
    EXPECT_EQ(table->focusChild(), table->child(3));

    // Press on the fifth color: the picker on it, after the request has been answered; the cell
    // is then current and named by its new color.
    services().colorAnswers = { 0x563412 };
    // Child 11 is row 4 from 0, the fifth color. Its answer had to be queued first, since the
    // picker takes it as soon as events run.
    Do(table->child(11), QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(services().colorRequests.empty());
    QCoreApplication::processEvents();
    // A TColor holds red in its lowest byte, so the request 0xFFFF00 is #00FFFF, and the answer
    // 0x563412 is red 12, green 34, blue 56: #123456 in the name.
    EXPECT_EQ(services().colorRequests, std::vector<TColor> { 0xFFFF00 });
    // CurrentRow counts from 1, unlike the rows of the table interface, so row 4 there is 5 here.
    EXPECT_EQ(dialog->CurrentRow(), 5);
    EXPECT_EQ(Name(table->child(11)), Say("色No.5: #123456", "Color 5: #123456"));

    // Rows that come and go: the table follows, and a cell of a row that went is no longer valid.
    QAccessibleInterface* seventh = table->child(15);
    // The interface of the seventh color was taken before this click, which leaves two rows: (2 +
    // 1) * 2 = 6 children.
    QTest::mouseClick(Control<QPushButton>(*dialog, "Btn_Mono"), Qt::LeftButton);
    EXPECT_EQ(table->childCount(), 6);
    // An interface kept by a client outlives its row, so it must still be able to answer
    // isValid(), with false.
    EXPECT_FALSE(seventh->isValid());
    QTest::mouseClick(Control<QPushButton>(*dialog, "Btn_Insert"), Qt::LeftButton);
    EXPECT_EQ(table->childCount(), 8);
    // Three rows give 8 children, and number 7 is the last row's color. Its number went to another
    // row and back, so its name must be that of the present row.
    EXPECT_EQ(Name(table->child(7)), Say("色No.3: #000000", "Color 3: #000000"));

    QAccessibleInterface* preview = Accessible(Control<ImageControl>(*dialog, "Img_ColorBar"));
    EXPECT_EQ(preview->role(), QAccessible::Graphic);
    EXPECT_EQ(Name(preview), Say("ﾌﾟﾚﾋﾞｭｰ", "Preview"));
    EXPECT_EQ(Description(preview),
        Say("設定色を上から順に縦のｸﾞﾗﾃﾞｰｼｮﾝで表示します。",
            "The colors as a vertical gradation, the first at the top."));
    // The same class of control as the main window's picture, but without a menu here, so it must
    // not offer one.
    EXPECT_TRUE(Actions(preview).isEmpty());
    EXPECT_EQ(
        Related(Accessible(Control<QComboBox>(*dialog, "Cmb_ColorCount")), QAccessible::Label),
        QList<QObject*> { Control<QLabel>(*dialog, "Label1") });
    EXPECT_FALSE(watchdog.fired());
}

TEST_F(AccessibilityTest, ColorGridAnnouncesTheCellTheFocusReaches)
{
    TGradationSet* dialog = GradationSet;
    ColorGrid* grid = Control<ColorGrid>(*dialog, "Stg_ColorSet");
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    // Focus events come from the active window, so being exposed is not enough; the window must be
    // active before the grid takes the focus.
    dialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
    // Expected names are read from the grid's items, rows from 0, so the test holds in either
    // language and for whatever colors are set.
    const auto cellName = [&](int row) {
        return grid->item(row, ColorGrid::ColorColumn)->data(Qt::AccessibleTextRole).toString();
    };

    // The focus is put on a button before the listener exists: the move is not recorded, and
    // setting the focus on the grid is then a real change that sends events.
    Control<QPushButton>(*dialog, "Btn_OK")->setFocus();
    EventListener listener;
    if (!listener.active())
        GTEST_SKIP() << "no accessibility bridge here (e2e.AccessibilityEvents runs this on X11)";
    grid->setFocus();
    QCoreApplication::processEvents();
    // Tabbing in: the grid, then the cell the focus is on.
    EXPECT_EQ(
        listener.names(QAccessible::Focus), (QStringList { Say("設定色", "Colors"), cellName(0) }));

    // Down Down Down Up: each move announces the color cell reached, and selects it.
    listener.heard.clear();
    // The current row goes 0, 1, 2, 3, 2. The cells reached and selected are 1, 2, 3, 2, and those
    // left are 0, 1, 2, 3. CurrentRow counts from 1, so the end at row 2 reads as 3.
    for (const Qt::Key key : { Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Up })
        QTest::keyClick(grid, key);
    EXPECT_EQ(dialog->CurrentRow(), 3);
    EXPECT_EQ(listener.names(QAccessible::Focus),
        (QStringList { cellName(1), cellName(2), cellName(3), cellName(2) }));
    EXPECT_EQ(listener.names(QAccessible::SelectionAdd),
        (QStringList { cellName(1), cellName(2), cellName(3), cellName(2) }));
    EXPECT_EQ(listener.names(QAccessible::SelectionRemove),
        (QStringList { cellName(0), cellName(1), cellName(2), cellName(3) }));

    // A current cell moved by the rows the dialog writes is no focus while a button has it.
    Control<QPushButton>(*dialog, "Btn_Mono")->setFocus();
    // Cleared after the focus moved to the button, so that the button's own focus event does not
    // count against the empty list expected below.
    listener.heard.clear();
    QTest::mouseClick(Control<QPushButton>(*dialog, "Btn_Mono"), Qt::LeftButton);
    // Two rows are left and the current one was the third, so it had to move to the last. That
    // makes sure the focus check below has a moved cell to be about.
    EXPECT_EQ(dialog->CurrentRow(), dialog->Working.count);
    EXPECT_EQ(listener.names(QAccessible::Focus), QStringList {});
    EXPECT_FALSE(watchdog.fired());
}

TEST_F(AccessibilityTest, KeypadAnnouncesTheRequestTheTypingAndTheNewValue)
{
    // Created before the main window is activated and the keypad opened, so the events of opening
    // are caught.
    EventListener listener;
    if (!listener.active())
        GTEST_SKIP() << "no accessibility bridge here (e2e.AccessibilityEvents runs this on X11)";
    // The window system's activation, as a window manager gives it.
    QApplication::setActiveWindow(Form1);
    // The events that name `object`, from the latest back.
    const auto about = [&](QObject* object) {
        // Newest first: front() of the result is the latest event about the object, which the
        // checks at the end rely on.
        std::vector<EventListener::Heard> found;
        for (auto h = listener.heard.rbegin(); h != listener.heard.rend(); ++h)
            if (h->object == object)
                found.push_back(*h);
        return found;
    };

    bool opened = false;
    WhenModal<TTenkey>([&](TTenkey* pad) {
        opened = true;
        QApplication::setActiveWindow(pad);
        QCoreApplication::processEvents();
        // Opening: the focus on the display, named by the request, its value the value.
        const auto display = about(Control<QLineEdit>(*pad, "MaskEdit1"));
        ASSERT_FALSE(display.empty());
        // As the events run from the newest back, this finds the latest focus event, even if other
        // events of the display followed it.
        const auto focus = std::find_if(display.begin(), display.end(),
            [](const EventListener::Heard& h) { return h.type == QAccessible::Focus; });
        ASSERT_NE(focus, display.end());
        EXPECT_EQ(focus->name, Say("幅、10 ～ 1000", "Width, 10 to 1000"));
        EXPECT_EQ(focus->value, QStringLiteral("200"));

        // Typing: each new text of the focused display is announced.
        listener.heard.clear();
        // The first digit replaces the "200" shown, and each update carries the whole new text,
        // not just the added digit: "3", "30", "300".
        for (const Qt::Key key : { Qt::Key_3, Qt::Key_0, Qt::Key_0 })
            QTest::keyClick(Control<QLineEdit>(*pad, "MaskEdit1"), key);
        QStringList typed;
        for (const EventListener::Heard& h : listener.heard)
            if (h.object == Control<QLineEdit>(*pad, "MaskEdit1")
                && h.type == QAccessible::TextUpdated)
                typed.append(h.text);
        EXPECT_EQ(typed, (QStringList { "3", "30", "300" }));
        EXPECT_EQ(QApplication::focusWidget(), Control<QLineEdit>(*pad, "MaskEdit1"));
        // Cleared just before Return, so what is looked at after closing can only come from the
        // confirmation and the return to the main window.
        listener.heard.clear();
        QTest::keyClick(Control<QLineEdit>(*pad, "MaskEdit1"), Qt::Key_Return);
    });
    // Alt+W, as the value's key opens it.
    Control<ValueLabel>(*Form1, "Lbl_Width")->activate();
    EXPECT_TRUE(opened);
    QApplication::setActiveWindow(Form1);
    QCoreApplication::processEvents();

    // After Enter: the focus back on the value, which is announced with its new text.
    EXPECT_EQ(QApplication::focusWidget(), Control<ValueLabel>(*Form1, "Lbl_Width"));
    const auto value = about(Control<ValueLabel>(*Form1, "Lbl_Width"));
    ASSERT_FALSE(value.empty());
    // The focus coming back and the name changing may arrive in either order, so either may be the
    // latest event. Both must carry the new name, as it is read when the event is recorded.
    EXPECT_TRUE(
        value.front().type == QAccessible::Focus || value.front().type == QAccessible::NameChanged);
    EXPECT_EQ(value.front().name, Say("幅 300", "Width 300"));
    EXPECT_FALSE(watchdog.fired());
}

} // namespace
} // namespace orvanta::test
