// Writes ProgramFolder() of its own run to standard output, byte for byte. The application object
// exists first, as it does when the program asks.
#include "ui/paths.h"

#include <QCoreApplication>

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const std::string folder = orvanta::ProgramFolder().native();
    return std::fwrite(folder.data(), 1, folder.size(), stdout) == folder.size() ? 0 : 1;
}
