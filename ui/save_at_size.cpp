/*
 * Asks for a picture's size and file, then writes the picture on a worker thread while the calling
 * thread runs a local event loop. The two threads share three atomics: the worker publishes its
 * row count and its end, the calling thread asks it to stop. The result and a caught exception are
 * plain variables, read only after the join. Success, cancellation and a file error each end in
 * one message box.
 */
#include "ui/save_at_size.h"

#include "entry/number_text.h"
#include "entry/value_entries.h"
#include "ui/keypad_dialog.h"
#include "ui/language.h"
#include "ui/main_window.h"

#include <QEventLoop>
#include <QFile>
#include <QTimer>

#include <atomic>
#include <exception>
#include <memory>
#include <thread>

namespace orvanta {

namespace {

QString DisplayName(const std::filesystem::path& path)
{
    return QFile::decodeName(QByteArray::fromStdString(path.string()));
}

} // namespace

QString SavedText(const std::filesystem::path& path)
{
    return TForm1::tr("The gradation image was saved to the file:\n%1").arg(DisplayName(path));
}

QString NotSavedText(const std::filesystem::path& path, const imagefile::FileError& error)
{
    QString message =
        TForm1::tr("The image could not be saved to the file:\n%1").arg(DisplayName(path));
    // Without a system error number the message ends at the file name.
    if (error.failure().error != 0)
        message += u'\n' + SystemReasonText(error.failure().error);
    return message;
}

std::optional<SizedSave> AskSizedSave(QWidget& window, UiServices& services, TTenkey& keypad,
    const std::string& width, const std::string& height)
{
    TENKEY side = kSavedSideEntry;
    side.Text = width;
    //: The keypad's value name while it asks for the width of the picture to save.
    if (!keypad.EditValue(side, TForm1::tr("Width of the saved image")))
        return std::nullopt;
    // Read before the keypad opens again, since the same keypad then takes the height.
    const int savedWidth = StrToInt(keypad.ValueText());
    side.Text = height;
    //: The keypad's value name while it asks for the height of the picture to save.
    if (!keypad.EditValue(side, TForm1::tr("Height of the saved image")))
        return std::nullopt;
    const int savedHeight = StrToInt(keypad.ValueText());
    const std::optional<UiServices::ImageFileChoice> choice = services.saveImageFile(&window);
    if (!choice)
        return std::nullopt;
    return SizedSave { savedWidth, savedHeight, *choice };
}

void SaveWithProgress(QWidget& window, UiServices& services, const Picture& picture,
    const std::filesystem::path& path, imagefile::ImageFormat format)
{
    const int height = picture.height;
    //: The progress dialog of "Save at size…": the rows of the picture written so far.
    const auto rowsText = [height](int done) {
        return TForm1::tr("Saving the image: %1 of %2 rows").arg(done).arg(height);
    };

    // Optional, so that the output can be destroyed before the closing message is shown.
    std::optional<imagefile::OutputFile> out;
    try {
        out.emplace(path.string());
    } catch (const imagefile::FileError& error) {
        services.showMessage(&window, NotSavedText(path, error));
        return;
    }
    std::atomic<int> rowsWritten = 0;
    std::atomic<bool> cancel = false;
    std::atomic<bool> finished = false;
    bool written = false;
    std::exception_ptr thrown;
    // Runs on the worker: returning false asks WritePicture to stop, so a cancel is noticed at the
    // next progress call.
    const PictureWriting writing { .progress = [&](int done) {
        rowsWritten = done;
        return !cancel;
    } };
    QEventLoop waiting;
    std::thread worker([&] {
        try {
            written = WritePicture(*out, format, picture, writing);
            if (written)
                out->commit();
        } catch (...) {
            // An exception that left the thread's function would end the program, so it is carried
            // over to the calling thread.
            thrown = std::current_exception();
        }
        finished = true;
        // Queued, so that quit() runs inside the waiting loop: posted between the check of
        // finished and exec(), it is still delivered there, while a direct call at that moment
        // would be lost.
        QMetaObject::invokeMethod(&waiting, &QEventLoop::quit, Qt::QueuedConnection);
    });
    {
        const std::unique_ptr<UiServices::ProgressDialog> progressDialog =
            services.showProgress(&window, rowsText(0), height);
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &waiting, [&] {
            progressDialog->setDone(rowsWritten, rowsText(rowsWritten));
            if (progressDialog->cancelled())
                cancel = true;
        });
        poll.start(50);
        if (!finished)
            waiting.exec();
        worker.join();
        progressDialog->setDone(rowsWritten, rowsText(rowsWritten));
    }

    try {
        // Looked at before written, which is already true when the worker's commit() threw.
        // Anything but a FileError goes on to the caller.
        if (thrown)
            std::rethrow_exception(thrown);
        if (!written && !cancel)
            out->commit(); // says why the output refused a write
    } catch (const imagefile::FileError& error) {
        out.reset();
        services.showMessage(&window, NotSavedText(path, error));
        return;
    }
    out.reset(); // what a stopped save wrote goes
    // A cancel that comes after the last row changes nothing: written is true and the file is
    // reported as saved.
    if (!written) {
        services.showMessage(&window,
            TForm1::tr("The image was not saved: the save was cancelled.\n%1")
                .arg(DisplayName(path)));
        return;
    }
    services.showMessage(&window, SavedText(path));
}

} // namespace orvanta
