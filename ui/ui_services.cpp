#include "ui/ui_services.h"

#include "colorfile/color_file.h"

#include "ui/color_conversion.h"
#include "ui/language.h"
#include "ui/paths.h"
#include "ui/window_placement.h"

#include <QColorDialog>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QList>
#include <QMessageBox>
#include <QProgressDialog>
#include <QUrl>

#include <array>
#include <utility>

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

// Qt's own file dialog reads a typed name that holds `"` as a list of quoted names ("a" "b") and
// would choose another file than the one typed, even in another folder. Such a name is refused
// with a message, and the dialog stays open for another. (A dialog of the desktop's own returns
// names exactly as typed, and has no such line to look at.)
class FileDialog final : public QFileDialog
{
public:
    // Qt's own dialog, never the desktop's: it speaks Orvanta's language (a desktop's dialog
    // follows the locale, which need not be it) and shows its title.
    FileDialog(QWidget* parent, const QString& title)
        : QFileDialog(parent, title)
    {
        setOption(QFileDialog::DontUseNativeDialog);
    }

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

// The color file dialogs: the color setting file first (the default), then GIMP's palettes and,
// for saving, gradients; a name typed without an extension takes the chosen filter's.
std::optional<std::filesystem::path> RunFileDialog(
    QWidget* parent, QFileDialog::AcceptMode mode, const std::filesystem::path& folder)
{
    FileDialog dialog(parent,
        mode == QFileDialog::AcceptOpen
            //: The title of the open dialog of Open… (読出) in the color settings.
            ? QtUiServices::tr("Load Colors")
            //: The title of the save dialog of Save… (保存) in the color settings.
            : QtUiServices::tr("Save Colors"));
    dialog.setAcceptMode(mode);
    const bool open = mode == QFileDialog::AcceptOpen;
    dialog.setFileMode(open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    const std::pair<QString, QString> filters[] = {
        { QtUiServices::tr("Color Setting file (*.dat)"), QStringLiteral("dat") },
        { QtUiServices::tr("GIMP palette (*.gpl)"), QStringLiteral("gpl") },
        { QtUiServices::tr("GIMP gradient (*.ggr)"), QStringLiteral("ggr") },
    };
    QStringList names;
    for (const auto& [filter, suffix] : filters) {
        if (!(open && suffix == u"ggr"))
            names.append(filter);
    }
    dialog.setNameFilters(names);
    dialog.setDefaultSuffix(filters[0].second);
    QObject::connect(
        &dialog, &QFileDialog::filterSelected, &dialog, [&dialog, &filters](const QString& name) {
            for (const auto& [filter, suffix] : filters) {
                if (filter == name)
                    dialog.setDefaultSuffix(suffix);
            }
        });
    if (!folder.empty())
        dialog.setDirectory(QFile::decodeName(QByteArray::fromStdString(folder.string())));
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.chosen();
}

// Qt's progress dialog, modal to the window that opened it, shown at once.
class QtProgressDialog final : public UiServices::ProgressDialog
{
public:
    QtProgressDialog(QWidget* parent, const QString& text, int total)
        : dialog_(text, QtUiServices::tr("Cancel"), 0, total, parent)
    {
        dialog_.setWindowTitle(QCoreApplication::applicationName());
        dialog_.setWindowModality(Qt::WindowModal);
        dialog_.setAutoClose(false);
        dialog_.setAutoReset(false);
        dialog_.setMinimumDuration(0);
        dialog_.setAccessibleName(text);
        dialog_.setValue(0);
        dialog_.show();
    }

    void setDone(int done, const QString& text) override
    {
        dialog_.setValue(done);
        dialog_.setLabelText(text);
        dialog_.setAccessibleDescription(text);
    }
    bool cancelled() override { return dialog_.wasCanceled(); }

private:
    QProgressDialog dialog_;
};

class SilentProgressDialog final : public UiServices::ProgressDialog
{
public:
    void setDone(int, const QString&) override { }
    bool cancelled() override { return false; }
};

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
    // Qt's own picker in Orvanta's language (a desktop's follows the locale), with Qt's title.
    const QColor picked = QColorDialog::getColor(
        ToQColor(initial), parent, QString(), QColorDialog::DontUseNativeDialog);
    if (!picked.isValid())
        return std::nullopt;
    return ToTColor(picked);
}

std::optional<std::filesystem::path> QtUiServices::openColorFile(QWidget* parent)
{
    return RunFileDialog(parent, QFileDialog::AcceptOpen, colorFileFolder_);
}

std::optional<std::filesystem::path> QtUiServices::saveColorFile(QWidget* parent)
{
    return RunFileDialog(parent, QFileDialog::AcceptSave, colorFileFolder_);
}

void QtUiServices::setColorFileFolder(const std::filesystem::path& folder)
{
    colorFileFolder_ = folder;
}

std::unique_ptr<UiServices::ProgressDialog> UiServices::showProgress(QWidget*, const QString&, int)
{
    return std::make_unique<SilentProgressDialog>();
}

std::unique_ptr<UiServices::ProgressDialog> QtUiServices::showProgress(
    QWidget* parent, const QString& text, int total)
{
    return std::make_unique<QtProgressDialog>(parent, text, total);
}

std::optional<UiServices::ImageFileChoice> QtUiServices::saveImageFile(QWidget* parent)
{
    //: The title of the image save dialog.
    FileDialog dialog(parent, QtUiServices::tr("Save Image"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    QStringList filters;
    for (const ImageFilter& f : ImageFilters())
        filters.append(f.filter);
    dialog.setNameFilters(filters);
    dialog.setDefaultSuffix(ImageFilters().front().suffix);
    // Offered without an extension, so that it takes the one of the filter chosen, as does any
    // name typed without one.
    //: The file name the image save dialog offers, without its extension. Japanese keeps
    //: "gradation": the name of the file the copied command writes and a dragged picture drops,
    //: and a name that travels through every shell, archive and mail unharmed.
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

void ServicesMessageSink::report(const MessageKind& kind, const MessageValues& values)
{
    services_.showMessage(OpeningWindow(owner_), MessageText(kind, values));
}

void ServicesMessageSink::reportFile(
    const MessageKind& kind, const MessageValues& values, const FileFailure& failure)
{
    MessageValues shown = values;
    if (&kind == &kColorFileNotSaved && shown.size() > 1)
        shown[1] = SystemReasonText(failure.error).toStdString();
    report(kind, shown);
}

void ServicesMessageSink::show(const std::string& message)
{
    services_.showMessage(OpeningWindow(owner_), QString::fromStdString(message));
}

} // namespace orvanta
