// Orvanta: the program's entry point.
#include "ui/application.h"

int main(int argc, char** argv)
{
    orvanta::QtUiServices services;
    orvanta::OrvantaApplication app(argc, argv, services);
    std::filesystem::path programFolder;
    try {
        programFolder = orvanta::ProgramFolder();
    } catch (const std::filesystem::filesystem_error& error) {
        // Without its folder the program would read and write colorset.dat somewhere else.
        orvanta::ShowException(error);
        return 1;
    }
    return orvanta::RunOrvanta(services, programFolder);
}
