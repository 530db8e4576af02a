// Telling the leftovers of a killed program from the temporaries of a running one.
//
// A temporary file or folder that Orvanta makes carries in its name the tag of the process that
// made it: "<machine>-<pid>", where <machine> is 8 hex digits drawn from this boot of this machine
// and its process namespace. A temporary outlives its maker only when no clean-up could run: a
// SIGKILL, a crash, a power cut. A later run removes it once OwnerEnded says its maker is gone.
// OwnerEnded is conservative: a tag of another machine, boot or container, or a process id that
// runs again (even as another program), counts as still running, so a leftover may stay but
// nothing in use is ever removed.
#pragma once

#include <string>
#include <string_view>

namespace orvanta::filereplace {

// The tag of this process.
std::string OwnerTag();

// True when `tag` is of this machine, boot and process namespace, and no process with its id
// runs. False for anything else, including a tag that is not one.
bool OwnerEnded(std::string_view tag);

} // namespace orvanta::filereplace
