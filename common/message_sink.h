// Where the libraries that own no window send the texts a user must read.
//
// The file routines and the keypad's editing rules decide what to say; the caller decides how it
// is shown (a modal message box in the program, a recorded list in tests). Texts are UTF-8.
#pragma once

#include <string>

namespace orvanta {

class MessageSink
{
public:
    virtual ~MessageSink() = default;
    virtual void show(const std::string& message) = 0;
};

} // namespace orvanta
