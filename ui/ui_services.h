// The modal dialogs the three windows open (message box, error box, color picker, open and save
// dialogs, the image save dialog, the progress dialog), as one small interface. The program runs on
// QtUiServices; tests hand the windows a scripted implementation.
//
// A window receives its UiServices when it is created and shows its plain messages through
// UiServices::showMessage; the application object (ui/orvanta_application.h) receives the same
// services for the error display (ui/error_display.h). Every dialog is a child of the window that
// opened it, so that every desktop keeps it over that window (X11: WM_TRANSIENT_FOR; Wayland:
// xdg_toplevel.set_parent); where the desktop lets a program place its windows (X11), the message
// boxes stay centred on the screen. Captions of the boxes are QCoreApplication::applicationName().
//
// QtUiServices uses Qt's own file dialogs and color picker, never the desktop's, so that they speak
// Orvanta's language whatever the platform theme; each is titled. The file dialogs of QtUiServices
// refuse a typed name that holds `"` (Qt's own dialog would read
// it as a list of names) and hand the chosen file over as the bytes of its URL.
#pragma once

#include "common/message_sink.h"
#include "engine/engine.h"
#include "imagefile/image_writer.h"

#include <QCoreApplication>
#include <QString>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

class QWidget;

namespace orvanta {

// The modal dialogs. Each call returns once the dialog is closed. `parent` is the window that
// opens the dialog, which becomes its parent; nullptr only where no window of the program exists.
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
    // Both also offer "GIMP palette (*.gpl)", the save dialog "GIMP gradient (*.ggr)" too; the
    // chosen filter's extension is added to a name typed without one.
    virtual std::optional<std::filesystem::path> openColorFile(QWidget* parent) = 0;
    virtual std::optional<std::filesystem::path> saveColorFile(QWidget* parent) = 0;
    // The folder the next color file dialogs start in (the one last used); empty: the dialogs'
    // own choice.
    virtual void setColorFileFolder(const std::filesystem::path& /*folder*/) { }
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
    // A progress dialog for work that runs on another thread: `text` above a bar that runs to
    // `total`, and a Cancel button (Esc). It shows while the returned object lives; its owner calls
    // setDone with the work done so far and asks cancelled() whether the user wants it stopped.
    class ProgressDialog
    {
    public:
        virtual ~ProgressDialog() = default;
        virtual void setDone(int done, const QString& text) = 0;
        virtual bool cancelled() = 0;
    };
    // Without an override: one that shows nothing and is never cancelled.
    virtual std::unique_ptr<ProgressDialog> showProgress(
        QWidget* parent, const QString& text, int total);
};

// UiServices on Qt's own dialogs.
class QtUiServices final : public UiServices
{
    Q_DECLARE_TR_FUNCTIONS(QtUiServices)

public:
    void showMessage(QWidget* parent, const QString& text) override;
    void showError(QWidget* parent, const QString& text) override;
    std::optional<TColor> pickColor(QWidget* parent, TColor initial) override;
    std::optional<std::filesystem::path> openColorFile(QWidget* parent) override;
    std::optional<std::filesystem::path> saveColorFile(QWidget* parent) override;
    void setColorFileFolder(const std::filesystem::path& folder) override;
    std::optional<ImageFileChoice> saveImageFile(QWidget* parent) override;
    std::unique_ptr<ProgressDialog> showProgress(
        QWidget* parent, const QString& text, int total) override;

private:
    std::filesystem::path colorFileFolder_;
};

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
    // A color file not saved gives the system's reason in the user's language.
    void reportFile(
        const MessageKind& kind, const MessageValues& values, const FileFailure& failure) override;
    void show(const std::string& message) override;

private:
    UiServices& services_;
    QWidget& owner_;
};

} // namespace orvanta
