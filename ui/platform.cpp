#include "ui/platform.h"

#include "clipboard/clipboard_data.h"
#include "common/version.h"
#include "ui/accessibility.h"
#include "ui/language.h"

#include <QClipboard>
#include <QColorDialog>
#include <QFile>
#include <QFileDialog>
#include <QFont>
#include <QIcon>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QScreen>
#include <QUrl>

#include <pwd.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <system_error>

namespace orvanta {

namespace {

// A message box over its parent, placed centred on the screen. QDialog puts a box with a parent
// over that parent once its size is known, in its show event; the box moves on from there.
class ScreenCentredBox final : public QMessageBox
{
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent* event) override
    {
        QMessageBox::showEvent(event);
        CentreOnScreen(*this);
    }
};

// Texts such as "<SaveColorSetting>\n..." would pass for rich text: every box shows plain text.
void ShowBox(QWidget* parent, QMessageBox::Icon icon, const QString& text)
{
    ScreenCentredBox box(icon, QCoreApplication::applicationName(), text, QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

// The window an error box goes over: the open modal dialog, else the active window, else the
// shown main window (no window is active for a moment while one closes, on Wayland).
QWidget* ErrorParent()
{
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    if (QWidget* active = QApplication::activeWindow())
        return active;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && window->windowType() == Qt::Window && !window->parentWidget())
            return window;
    }
    return nullptr;
}

// Qt's own file dialog reads a typed name that holds `"` as a list of quoted names ("a" "b") and
// would choose another file than the one typed, even in another folder. Such a name is refused
// with a message, and the dialog stays open for another. (A dialog of the desktop's own returns
// names exactly as typed, and has no such line to look at.)
class FileDialog final : public QFileDialog
{
public:
    explicit FileDialog(QWidget* parent)
        : QFileDialog(parent)
    { }

    void accept() override
    {
        const auto* typed = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (typed && typed->isVisible() && typed->text().contains(u'"')) {
            ShowBox(this, QMessageBox::NoIcon,
                QCoreApplication::translate("QtUiServices", "A file name cannot contain \"."));
            return;
        }
        QFileDialog::accept();
    }

    // The chosen file as the file system's bytes, taken from its URL, which keeps them exactly.
    std::optional<std::filesystem::path> chosen() const
    {
        const QList<QUrl> urls = selectedUrls();
        if (urls.isEmpty())
            return std::nullopt;
        return LocalPath(urls.constFirst());
    }
};

std::optional<std::filesystem::path> RunFileDialog(QWidget* parent, QFileDialog::AcceptMode mode)
{
    FileDialog dialog(parent);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(
        mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setNameFilter(QtUiServices::tr("Color Setting file (*.dat)"));
    dialog.setDefaultSuffix(QStringLiteral("dat"));
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.chosen();
}

struct ImageFilter
{
    QString filter;
    QString suffix;
    imagefile::ImageFormat format;
    int depth = 8;
};

// In the language of the moment.
std::array<ImageFilter, 4> ImageFilters()
{
    return { {
        { QtUiServices::tr("PNG image (*.png)"), QStringLiteral("png"),
            imagefile::ImageFormat::Png },
        { QtUiServices::tr("BMP image (*.bmp)"), QStringLiteral("bmp"),
            imagefile::ImageFormat::Bmp },
        { QtUiServices::tr("PPM image (*.ppm)"), QStringLiteral("ppm"),
            imagefile::ImageFormat::Ppm },
        //: The save dialog's filter for a PNG of 16 bits per channel (the picture's blend
        //: before its rounding to 8 bits).
        { QtUiServices::tr("PNG image, 16 bits per channel (*.png)"), QStringLiteral("png"),
            imagefile::ImageFormat::Png, 16 },
    } };
}

ImageFilter ImageFilterNamed(const QString& filter)
{
    const std::array<ImageFilter, 4> filters = ImageFilters();
    for (const ImageFilter& f : filters) {
        if (f.filter == filter)
            return f;
    }
    return filters.front();
}

} // namespace

void QtUiServices::showMessage(QWidget* parent, const QString& text)
{
    ShowBox(parent, QMessageBox::NoIcon, text);
}

void QtUiServices::showError(QWidget* parent, const QString& text)
{
    ShowBox(parent, QMessageBox::Critical, text);
}

std::optional<TColor> QtUiServices::pickColor(QWidget* parent, TColor initial)
{
    const QColor picked = QColorDialog::getColor(ToQColor(initial), parent);
    if (!picked.isValid())
        return std::nullopt;
    return ToTColor(picked);
}

std::optional<std::filesystem::path> QtUiServices::openColorFile(QWidget* parent)
{
    return RunFileDialog(parent, QFileDialog::AcceptOpen);
}

std::optional<std::filesystem::path> QtUiServices::saveColorFile(QWidget* parent)
{
    return RunFileDialog(parent, QFileDialog::AcceptSave);
}

std::optional<UiServices::ImageFileChoice> QtUiServices::saveImageFile(QWidget* parent)
{
    FileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    QStringList filters;
    for (const ImageFilter& f : ImageFilters())
        filters.append(f.filter);
    dialog.setNameFilters(filters);
    dialog.setDefaultSuffix(ImageFilters().front().suffix);
    // Offered without an extension, so that it takes the one of the filter chosen, as does any
    // name typed without one.
    //: The file name the image save dialog offers, without its extension.
    dialog.selectFile(QtUiServices::tr("gradation"));
    QObject::connect(
        &dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString& filter) {
            dialog.setDefaultSuffix(ImageFilterNamed(filter).suffix);
        });
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    const std::optional<std::filesystem::path> chosen = dialog.chosen();
    if (!chosen)
        return std::nullopt;
    const ImageFilter filter = ImageFilterNamed(dialog.selectedNameFilter());
    return ImageFileChoice { *chosen, filter.format, filter.depth };
}

OrvantaApplication::OrvantaApplication(int& argc, char** argv, UiServices& services)
    : QApplication(argc, argv)
    , services_(services)
{
    setApplicationName(QStringLiteral("Orvanta"));
    InstallTranslations(*this);
    setWindowIcon(OrvantaIcon());
    InstallAccessibility();
}

UiServices& OrvantaApplication::services()
{
    auto* app = dynamic_cast<OrvantaApplication*>(QCoreApplication::instance());
    if (!app)
        qFatal("The error display needs the OrvantaApplication object");
    return app->services_;
}

bool OrvantaApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        ShowException(error);
        return true;
    }
}

void ShowException(const std::exception& error)
{
    OrvantaApplication::services().showError(ErrorParent(), ErrorText(error) + u'.');
}

void ServicesMessageSink::report(const MessageKind& kind, const MessageValues& values)
{
    services_.showMessage(OpeningWindow(owner_), MessageText(kind, values));
}

void ServicesMessageSink::show(const std::string& message)
{
    services_.showMessage(OpeningWindow(owner_), QString::fromStdString(message));
}

QWidget* OpeningWindow(QWidget& widget)
{
    for (QWidget* w = widget.window(); w;
         w = w->parentWidget() ? w->parentWidget()->window() : nullptr) {
        if (w->isVisible())
            return w;
    }
    return nullptr;
}

void CentreOnScreen(QWidget& window)
{
    if (const QScreen* s = window.screen())
        window.move(s->availableGeometry().center() - window.rect().center());
}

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

void SetClipboardImage(const QImage& image)
{
    QGuiApplication::clipboard()->setMimeData(PictureMimeData(image).release());
}

std::vector<TColor> ToTColorRaster(const QImage& picture)
{
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    std::vector<TColor> raster;
    raster.reserve(static_cast<std::size_t>(rgb.width()) * rgb.height());
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x)
            raster.push_back(ToTColor(QColor::fromRgb(line[x])));
    }
    return raster;
}

QFont UiFont(int pixelSize)
{
    QFont font;
    // IPA P Gothic is the proportional gothic of fonts-ipafont-gothic; fontconfig falls back to
    // any other Japanese face when it is missing.
    font.setFamilies({ QStringLiteral("IPAPGothic"), QStringLiteral("IPAGothic"),
        QStringLiteral("Noto Sans CJK JP"), QStringLiteral("VL PGothic") });
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelSize);
    // The layouts' caption boxes are the extents of the design's face, MS P Gothic, whose
    // 12-pixel glyphs are narrower than IPA P Gothic's outlines (its colon advances 3.8 pixels
    // at 12, "さ" 9.8): at full width "高さ:" needs 26 pixels of its 23 and loses its colon, at
    // any scale. FreeType draws the outlines at 90% of their width, which gives the design's
    // extents ("高さ:" 23, "方向:" 25 of 26) and keeps every caption inside its box.
    font.setStretch(90);
    return font;
}

QIcon OrvantaIcon()
{
    // The built-in copy: the PNGs drawn from desktop/org.orvanta.orvanta.svg at build time.
    QIcon builtIn;
    for (const int size : { 16, 24, 32, 48, 64, 128, 256 })
        builtIn.addFile(QStringLiteral(":/icons/%1/%2.png").arg(size).arg(QLatin1String(kAppId)),
            QSize(size, size));
    return QIcon::fromTheme(QString::fromLatin1(kAppId), builtIn);
}

} // namespace orvanta
