#include "ui/window_placement.h"

#include <QEvent>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>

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

namespace {

// Watches the window system's window of the widget it filters, once that exists (at the first
// show): Qt's title bar sets the maximised state on that window directly, and a window manager's
// state reaches it too.
class MaximiseRefusal : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            QWindow* handle = static_cast<QWidget*>(watched)->windowHandle();
            if (handle && handle != watching_) {
                watching_ = handle;
                connect(
                    handle, &QWindow::windowStateChanged, this, [handle](Qt::WindowState state) {
                        if (state != Qt::WindowMaximized)
                            return;
                        // Once the state has been taken, so that the new one reaches the window
                        // system as a request of its own.
                        QMetaObject::invokeMethod(
                            handle,
                            [handle] {
                                handle->setWindowStates(
                                    handle->windowStates() & ~Qt::WindowMaximized);
                            },
                            Qt::QueuedConnection);
                    });
            }
        }
        return false;
    }

private:
    QPointer<QWindow> watching_;
};

} // namespace

void KeepUnmaximised(QWidget& window)
{
    window.installEventFilter(new MaximiseRefusal(&window));
}

} // namespace orvanta
