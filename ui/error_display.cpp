#include "ui/error_display.h"

#include "ui/language.h"
#include "ui/orvanta_application.h"

#include <QApplication>
#include <QWidget>

namespace orvanta {

namespace {

// The window an error box goes over: the open modal dialog, else the active window, else the
// shown main window (no window is active for a moment while one closes, on Wayland).
QWidget* ErrorParent()
{
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    if (QWidget* active = QApplication::activeWindow())
        return active;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && window->windowType() == Qt::Window && !window->parentWidget())
            return window;
    }
    return nullptr;
}

} // namespace

void ShowException(const std::exception& error)
{
    OrvantaApplication::services().showError(ErrorParent(), ErrorText(error) + u'.');
}

} // namespace orvanta
