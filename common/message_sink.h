// Where the libraries that own no window send what a user must read.
//
//   library --report(kind, values)--> MessageSink --> window: the kind's text in the user's
//                                                     language (ui/language.h), in a message box
//                                     default report(): show(the kind's designed text)
//
// A report about a file that could not be opened, read or written comes through reportFile(),
// with the file and the system's errno beside the kind's values (common/file_failure.h); by
// default it is reported as any other.
//
// A library names each thing it can report once, as a MessageKind with its designed text (the
// program's Japanese, UTF-8, "%1" where the first value goes), and reports the kind with its
// values (a file name, a number as digits). The window turns the kind into text of the chosen
// language; a sink that only overrides show() receives the designed text itself, so tools and
// tests that want that text need nothing else.
#pragma once

#include "common/file_failure.h"

#include <string>
#include <string_view>
#include <vector>

namespace orvanta {

// One thing a library can report. Kinds are compared by identity: each is one object of the
// library that reports it.
struct MessageKind
{
    std::string_view id; // a stable name, "library.what"
    std::string_view designedText;
};

using MessageValues = std::vector<std::string>;

// `pattern` with "%1" to "%9" replaced by values[0] to values[8] in one pass: a value is never
// read as a pattern itself. "%" followed by anything else stays as it is.
inline std::string FormatMessage(std::string_view pattern, const MessageValues& values)
{
    std::string text;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char next = i + 1 < pattern.size() ? pattern[i + 1] : '\0';
        if (pattern[i] == '%' && next >= '1' && next <= '9'
            && static_cast<std::size_t>(next - '1') < values.size()) {
            text += values[static_cast<std::size_t>(next - '1')];
            ++i;
        } else {
            text += pattern[i];
        }
    }
    return text;
}

class MessageSink
{
public:
    virtual ~MessageSink() = default;
    // What happened; by default the kind's designed text goes to show().
    virtual void report(const MessageKind& kind, const MessageValues& values)
    {
        show(FormatMessage(kind.designedText, values));
    }
    // A failed file operation: the kind and its values as report() takes them, and the failure.
    virtual void reportFile(
        const MessageKind& kind, const MessageValues& values, const FileFailure& failure)
    {
        (void)failure;
        report(kind, values);
    }
    virtual void show(const std::string& message) = 0;
};

} // namespace orvanta
