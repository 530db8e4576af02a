// The application object of a run (the program, a test runner, a benchmark).
//
// The program's name and language (ui/language.h) are chosen when it is made: captions of the
// boxes are QCoreApplication::applicationName(), which it sets to "Orvanta" whatever the program
// file is called (it is installed as `orvanta`), and it gives every window Orvanta's icon
// (OrvantaIcon, ui/appearance.h). It holds the UiServices of the error display, and its notify()
// override is the net under every event handler: an exception that escapes one reaches
// ShowException (ui/error_display.h) and the event loop carries on.
#pragma once

#include "ui/ui_services.h"

#include <QApplication>

namespace orvanta {

// `services` must outlive the application object.
class OrvantaApplication : public QApplication
{
public:
    OrvantaApplication(int& argc, char** argv, UiServices& services);
    // The dialogs of the running application; ShowException shows its box through them.
    static UiServices& services();
    bool notify(QObject* receiver, QEvent* event) override;

private:
    UiServices& services_;
};

} // namespace orvanta
