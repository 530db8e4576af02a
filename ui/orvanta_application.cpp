/*
 * Connects the Qt application object with the error display: the constructor stores the UiServices
 * reference, services() finds it again through the running instance, and notify() turns escaped
 * exceptions into a box.
 */
#include "ui/orvanta_application.h"

#include "ui/appearance.h"
#include "ui/error_display.h"
#include "ui/language.h"

#include <QIcon>
#include <QtGlobal>

#include <exception>

namespace orvanta {

OrvantaApplication::OrvantaApplication(int& argc, char** argv, UiServices& services)
    : QApplication(argc, argv)
    , services_(services)
{
    setApplicationName(QStringLiteral("Orvanta"));
    InstallTranslations(*this);
    setWindowIcon(OrvantaIcon());
}

UiServices& OrvantaApplication::services()
{
    // The cast gives null both without an application and with a plain QApplication.
    auto* app = dynamic_cast<OrvantaApplication*>(QCoreApplication::instance());
    if (!app)
        qFatal("The error display needs the OrvantaApplication object");
    return app->services_;
}

bool OrvantaApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        ShowException(error);
        return true;
    }
}

} // namespace orvanta
