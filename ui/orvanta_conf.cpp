/*
 * Keeps settings in an INI file whose path is fixed at construction. No QSettings object is held
 * between calls: each getter or setter opens its own, and setters sync before returning. Enum
 * values travel as names and paths as raw bytes, so the private helpers convert in both
 * directions.
 */
#include "ui/orvanta_conf.h"

#include <QByteArray>
#include <QFile>
#include <QSettings>
#include <QString>
#include <QVariant>

#include <array>
#include <string_view>
#include <system_error>

namespace orvanta {

namespace {

constexpr auto kFileName = "Orvanta.conf";

const QString kBlend = QStringLiteral("Picture/Blend");
const QString kDithering = QStringLiteral("Picture/Dithering");
const QString kFiles = QStringLiteral("RecentColorFiles/files");
const QString kFolder = QStringLiteral("RecentColorFiles/folder");

// Skips QString, so a file name that is not UTF-8 comes back from PathOf unchanged.
QByteArray Bytes(const std::filesystem::path& path)
{
    return QByteArray::fromStdString(path.string());
}

std::filesystem::path PathOf(const QVariant& value)
{
    return std::filesystem::path(value.toByteArray().toStdString());
}

// The file as QSettings opens it: the path's bytes as Qt decodes file names.
QSettings Open(const std::filesystem::path& file)
{
    return QSettings(QFile::decodeName(Bytes(file)), QSettings::IniFormat);
}

// The index of `text` among `names`, or 0, the designed choice.
template<std::size_t N>
std::size_t Named(const QString& text, const std::array<std::string_view, N>& names)
{
    // The match is exact and case-sensitive: "linear" at position 1 gives 1, while "Linear" or an
    // empty text gives 0.
    for (std::size_t i = 0; i < N; ++i) {
        if (text == QLatin1String(names[i].data(), static_cast<qsizetype>(names[i].size())))
            return i;
    }
    return 0;
}

QString Text(std::string_view name)
{
    return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

} // namespace

OrvantaConf::OrvantaConf(const std::filesystem::path& folder)
    : file_(folder / kFileName)
{ }

std::optional<OrvantaConf::Picture> OrvantaConf::picture() const
{
    // With an error code, exists() does not throw: a failed check counts as no file.
    std::error_code ignored;
    if (!std::filesystem::exists(file_, ignored))
        return std::nullopt;
    const QSettings settings = Open(file_);
    // The index becomes the enum value, so each name table must keep its enum's order.
    return Picture {
        .blend = static_cast<Blend>(Named(settings.value(kBlend).toString(), kBlendNames)),
        .dither = static_cast<Dither>(Named(settings.value(kDithering).toString(), kDitherNames)),
    };
}

void OrvantaConf::setPicture(const Picture& picture)
{
    QSettings settings = Open(file_);
    // at() throws std::out_of_range for a value beyond the table, before anything is set.
    settings.setValue(kBlend, Text(kBlendNames.at(static_cast<std::size_t>(picture.blend))));
    settings.setValue(kDithering, Text(kDitherNames.at(static_cast<std::size_t>(picture.dither))));
    settings.sync();
}

std::vector<std::filesystem::path> OrvantaConf::recentColorFiles() const
{
    const QSettings settings = Open(file_);
    std::vector<std::filesystem::path> files;
    // A missing key gives an empty list, hence an empty result.
    for (const QVariant& value : settings.value(kFiles).toList())
        files.push_back(PathOf(value));
    return files;
}

void OrvantaConf::setRecentColorFiles(const std::vector<std::filesystem::path>& files)
{
    QVariantList values;
    for (const std::filesystem::path& file : files)
        values.append(Bytes(file));
    QSettings settings = Open(file_);
    settings.setValue(kFiles, values);
    settings.sync();
}

std::filesystem::path OrvantaConf::colorFileFolder() const
{
    // A missing key passes through an empty byte array to an empty path.
    return PathOf(Open(file_).value(kFolder));
}

void OrvantaConf::setColorFileFolder(const std::filesystem::path& folder)
{
    QSettings settings = Open(file_);
    settings.setValue(kFolder, Bytes(folder));
    settings.sync();
}

} // namespace orvanta
