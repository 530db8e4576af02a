// Activates a locale whose decimal point is a comma for the lifetime of the object, for both the
// C library and the global C++ locale, as the windowing toolkit does at start-up with the user's
// locale. Restores the "C" locale afterwards.
#pragma once

#include <clocale>
#include <cstring>
#include <locale>
#include <stdexcept>
#include <string>

namespace orvanta {

class DecimalCommaLocale
{
public:
    DecimalCommaLocale()
    {
        for (const char* name : { "de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8" }) {
            if (std::setlocale(LC_ALL, name) == nullptr)
                continue;
            if (std::strcmp(std::localeconv()->decimal_point, ",") != 0)
                continue;
            try {
                std::locale::global(std::locale(name));
            } catch (const std::runtime_error&) {
                continue;
            }
            active_ = true;
            return;
        }
        std::setlocale(LC_ALL, "C");
    }
    ~DecimalCommaLocale()
    {
        std::locale::global(std::locale::classic());
        std::setlocale(LC_ALL, "C");
    }
    DecimalCommaLocale(const DecimalCommaLocale&) = delete;
    DecimalCommaLocale& operator=(const DecimalCommaLocale&) = delete;

    bool active() const { return active_; }
    static std::string skipReason()
    {
        return "no locale with a decimal comma is installed; install the package 'locales' and "
               "run 'localedef -i de_DE -f UTF-8 de_DE.UTF-8'";
    }

private:
    bool active_ = false;
};

} // namespace orvanta
