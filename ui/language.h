// How Orvanta speaks: the choice of language at start, and the libraries' messages in it.
//
//   start     InstallTranslations: the first of the system's UI languages
//             (QLocale::system().uiLanguages(), which follows LANGUAGE, LC_ALL, LC_MESSAGES and
//             LANG) that Orvanta has a translation for; English when it has none of them (C and
//             POSIX included). Loads Orvanta's translation (translations/orvanta_<lang>.ts,
//             built into the program) and Qt's own for its dialogs (qtbase_<lang>.qm of the
//             system), and makes that language the default locale of Qt's dialogs. Numbers are
//             never written through a locale: the decimal point is "." in every language.
//   windows   every text a window shows is tr() of its English text, in the window's own file
//   libraries MessageText: a MessageKind the file routines, the keypad rules or a number
//             conversion reported, in the chosen language; ErrorText: an exception's text for
//             the general error display, a conversion error's in the chosen language;
//             SystemReasonText: the system's reason for a failed file operation, in it
//
// The source language is English: a language without a translation falls back to English
// with no translator at all, and a translator of a new language starts from English. The
// Japanese translation holds the designed texts exactly.
#pragma once

#include "common/message_sink.h"

#include <QString>
#include <QStringList>

#include <exception>

class QCoreApplication;

namespace orvanta {

// The language code of the translation Orvanta takes for `uiLanguages` (most preferred first):
// "ja", "en", or the code of any other translation built in.
QString ChosenLanguage(const QStringList& uiLanguages);

// Once at start, before any window exists.
void InstallTranslations(QCoreApplication& app);

// The text of `kind` with its values, in the chosen language.
QString MessageText(const MessageKind& kind, const MessageValues& values);

// The text the general error display shows for `error`, before its ".".
QString ErrorText(const std::exception& error);

// Why the system refused a file operation (an errno value), in the chosen language for the
// reasons Orvanta's files meet (no such file, permission, no space, read-only, a folder, not a
// folder, too many links, quota, input/output error), in the C library's words for the others.
// (The C library's words follow the process locale, which need not be the chosen language.)
QString SystemReasonText(int error);

} // namespace orvanta
