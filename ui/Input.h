// The data-entry keypad Tenkey (TTenkey): a modal dialog that edits one value text under the
// limits of its request and returns it confirmed, or reports a cancel.
//
// Created hidden at start-up, after the main window and the color settings dialog, and reused
// for every request until the program ends.
#pragma once

#include "ui/platform.h"

#include <QDialog>

namespace orvanta {

class TTenkey : public QDialog
{
    Q_OBJECT
public:
    explicit TTenkey(UiServices& services);

private:
    UiServices& services_;
};

// The one instance of the run, set while the program's forms exist.
extern TTenkey* Tenkey;

} // namespace orvanta
