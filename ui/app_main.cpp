// Orvanta: the program's entry point.
#include "ui/application.h"

int main(int argc, char** argv)
{
    orvanta::QtUiServices services;
    orvanta::OrvantaApplication app(argc, argv, services);
    return orvanta::RunOrvanta(services, orvanta::ProgramFolder());
}
