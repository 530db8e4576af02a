/*
 * Defines the keypad dialog's constructor, which sets its object name and title.
 */
#include "ui/Input.h"

namespace orvanta {

TTenkey* Tenkey = nullptr;

TTenkey::TTenkey(UiServices& services)
    : services_(services)
{
    setObjectName(QStringLiteral("Tenkey"));
    setWindowTitle(QStringLiteral("Data Input"));
}

} // namespace orvanta
