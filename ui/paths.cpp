#include "ui/paths.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QUrl>

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <system_error>

namespace orvanta {

std::filesystem::path ProgramFolder()
{
    // The kernel's own record of the program file, taken as bytes: a folder name that is not
    // UTF-8 would not survive a trip through QString.
    return std::filesystem::read_symlink("/proc/self/exe").parent_path();
}

std::filesystem::path UserConfigPath()
{
    // The XDG base directory rules: a relative XDG_CONFIG_HOME is ignored, and so is a relative
    // HOME, for the home folder of the user's account.
    const auto absolute = [](const char* path) { return path && path[0] == '/'; };
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (absolute(config))
        return WithoutExtraSlashes(std::string(config) + "/Orvanta");
    const char* home = std::getenv("HOME");
    if (!absolute(home)) {
        const passwd* account = ::getpwuid(::geteuid());
        home = account && absolute(account->pw_dir) ? account->pw_dir : "/";
    }
    return WithoutExtraSlashes(std::string(home) + "/.config/Orvanta");
}

std::filesystem::path UserConfigFolder()
{
    const std::filesystem::path folder = UserConfigPath();
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    return folder;
}

std::filesystem::path WithoutExtraSlashes(const std::string& path)
{
    std::string clean;
    for (const char c : path) {
        if (c != '/' || clean.empty() || clean.back() != '/')
            clean += c;
    }
    if (clean.size() > 1 && clean.back() == '/')
        clean.pop_back();
    return clean;
}

std::filesystem::path LocalPath(const QString& fileName)
{
    return std::filesystem::path(QFile::encodeName(fileName).toStdString());
}

std::filesystem::path LocalPath(const QUrl& fileUrl)
{
    // Percent-encoded, a path keeps every byte, UTF-8 or not; decoded into a QString it would not.
    return std::filesystem::path(
        QByteArray::fromPercentEncoding(fileUrl.path(QUrl::FullyEncoded).toLatin1()).toStdString());
}

} // namespace orvanta
