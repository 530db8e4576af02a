/*
 * Makes three folders directly under the existing root before a test body runs, so Run has its
 * capture folder ready for RunProgram.
 */
#include "tests/cli/render_process.h"

namespace fs = std::filesystem;

namespace orvanta::test {

void RenderProcessTest::SetUp()
{
    fs::create_directory(out);
    fs::create_directory(in);
    fs::create_directory(root / "capture");
}

Result RenderProcessTest::Run(const std::vector<std::string>& args, const RunSettings& settings)
{
    return RunProgram(ORVANTA_RENDER, args, settings, root / "capture");
}

} // namespace orvanta::test
