#include "ui/run_orvanta.h"

#include "ui/accessibility.h"
#include "ui/clipboard_keeper.h"
#include "ui/error_display.h"
#include "ui/temporary_files.h"

#include <QApplication>

#include <cstdio>
#include <optional>

namespace orvanta {

ProgramForms::Accessibility::Accessibility()
{
    InstallAccessibility();
}

ProgramForms::ProgramForms(UiServices& services, const std::filesystem::path& programFolder)
    : form1_(Form1, services)
    , gradationSet_(GradationSet, services, programFolder, Form1)
    , tenkey_(Tenkey, services, Form1)
{
    form1_.form().setDialogs(gradationSet_.form(), tenkey_.form());
}

namespace {

// The copy on the clipboard will be gone with the program: said in a box after Quit, on standard
// error after a signal (the session may be ending, and nobody would close a box).
void TellClipboardLost(UiServices& services, const QString& why, bool endedBySignal)
{
    const QString text = QCoreApplication::translate("RunOrvanta",
                             "The copy on the clipboard cannot be kept after Orvanta ends.")
        + u'\n' + why;
    if (endedBySignal)
        std::fprintf(stderr, "orvanta: %s\n", qUtf8Printable(QString(text).replace(u'\n', u' ')));
    else
        services.showMessage(nullptr, text); // the main window has closed
}

} // namespace

int RunOrvanta(UiServices& services, const std::filesystem::path& programFolder,
    const std::optional<std::filesystem::path>& colorFile)
{
    try {
        EndOnSignals ending;
        RemoveLeftovers();
        ProgramForms forms(services, programFolder);
        Form1->show();
        if (colorFile)
            guarded([&] { Form1->OpenColorFile(*colorFile); })();
        if (ending.received() == 0)
            QApplication::exec();
        if (const std::optional<QString> lost = KeepClipboardAfterExit())
            TellClipboardLost(services, *lost, ending.received() != 0);
    } catch (const std::exception& error) {
        ShowException(error);
    }
    return 0;
}

} // namespace orvanta
