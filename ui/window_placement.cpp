#include "ui/window_placement.h"

#include <QScreen>
#include <QWidget>

namespace orvanta {

QWidget* OpeningWindow(QWidget& widget)
{
    for (QWidget* w = widget.window(); w;
         w = w->parentWidget() ? w->parentWidget()->window() : nullptr) {
        if (w->isVisible())
            return w;
    }
    return nullptr;
}

void CentreOnScreen(QWidget& window)
{
    if (const QScreen* s = window.screen())
        window.move(s->availableGeometry().center() - window.rect().center());
}

} // namespace orvanta
