/*
 * Reads the command line in two passes, neither of which needs an application object.
 * AnswerCommandLine comes first: it deals with the help and version options and yields an exit
 * status, or nothing when the program should go on. ColorFileArgument then looks for the one file
 * and steps over the options meant for Qt; it does not know --help or --version and would refuse
 * them as unknown, so the order matters. Status 0 means answered, 1 that the answer could not be
 * written, 2 a mistake in the arguments.
 */
#include "ui/command_line.h"

#include "common/text.h"
#include "common/version.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string>
#include <string_view>

namespace orvanta {

namespace {

#ifdef ORVANTA_USER_CONFIG
constexpr const char* kColorSetPlace = "in the user's configuration folder,\n"
                                       "~/.config/Orvanta/colorset.dat ($XDG_CONFIG_HOME/Orvanta\n"
                                       "when XDG_CONFIG_HOME is an absolute path).";
#else
constexpr const char* kColorSetPlace = "beside the program file, in the program's own folder.";
#endif

std::string HelpText()
{
    return std::string(
               "Usage: orvanta [--help | --version | FILE]\n"
               "Makes multi-color gradation images: 2 to 20 colors, eight direction modes, a\n"
               "size, a repeat count, an offset and a reverse flag. The window shows the\n"
               "gradation at once and copies it to the clipboard as a bitmap.\n\n"
               "  -h, --help  show this text and exit\n"
               "  --version   show the version and exit\n"
               "  FILE        a color setting file or a GIMP palette (.gpl), whose colors the\n"
               "              window starts with, as if opened in the color settings dialog\n"
               "              and confirmed with OK (\"--\" before a name that starts with -)\n\n"
               "Without an option the window opens. This build keeps its default color\n"
               "setting file ")
        + kColorSetPlace
        + "\n\n"
          "The window speaks Japanese when the first of the system's languages\n"
          "(LANGUAGE, LC_ALL, LC_MESSAGES, LANG) that it has is Japanese, English\n"
          "otherwise. To choose: LANGUAGE=ja orvanta, or LANGUAGE=en orvanta.\n";
}

// All of `text` on standard output; false, after a line on standard error, when it cannot go.
bool Print(const std::string& text)
{
    // One write may take only part of the text, to a pipe for example: of 1000 bytes with 600
    // written, the next turn starts at byte 600 and asks for 400. A write interrupted by a signal
    // is tried again with nothing counted.
    for (std::size_t done = 0; done < text.size();) {
        const ssize_t written = ::write(STDOUT_FILENO, text.data() + done, text.size() - done);
        if (written < 0 && errno == EINTR)
            continue;
        // A write that returns 0 sets no errno, so it is reported as EIO; going on instead could
        // loop forever.
        if (written <= 0) {
            const std::string line = "orvanta: cannot write standard output: "
                + SystemReason(written < 0 ? errno : EIO) + "\n";
            std::fputs(line.c_str(), stderr);
            return false;
        }
        done += static_cast<std::size_t>(written);
    }
    return true;
}

} // namespace

std::optional<int> AnswerCommandLine(int argc, char** argv)
{
    // Index of the first option that asks for an answer; 0 is the program's own name and so can
    // stand for none.
    int asked = 0;
    for (int i = 1; i < argc && asked == 0; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "-h" || arg == "--help" || arg == "--version")
            asked = i;
    }
    if (asked == 0)
        return std::nullopt;
    if (argc > 2) {
        // Names an argument other than the one asked with: for "orvanta --help x" that is argv[2],
        // for "orvanta x --help" argv[1]. With argc above 2 both exist.
        const std::string line = "orvanta: " + std::string(argv[asked])
            + " takes no other argument, not " + Quoted(argv[asked == 1 ? 2 : 1]) + "\n";
        std::fputs(line.c_str(), stderr);
        return 2;
    }
    const bool version = std::string_view(argv[asked]) == "--version";
    return Print(version ? std::string("orvanta ") + kVersion + "\n" : HelpText()) ? 0 : 1;
}

namespace {

// Qt's own command-line options (QGuiApplication and QApplication), which Qt reads and takes
// away: those followed by a value, and those that stand alone. Qt also reads them with two
// dashes, and a value after "=". Qt has no call that lists them, and it takes them away only
// while the application object is made, which needs a display: a command line must be judged
// before that, so that a mistake in it ends with status 2 also where no display is.
constexpr std::string_view kQtOptionsWithValue[] = { "platform", "platformpluginpath",
    "platformtheme", "plugin", "qwindowgeometry", "qwindowicon", "qwindowtitle", "display",
    "geometry", "title", "name", "style", "stylesheet", "session", "qmljsdebugger" };
constexpr std::string_view kQtFlags[] = { "reverse", "widgetcount", "nograb", "dograb", "sync",
    "testability" };

} // namespace

std::variant<std::optional<std::filesystem::path>, int> ColorFileArgument(int argc, char** argv)
{
    std::optional<std::filesystem::path> file;
    // Turns false at the first "--"; from there each argument is a file name, even one like
    // "-a.gpl" or a second "--".
    bool options = true;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (options && arg == "--") {
            options = false;
            continue;
        }
        // A lone "-" is too short to be an option and counts as a file name.
        if (options && arg.size() > 1 && arg.front() == '-') {
            // The name without its dashes and without a value: "--style=fusion" and "-style" both
            // give "style".
            std::string_view name = arg.substr(arg.starts_with("--") ? 2 : 1);
            const bool inlineValue = name.find('=') != std::string_view::npos;
            name = name.substr(0, name.find('='));
            const auto known = [name](const auto& list) {
                return std::find(std::begin(list), std::end(list), name) != std::end(list);
            };
            if (known(kQtOptionsWithValue)) {
                // The value is the next argument and must not be taken for a color file: in
                // "-style fusion a.gpl" the loop skips "fusion" and finds "a.gpl". When the option
                // comes last, the index passes argc and the loop just ends.
                if (!inlineValue)
                    ++i;
                continue;
            }
            // A flag takes no value, so "-reverse=1" goes on to the refusal below.
            if (known(kQtFlags) && !inlineValue)
                continue;
            const std::string line =
                "orvanta: unknown option " + Quoted(std::string(arg)) + " (see --help)\n";
            std::fputs(line.c_str(), stderr);
            return 2;
        }
        if (file) {
            const std::string line = "orvanta: one color file at a time, not "
                + Quoted(file->string()) + " and " + Quoted(std::string(arg)) + "\n";
            std::fputs(line.c_str(), stderr);
            return 2;
        }
        file = std::filesystem::path(std::string(arg));
    }
    return file;
}

} // namespace orvanta
