// How assistive technology (a screen reader, through AT-SPI on Linux) sees Orvanta's own controls:
// the accessible interfaces Qt hands out for them. Qt's standard controls keep Qt's own.
//
//   TForm1        the main window as a frame (Qt would call a plain top-level widget a filler)
//   ValueLabel    a button named by its value's name and value ("Width 200", spokenName()), whose
//                 press opens its keypad as a double click does; labelled by its caption (the
//                 caption's buddy), its key binding the one bindKey() gave it
//   CommandButton a button (Copy, Quit) whose key binding is its command's window shortcut
//   ImageControl  an image; "ShowMenu" where it has a context menu (the main window's picture):
//                 the menu the context-menu key opens
//   TTenkey, TGradationSet
//                 dialogs whose children are the controls they show: a control hidden in the
//                 layout is not in the tree
//   ColorGrid     a table: the two header cells, then each row's label cell and color cell. A cell
//                 is named by its item's accessible text (the dialog writes "Color 3: #FF8040"); a
//                 color cell's press opens the color picker as Return on it does
//
// Names and descriptions are the windows' texts (setAccessibleName, setAccessibleDescription,
// the grid items' accessible texts), so they follow the chosen language. Actions that open a
// modal dialog run once the event loop runs again: a screen reader's request is answered at once
// instead of waiting for the dialog to close.
#pragma once

namespace orvanta {

// Hands Qt the interfaces above, before any window exists (ProgramForms, ui/run_orvanta.h); again
// changes nothing.
void InstallAccessibility();

} // namespace orvanta
