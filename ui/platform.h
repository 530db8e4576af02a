// The platform layer: what the three windows need of the desktop, on Qt.
//
//   UiServices          every modal face the windows open (message box, error box, color picker,
//                       open and save dialogs, the image save dialog), as one small interface. The
//                       program runs on QtUiServices; tests hand the windows a scripted
//                       implementation.
//   OrvantaApplication  the application object: the program's name and language (ui/language.h)
//                       are chosen when it is made. Its notify() override is the net under every
//                       event handler: an exception that escapes one reaches ShowException and the
//                       event loop carries on.
//   guarded()           wraps a handler body at its boundary (slots, event overrides) so that its
//                       exception goes to ShowException right there; notify() only catches what
//                       a boundary missed.
//   ShowException       the general error display: the exception's text (a conversion error's in
//                       the user's language) with "." added, shown through UiServices::showError
//                       of the running application.
//   ServicesMessageSink the libraries' MessageSink (file routines, keypad rules) as plain
//                       message boxes, each kind in the user's language.
//   ProgramFolder, UserConfigPath, UserConfigFolder, WithoutExtraSlashes, LocalPath,
//                       SetClipboardImage, UiFont, TColor <-> Qt colors: the small routines the
//                       windows and the entry point call by name.
//   CentreOnScreen, OpeningWindow
//                       where a window is placed, and which window a face belongs to.
//
// The file dialogs of QtUiServices refuse a typed name that holds `"` (Qt's own dialog would read
// it as a list of names) and hand the chosen file over as the bytes of its URL.
//
// A window receives its UiServices when it is created and shows its plain messages through
// UiServices::showMessage; the application object receives the same services for the error
// display. Every face is a child of the window that opened it, so that every desktop keeps it over
// that window (X11: WM_TRANSIENT_FOR; Wayland: xdg_toplevel.set_parent); where the desktop lets a
// program place its windows (X11), the message boxes stay centred on the screen.
//
// Captions of the boxes are QCoreApplication::applicationName(), which the application object sets
// to "Orvanta" whatever the program file is called (it is installed as `orvanta`). The application
// object also gives every window Orvanta's icon (OrvantaIcon) and hands Qt the accessible
// interfaces of Orvanta's own controls (ui/accessibility.h).
#pragma once

#include "common/message_sink.h"
#include "engine/engine.h"
#include "imagefile/image_writer.h"

#include <QApplication>
#include <QColor>
#include <QCoreApplication>
#include <QString>

#include <concepts>
#include <exception>
#include <filesystem>
#include <optional>
#include <utility>
#include <vector>

class QFont;
class QIcon;
class QImage;
class QUrl;
class QWidget;

namespace orvanta {

// The modal faces. Each call returns once the face is closed. `parent` is the window that opens
// the face, which becomes its parent; nullptr only where no window of the program exists.
class UiServices
{
public:
    virtual ~UiServices() = default;
    // Plain message box: the text, one OK button, no icon, the application's title.
    virtual void showMessage(QWidget* parent, const QString& text) = 0;
    // Error box of the general error display: the text as given (ShowException adds the "."),
    // an error icon, one OK button, the application's title.
    virtual void showError(QWidget* parent, const QString& text) = 0;
    // The color picker, opened on `initial`; the picked color (0x00BBGGRR, top byte 0) or nothing
    // when the user cancelled.
    virtual std::optional<TColor> pickColor(QWidget* parent, TColor initial) = 0;
    // The open and save dialogs for "Color Setting file (*.dat)", default suffix "dat"; the save
    // dialog asks before it overwrites. The chosen path, or nothing when the user cancelled.
    virtual std::optional<std::filesystem::path> openColorFile(QWidget* parent) = 0;
    virtual std::optional<std::filesystem::path> saveColorFile(QWidget* parent) = 0;
    // The save dialog for a picture: filters "PNG image (*.png)", "BMP image (*.bmp)",
    // "PPM image (*.ppm)" and "PNG image, 16 bits per channel (*.png)", PNG first; the chosen
    // filter's extension is added to a name typed without one; it asks before it overwrites. The
    // chosen path and the chosen filter's format and bits per channel, or nothing when the user
    // cancelled.
    struct ImageFileChoice
    {
        std::filesystem::path path;
        imagefile::ImageFormat filterFormat;
        int filterDepth = 8;
    };
    virtual std::optional<ImageFileChoice> saveImageFile(QWidget* parent) = 0;
};

// The faces on Qt's own dialogs.
class QtUiServices final : public UiServices
{
    Q_DECLARE_TR_FUNCTIONS(QtUiServices)

public:
    void showMessage(QWidget* parent, const QString& text) override;
    void showError(QWidget* parent, const QString& text) override;
    std::optional<TColor> pickColor(QWidget* parent, TColor initial) override;
    std::optional<std::filesystem::path> openColorFile(QWidget* parent) override;
    std::optional<std::filesystem::path> saveColorFile(QWidget* parent) override;
    std::optional<ImageFileChoice> saveImageFile(QWidget* parent) override;
};

// The application object of a run (program or test runner). `services` must outlive it.
class OrvantaApplication : public QApplication
{
public:
    OrvantaApplication(int& argc, char** argv, UiServices& services);
    // The faces of the running application; ShowException shows its box through them.
    static UiServices& services();
    bool notify(QObject* receiver, QEvent* event) override;

private:
    UiServices& services_;
};

// The general error display, over the window the user is working in: the open modal dialog, else
// the active window, else the main window.
void ShowException(const std::exception& error);

// A handler whose exception goes to the general error display. Connect it as any slot
// (connect(b, &QPushButton::clicked, this, guarded([this] { Btn_CopyClick(); }))), or run a body
// inside an event override (guarded([&] { FormShow(); })()). The constraint lets connect() find
// the signal arguments the body takes and drop the others.
template<class F>
class Guarded
{
public:
    explicit Guarded(F body)
        : body_(std::move(body))
    { }

    template<class... A>
    requires std::invocable<const F&, A...>
    void operator()(A&&... args) const
    {
        try {
            body_(std::forward<A>(args)...);
        } catch (const std::exception& error) {
            ShowException(error);
        }
    }

private:
    F body_;
};

template<class F>
Guarded<F> guarded(F body)
{
    return Guarded<F>(std::move(body));
}

// The libraries' messages as plain message boxes opened by `owner` (over it while it is shown,
// else over the shown window it belongs to, OpeningWindow): a reported kind in the user's
// language, a shown text (UTF-8) as it is.
class ServicesMessageSink final : public MessageSink
{
public:
    ServicesMessageSink(UiServices& services, QWidget& owner)
        : services_(services)
        , owner_(owner)
    { }
    void report(const MessageKind& kind, const MessageValues& values) override;
    void show(const std::string& message) override;

private:
    UiServices& services_;
    QWidget& owner_;
};

// The window that opens a face on behalf of `widget`: widget's own window while it is shown,
// else the nearest shown window among its parents (a hidden dialog's work done for the main
// window), else nullptr.
QWidget* OpeningWindow(QWidget& widget);

// Moves `window` so that it is centred on the available area of its screen. Takes effect where
// the platform lets a program place its windows (X11); Wayland compositors place windows
// themselves, a dialog over its parent.
void CentreOnScreen(QWidget& window);

// The folder that holds the program file: absolute, its bytes exactly as the file system has
// them. Throws std::filesystem::filesystem_error when the system cannot tell (no /proc).
std::filesystem::path ProgramFolder();

// The user's configuration folder for Orvanta, by the XDG base directory rules:
// $XDG_CONFIG_HOME/Orvanta when that is an absolute path (a relative one is ignored), else
// ~/.config/Orvanta, where ~ is $HOME when that is an absolute path, else the account's home
// folder. Without doubled or trailing slashes, since it is shown in messages.
std::filesystem::path UserConfigPath();
// The same, created when it is missing. Where creating it fails, the path is still returned: the
// file routines then report that colorset.dat cannot be opened.
std::filesystem::path UserConfigFolder();
// `path` with each run of slashes made one and no slash at its end ("//a//b/" is "/a/b").
std::filesystem::path WithoutExtraSlashes(const std::string& path);

// A file name as Qt holds it, as the file system's bytes.
std::filesystem::path LocalPath(const QString& fileName);
// A local file's URL (as file dialogs give them) as the file system's bytes, exactly as the URL
// carries them, whatever their encoding.
std::filesystem::path LocalPath(const QUrl& fileUrl);

// Puts exactly `image` on the clipboard as a bitmap, replacing whatever the clipboard held; PNG is
// its first type (PictureMimeData).
void SetClipboardImage(const QImage& image);

// The windows' Japanese-capable proportional gothic face at `pixelSize` pixels, drawn at the
// width of the design's face.
QFont UiFont(int pixelSize);

// Orvanta's icon, the window icon of every window: the desktop's icon theme's (the installed
// org.orvanta.orvanta, or a theme's own), else the same icon built into the program.
QIcon OrvantaIcon();

// TColor (0x00BBGGRR) and Qt's colors (0xAARRGGBB). The top byte of a TColor is not shown.
constexpr QRgb ToQRgb(TColor c)
{
    return 0xFF000000u | (c & 0xFFu) << 16 | (c & 0xFF00u) | (c >> 16 & 0xFFu);
}
inline QColor ToQColor(TColor c)
{
    return QColor::fromRgb(ToQRgb(c));
}
inline TColor ToTColor(const QColor& c)
{
    const QRgb rgb = c.rgb();
    return static_cast<TColor>(qRed(rgb)) | static_cast<TColor>(qGreen(rgb)) << 8
        | static_cast<TColor>(qBlue(rgb)) << 16;
}
// A picture's pixels as TColor (top byte 0), pixels[y * width + x], top row first.
std::vector<TColor> ToTColorRaster(const QImage& picture);

} // namespace orvanta
