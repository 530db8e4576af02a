// Telling the leftovers of a killed program from the temporaries of a running one.
//
// A temporary file or folder that Orvanta makes carries in its name the tag of the process that
// made it: "<machine>-<pid>", where <machine> is 8 hex digits drawn from this boot of this machine
// and its process namespace. A temporary outlives its maker only when no clean-up could run: a
// SIGKILL, a crash, a power cut. A later run removes it once OwnerEnded says its maker is gone.
// OwnerEnded is conservative: a tag of another machine, boot or container, or a process id that
// runs again (even as another program), counts as still running, so a leftover may stay but
// nothing in use is ever removed.
//
// Without /proc a process cannot tell its machine, boot or process namespace: its tag is then
// "00000000-<pid>", and OwnerEnded never holds for it. A file that such a writer made tells its
// end another way: its writer holds a lock on it (flock) from the moment the file exists until
// the writer ends, whatever ends it, and the kernel lets the lock go with the writer. A file of
// an unmarked tag whose lock is free and whose process id runs in no process here has lost its
// writer (UnmarkedOwnerEnded). This holds on one kernel, containers included; on a network file
// system shared with another machine that also runs without /proc it holds only where the file
// system shares its locks between machines (NFS does, unless mounted with local_lock or nolock).
#pragma once

#include <string>
#include <string_view>

namespace orvanta::filereplace {

// The tag of this process.
std::string OwnerTag();

// True when `tag` is of this machine, boot and process namespace, and no process with its id
// runs. False for anything else, including a tag that is not one.
bool OwnerEnded(std::string_view tag);

// The tag of a writer that could not tell its machine: "00000000-<pid>".
bool Unmarked(std::string_view tag);

// Holds the lock that says the file open as `fd` has a writer (until the writer closes it or
// ends). Nothing happens where the file system has no locks.
void HoldWriterLock(int fd);

// True when `tag` is unmarked, no process here runs with its id, and nobody holds the writer's
// lock of the file open as `fd` (this call takes it, and it goes with `fd`).
bool UnmarkedOwnerEnded(std::string_view tag, int fd);

} // namespace orvanta::filereplace
