// Where Orvanta's files are, and file names as the file system's bytes: the program's folder, the
// user's configuration folder, and the paths Qt hands over as QString or as a file URL.
#pragma once

#include <filesystem>
#include <string>

class QString;
class QUrl;

namespace orvanta {

// The folder that holds the program file: absolute, its bytes exactly as the file system has
// them. Throws std::filesystem::filesystem_error when the system cannot tell (no /proc).
std::filesystem::path ProgramFolder();

// The user's configuration folder for Orvanta, by the XDG base directory rules:
// $XDG_CONFIG_HOME/Orvanta when that is an absolute path (a relative one is ignored), else
// ~/.config/Orvanta, where ~ is $HOME when that is an absolute path, else the account's home
// folder. Without doubled or trailing slashes, since it is shown in messages.
std::filesystem::path UserConfigPath();
// The same, created when it is missing. Where creating it fails, the path is still returned: the
// file routines then report that colorset.dat cannot be opened.
std::filesystem::path UserConfigFolder();
// `path` with each run of slashes made one and no slash at its end ("//a//b/" is "/a/b").
std::filesystem::path WithoutExtraSlashes(const std::string& path);

// A file name as Qt holds it, as the file system's bytes.
std::filesystem::path LocalPath(const QString& fileName);
// A local file's URL (as file dialogs give them) as the file system's bytes, exactly as the URL
// carries them, whatever their encoding.
std::filesystem::path LocalPath(const QUrl& fileUrl);

} // namespace orvanta
