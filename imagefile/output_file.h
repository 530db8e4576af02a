// Where an image file goes: the shared file replacement (filereplace/replace_file.h), which
// writes it as the shell's `>` would but lets it appear only when it is complete.
#pragma once

#include "filereplace/replace_file.h"

namespace orvanta::imagefile {

using filereplace::FileError;
using filereplace::OutputFile;

} // namespace orvanta::imagefile
