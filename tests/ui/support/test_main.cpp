// The window tests' runner: GoogleTest over the program's application object.
#include "tests/ui/support/ui_test_support.h"

int main(int argc, char** argv)
{
    // Test discovery runs this executable without the tests' environment: never reach for a
    // display that may not exist.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    orvanta::OrvantaApplication app(argc, argv, orvanta::test::services());
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
