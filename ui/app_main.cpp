// Orvanta: the program's entry point. `orvanta --help` and `orvanta --version` answer on standard
// output and end before any window exists; otherwise the window program runs, reading no argument
// of its own.
#include "common/version.h"
#include "ui/application.h"

#include <cstring>
#include <iostream>

namespace {

#ifdef ORVANTA_USER_CONFIG
constexpr const char* kColorSetPlace = "in the user's configuration folder,\n"
                                       "~/.config/Orvanta/colorset.dat ($XDG_CONFIG_HOME/Orvanta\n"
                                       "when XDG_CONFIG_HOME is set).";
#else
constexpr const char* kColorSetPlace = "beside the program file, in the program's own folder.";
#endif

// Writes the text an informational option asks for; false when `option` is none of them.
bool Answer(const char* option)
{
    if (std::strcmp(option, "--version") == 0) {
        std::cout << "orvanta " << orvanta::kVersion << '\n';
    } else if (std::strcmp(option, "--help") == 0) {
        std::cout
            << "Usage: orvanta [--help | --version]\n"
               "Makes multi-color gradation images: 2 to 20 colors, eight direction modes, a\n"
               "size, a repeat count, an offset and a reverse flag. The window shows the\n"
               "gradation at once and copies it to the clipboard as a bitmap.\n\n"
               "  --help      show this text and exit\n"
               "  --version   show the version and exit\n\n"
               "Without an option the window opens. This build keeps its default color\n"
               "setting file "
            << kColorSetPlace
            << "\n\n"
               "The window speaks Japanese when the first of the system's languages\n"
               "(LANGUAGE, LC_ALL, LC_MESSAGES, LANG) that it has is Japanese, English\n"
               "otherwise. To choose: LANGUAGE=ja orvanta, or LANGUAGE=en orvanta.\n";
    } else {
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && Answer(argv[1])) {
        std::cout.flush();
        return std::cout ? 0 : 1;
    }
    orvanta::QtUiServices services;
    orvanta::OrvantaApplication app(argc, argv, services);
    QGuiApplication::setDesktopFileName(QString::fromUtf8(orvanta::kAppId));
    std::filesystem::path colorSetFolder;
#ifdef ORVANTA_USER_CONFIG
    colorSetFolder = orvanta::UserConfigFolder();
#else
    try {
        colorSetFolder = orvanta::ProgramFolder();
    } catch (const std::filesystem::filesystem_error& error) {
        // Without its folder the program would read and write colorset.dat somewhere else.
        orvanta::ShowException(error);
        return 1;
    }
#endif
    return orvanta::RunOrvanta(services, colorSetFolder);
}
