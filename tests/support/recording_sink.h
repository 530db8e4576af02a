// The message sink of the tests: keeps every report of a library (its kind and values) and every
// text the sink was asked to show, in order. A report is shown too, as its kind's designed text
// (MessageSink's own wording), so a test may compare either.
//
//   RecordingSink sink;
//   LoadColorSetting(path, working, sink);
//   EXPECT_EQ(sink.messages, ...);                  // the designed texts, as a window shows them
//   EXPECT_EQ(sink.reports.front(), (RecordingSink::Report { &kColorFileNotOpened, { name } }));
#pragma once

#include "common/message_sink.h"

#include <string>
#include <vector>

namespace orvanta::test {

class RecordingSink final : public MessageSink
{
public:
    struct Report
    {
        const MessageKind* kind;
        MessageValues values;
        bool operator==(const Report&) const = default;
    };

    std::vector<Report> reports; // what the library reported, in order
    std::vector<std::string> messages; // every text shown: the reports' designed texts included
    std::vector<FileFailure> failures; // the failed file operations reported, in order

    void report(const MessageKind& kind, const MessageValues& values) override
    {
        reports.push_back({ &kind, values });
        MessageSink::report(kind, values);
    }
    void reportFile(
        const MessageKind& kind, const MessageValues& values, const FileFailure& failure) override
    {
        failures.push_back(failure);
        MessageSink::reportFile(kind, values, failure);
    }
    void show(const std::string& message) override { messages.push_back(message); }
};

} // namespace orvanta::test
