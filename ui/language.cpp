#include "ui/language.h"

#include "colorfile/color_file.h"
#include "colorfile/gimp_files.h"
#include "entry/entry_editor.h"
#include "entry/number_text.h"

#include <QCoreApplication>
#include <QFile>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <cerrno>
#include <cstring>
#include <string>

namespace orvanta {

namespace {

// Where the program's own translations are built in (qt_add_translations in ui/CMakeLists.txt).
const QString kTranslations = QStringLiteral(":/i18n/orvanta_%1.qm");
const char* const kMessageContext = "Messages";

// Each library kind with its English text. A kind whose first value is a count takes it as %n,
// so that a language can give the text its plural forms.
struct KindText
{
    const MessageKind* kind;
    const char* english;
    bool counted = false;
};

const KindText kKindTexts[] = {
    { &kColorFileNotSaved,
        QT_TRANSLATE_NOOP("Messages", "The colors could not be saved to the file:\n%1\n%2") },
    { &kColorFileNotOpened,
        QT_TRANSLATE_NOOP("Messages",
            "The colors cannot be loaded: the file is missing or cannot be opened.\n%1") },
    { &kColorCountUnreadable,
        QT_TRANSLATE_NOOP(
            "Messages", "The number of colors at the start of the file cannot be read.") },
    { &kColorUnreadable, QT_TRANSLATE_NOOP("Messages", "Color No.%1 cannot be read.") },
    { &kDefaultColorsApplied,
        QT_TRANSLATE_NOOP("Messages", "The default colors are used instead.") },
    { &kPaletteTooFewColors,
        QT_TRANSLATE_NOOP("Messages",
            "The GIMP palette holds fewer than 2 colors (%2), so it cannot be used:\n%1") },
    { &kPaletteFirstColorsTaken,
        QT_TRANSLATE_NOOP("Messages",
            "The GIMP palette holds more than 20 colors: only the first 20 were taken.\n%1") },
    { &kPaletteLineUnreadable,
        QT_TRANSLATE_NOOP("Messages", "Line %2 of the GIMP palette cannot be read:\n%1") },
    { &kTooManyDigits, QT_TRANSLATE_N_NOOP("Messages", "Too long: enter at most %n character(s)."),
        true },
    { &kNoValue, QT_TRANSLATE_NOOP("Messages", "Enter a value.") },
    { &kOutOfRange, QT_TRANSLATE_NOOP("Messages", "The value is out of range.") },
    { &kNotAWholeNumber, QT_TRANSLATE_NOOP("Messages", "'%1' is not a whole number") },
    { &kNotADecimalNumber, QT_TRANSLATE_NOOP("Messages", "'%1' is not a decimal number") },
};

// The system's reasons a file operation of Orvanta's meets, in the C library's English words.
struct ReasonText
{
    int error;
    const char* english;
};

const ReasonText kReasonTexts[] = {
    { ENOENT, QT_TRANSLATE_NOOP("SystemReasons", "No such file or directory") },
    { EACCES, QT_TRANSLATE_NOOP("SystemReasons", "Permission denied") },
    { EPERM, QT_TRANSLATE_NOOP("SystemReasons", "Operation not permitted") },
    { ENOSPC, QT_TRANSLATE_NOOP("SystemReasons", "No space left on device") },
    { EROFS, QT_TRANSLATE_NOOP("SystemReasons", "Read-only file system") },
    { EISDIR, QT_TRANSLATE_NOOP("SystemReasons", "Is a directory") },
    { ENOTDIR, QT_TRANSLATE_NOOP("SystemReasons", "Not a directory") },
    { ELOOP, QT_TRANSLATE_NOOP("SystemReasons", "Too many levels of symbolic links") },
    { EDQUOT, QT_TRANSLATE_NOOP("SystemReasons", "Disk quota exceeded") },
    { EIO, QT_TRANSLATE_NOOP("SystemReasons", "Input/output error") },
};

bool HasTranslation(const QString& language)
{
    return QFile::exists(kTranslations.arg(language));
}

// The locale of Qt's dialogs: the first UI language of the chosen language, so that its region
// stays the user's (en-GB), else the language itself.
QLocale DialogLocale(const QString& language, const QStringList& uiLanguages)
{
    const QLocale chosen(language);
    for (const QString& name : uiLanguages) {
        const QLocale locale(name);
        if (locale.language() == chosen.language())
            return locale;
    }
    return chosen;
}

} // namespace

QString ChosenLanguage(const QStringList& uiLanguages)
{
    for (const QString& name : uiLanguages) {
        const QLocale locale(name);
        if (locale.language() == QLocale::C)
            continue;
        // A translation for the region first (pt_BR), then for the language (ja).
        QString code = locale.name();
        if (HasTranslation(code))
            return code;
        code = code.section(u'_', 0, 0);
        if (HasTranslation(code))
            return code;
    }
    return QStringLiteral("en");
}

void InstallTranslations(QCoreApplication& app)
{
    const QStringList uiLanguages = QLocale::system().uiLanguages();
    const QString language = ChosenLanguage(uiLanguages);
    auto* own = new QTranslator(&app);
    if (own->load(kTranslations.arg(language)))
        QCoreApplication::installTranslator(own);
    auto* qt = new QTranslator(&app);
    if (qt->load(QStringLiteral("qtbase_") + language,
            QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(qt);
    QLocale::setDefault(DialogLocale(language, uiLanguages));
}

QString MessageText(const MessageKind& kind, const MessageValues& values)
{
    for (const KindText& text : kKindTexts) {
        if (text.kind != &kind)
            continue;
        const int count =
            text.counted && !values.empty() ? QString::fromStdString(values.front()).toInt() : -1;
        const QString pattern =
            QCoreApplication::translate(kMessageContext, text.english, nullptr, count);
        return QString::fromStdString(FormatMessage(pattern.toStdString(), values));
    }
    // Every kind has its text above (the language tests check it); should one be missing, the
    // designed text is still better than nothing.
    return QString::fromStdString(FormatMessage(kind.designedText, values));
}

QString SystemReasonText(int error)
{
    for (const ReasonText& reason : kReasonTexts) {
        if (reason.error == error)
            return QCoreApplication::translate("SystemReasons", reason.english);
    }
    return QString::fromLocal8Bit(std::strerror(error));
}

QString ErrorText(const std::exception& error)
{
    if (const auto* conversion = dynamic_cast<const ConversionError*>(&error))
        return MessageText(conversion->kind(), { conversion->text() });
    return QString::fromUtf8(error.what());
}

} // namespace orvanta
