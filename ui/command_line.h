// The window program's command line, read before the application object exists: `orvanta
// --help` (or -h) and `orvanta --version` answer on standard output and end before any window
// exists, as does a mistake in asking for them; otherwise the window program runs, with the one
// color file named on the command line opened once it has started (Qt's own options pass to Qt).
// More than one file, or an option neither Orvanta's nor Qt's, ends with a line on standard error
// and status 2.
#pragma once

#include <filesystem>
#include <optional>
#include <variant>

namespace orvanta {

// The exit status when the command line asks for an answer (the help, the version) or asks for
// one wrongly (together with anything else), after the answer or the line on standard error;
// nothing when the window is to open.
std::optional<int> AnswerCommandLine(int argc, char** argv);

// The color file the command line names, nothing when it names none, or the exit status after a
// line on standard error when it names more than one or holds an option that nobody reads.
std::variant<std::optional<std::filesystem::path>, int> ColorFileArgument(int argc, char** argv);

} // namespace orvanta
