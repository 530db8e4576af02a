// The general error display: an exception that escapes an event handler is shown in an error box
// and the program carries on.
//
//   guarded()      wraps a handler body at its boundary (slots, event overrides) so that its
//                  exception goes to ShowException right there.
//   ShowException  the exception's text (a conversion error's in the user's language) with "."
//                  added, shown through UiServices::showError of the running application
//                  (ui/orvanta_application.h), whose notify() is the net for what a boundary
//                  missed.
#pragma once

#include <concepts>
#include <exception>
#include <utility>

namespace orvanta {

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

} // namespace orvanta
