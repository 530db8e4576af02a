// Running orvanta-render as a separate process, as a user runs it, and reading what it wrote.
#pragma once

#include "engine/engine.h"
#include "tests/support/decoded_images.h"
#include "tests/support/program_run.h"
#include "tests/support/scratch_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace orvanta::test {

// A fresh folder per test: `out` receives images, `in` holds inputs; the streams are captured
// elsewhere, so `out` shows exactly what the program left there.
class RenderProcessTest : public ::testing::Test
{
protected:
    void SetUp() override;
    Result Run(const std::vector<std::string>& args, const RunSettings& settings = {});

    const ScratchFolder scratch { "orvanta-cli" };
    const std::filesystem::path root = scratch.path();
    const std::filesystem::path out = root / "out";
    const std::filesystem::path in = root / "in";
};

} // namespace orvanta::test
