// Orvanta: the program's entry point. The command line is read first (ui/command_line.h); then
// the application object is made, the folder of colorset.dat chosen, and the program run
// (ui/run_orvanta.h).
#include "common/version.h"
#include "ui/command_line.h"
#include "ui/error_display.h"
#include "ui/orvanta_application.h"
#include "ui/paths.h"
#include "ui/run_orvanta.h"
#include "ui/ui_services.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <variant>

namespace {

// While the application object is made: Qt ends a program that finds no display (or no working
// platform plugin) with a fatal message and abort(), a core dump. Said on standard error instead,
// with exit status 1.
QtMessageHandler gQtMessages = nullptr;

void EndWithoutCoreDump(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type != QtFatalMsg) {
        gQtMessages(type, context, message);
        return;
    }
    std::fprintf(stderr, "orvanta: %s\n", qUtf8Printable(message));
    std::_Exit(1);
}

} // namespace

int main(int argc, char** argv)
{
    if (const std::optional<int> status = orvanta::AnswerCommandLine(argc, argv))
        return *status;
    const auto colorFile = orvanta::ColorFileArgument(argc, argv);
    if (const int* status = std::get_if<int>(&colorFile))
        return *status;
    orvanta::QtUiServices services;
    gQtMessages = qInstallMessageHandler(EndWithoutCoreDump);
    orvanta::OrvantaApplication app(argc, argv, services);
    qInstallMessageHandler(gQtMessages);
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
    return orvanta::RunOrvanta(
        services, colorSetFolder, std::get<std::optional<std::filesystem::path>>(colorFile));
}
