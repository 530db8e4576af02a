#include "ui/platform.h"

#include <QClipboard>
#include <QColorDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFont>
#include <QImage>
#include <QMessageBox>
#include <QStandardPaths>

namespace orvanta {

namespace {

// Texts such as "<SaveColorSetting>\n..." would pass for rich text: every box shows plain text.
void ShowBox(QMessageBox::Icon icon, const QString& text)
{
    QMessageBox box(icon, QCoreApplication::applicationName(), text, QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

std::optional<std::filesystem::path> RunFileDialog(QFileDialog::AcceptMode mode)
{
    QFileDialog dialog(QApplication::activeWindow());
    dialog.setAcceptMode(mode);
    dialog.setFileMode(
        mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setNameFilter(QStringLiteral("Color Setting file (*.dat)"));
    dialog.setDefaultSuffix(QStringLiteral("dat"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return std::filesystem::path(
        QFile::encodeName(dialog.selectedFiles().constFirst()).toStdString());
}

} // namespace

void QtUiServices::showMessage(const QString& text)
{
    ShowBox(QMessageBox::NoIcon, text);
}

void QtUiServices::showError(const QString& text)
{
    ShowBox(QMessageBox::Critical, text);
}

std::optional<TColor> QtUiServices::pickColor(TColor initial)
{
    const QColor picked = QColorDialog::getColor(ToQColor(initial), QApplication::activeWindow());
    if (!picked.isValid())
        return std::nullopt;
    return ToTColor(picked);
}

std::optional<std::filesystem::path> QtUiServices::openColorFile()
{
    return RunFileDialog(QFileDialog::AcceptOpen);
}

std::optional<std::filesystem::path> QtUiServices::saveColorFile()
{
    return RunFileDialog(QFileDialog::AcceptSave);
}

OrvantaApplication::OrvantaApplication(int& argc, char** argv, UiServices& services)
    : QApplication(argc, argv)
    , services_(services)
{
    setApplicationName(QStringLiteral("Orvanta"));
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
    OrvantaApplication::services().showError(QString::fromUtf8(error.what()) + u'.');
}

void ServicesMessageSink::show(const std::string& message)
{
    services_.showMessage(QString::fromStdString(message));
}

std::filesystem::path ProgramFolder()
{
    // The kernel's own record of the program file, taken as bytes: a folder name that is not
    // UTF-8 would not survive a trip through QString.
    return std::filesystem::read_symlink("/proc/self/exe").parent_path();
}

std::filesystem::path UserConfigFolder()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    QDir().mkpath(folder);
    return std::filesystem::path(QFile::encodeName(folder).toStdString());
}

void SetClipboardImage(const QImage& image)
{
    QGuiApplication::clipboard()->setImage(image);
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
    return font;
}

} // namespace orvanta
