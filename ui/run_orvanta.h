// A run of the window program from its start to its end: the three forms in their order
// (ProgramForms), the event loop until the main window closes, the clipboard's hand-over at the
// end (RunOrvanta). The application object (ui/orvanta_application.h) exists before it.
#pragma once

#include "ui/color_dialog.h"
#include "ui/keypad_dialog.h"
#include "ui/main_window.h"

#include <filesystem>
#include <memory>
#include <optional>

namespace orvanta {

// The program's forms, created once in start-up order (Form1, GradationSet hidden, Tenkey
// hidden) and published in the globals Form1, GradationSet and Tenkey while they exist. The two
// dialogs are the main window's children, kept over it by the desktop; they go before it. The
// main window is not shown here: showing it runs its FormShow. The main window is handed its two
// dialogs as soon as they exist. Qt has the accessible interfaces
// of Orvanta's own controls (ui/accessibility.h) before the first form exists.
class ProgramForms
{
public:
    ProgramForms(UiServices& services, const std::filesystem::path& programFolder);

private:
    // Owns one form and keeps its global pointing at it for exactly as long as it lives.
    template<class T>
    class Slot
    {
    public:
        template<class... A>
        explicit Slot(T*& global, A&&... args)
            : global_(global)
            , form_(std::make_unique<T>(std::forward<A>(args)...))
        {
            global_ = form_.get();
        }
        ~Slot() { global_ = nullptr; }
        T& form() const { return *form_; }
        Slot(const Slot&) = delete;
        Slot& operator=(const Slot&) = delete;

    private:
        T*& global_;
        std::unique_ptr<T> form_;
    };

    // Installs the accessible interfaces; made first, as members are made in their order.
    struct Accessibility
    {
        Accessibility();
    };

    Accessibility accessibility_;
    Slot<TForm1> form1_;
    Slot<TGradationSet> gradationSet_;
    Slot<TTenkey> tenkey_;
};

// The program after the application object exists: removes what killed runs left, creates the
// forms, shows the main window and runs the event loop until it closes or SIGTERM, SIGHUP or
// SIGINT ends it (ui/temporary_files.h); then hands the clipboard's copy over to the helper, or
// says why it cannot be kept. `colorFile`, when given, is opened once the main window is shown
// (after the start-up load of colorset.dat), as the color settings dialog's Open… (読出) opens a
// file and OK then confirms it (TForm1::OpenColorFile). An error that escapes start-up goes to the
// general error display. Returns 0.
int RunOrvanta(UiServices& services, const std::filesystem::path& programFolder,
    const std::optional<std::filesystem::path>& colorFile = std::nullopt);

} // namespace orvanta
