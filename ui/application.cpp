/*
 * Builds the three windows, runs the event loop and, once it ends, hands over the clipboard while
 * the application object still exists.
 */
#include "ui/application.h"

#include "ui/clipboard_keeper.h"

namespace orvanta {

ProgramForms::ProgramForms(UiServices& services, const std::filesystem::path& programFolder)
    : form1_(Form1, services)
    , gradationSet_(GradationSet, services, programFolder, Form1)
    , tenkey_(Tenkey, services, Form1)
{ }

int RunOrvanta(UiServices& services, const std::filesystem::path& programFolder)
{
    try {
        ProgramForms forms(services, programFolder);
        Form1->show();
        QApplication::exec();
        // The windows still exist here; they go when the try block ends.
        KeepClipboardAfterExit();
    } catch (const std::exception& error) {
        ShowException(error);
    }
    return 0;
}

} // namespace orvanta
