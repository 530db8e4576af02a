#include "ui/main_window.h"

#include "clipboard/clipboard_data.h"
#include "command/render_command.h"
#include "entry/number_text.h"
#include "entry/value_entries.h"
#include "filereplace/replace_file.h"
#include "ui/appearance.h"
#include "ui/color_conversion.h"
#include "ui/color_dialog.h"
#include "ui/color_file_drops.h"
#include "ui/controls.h"
#include "ui/keypad_dialog.h"
#include "ui/language.h"
#include "ui/orvanta_conf.h"
#include "ui/paths.h"
#include "ui/save_at_size.h"
#include "ui/temporary_files.h"
#include "ui/window_placement.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDrag>
#include <QFile>
#include <QFrame>
#include <QGuiApplication>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QResizeEvent>
#include <QShowEvent>
#include <QTemporaryDir>
#include <QUrl>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <vector>

namespace orvanta {

TForm1* Form1 = nullptr;

namespace {

constexpr int kBottomPanelHeight = 111;

std::string Text(const QLabel* label)
{
    return label->text().toStdString();
}

QString DisplayName(const std::filesystem::path& path)
{
    return QFile::decodeName(QByteArray::fromStdString(path.string()));
}

// A folder of the window's own for the file a drag offers, in the temporary folder and named
// so that a later run removes it should this one be killed (ui/temporary_files.h).
std::unique_ptr<QTemporaryDir> NewDragFolder()
{
    auto folder = std::make_unique<QTemporaryDir>(TemporaryPattern(TemporaryFolder(), kDragKind));
    if (!folder->isValid()) {
        throw std::runtime_error(
            TForm1::tr("Cannot make a temporary folder for the dragged picture (%1)")
                .arg(folder->errorString())
                .toStdString());
    }
    return folder;
}

// The format of a save: the one the typed extension names, else the chosen filter's. The dialog
// offers no raw files, so ".raw" is a name like any other.
imagefile::ImageFormat FormatOf(const UiServices::ImageFileChoice& choice)
{
    const std::optional<imagefile::ImageFormat> typed =
        imagefile::FormatOfFileName(choice.path.string());
    return typed && *typed != imagefile::ImageFormat::Raw ? *typed : choice.filterFormat;
}

} // namespace

// The window manager may move, minimise and close the window (a close is Quit, 終了), never
// maximise or resize it: its size follows the image's.
TForm1::TForm1(UiServices& services)
    : QWidget(nullptr,
        Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
            | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
    , services_(services)
{
    setObjectName(QStringLiteral("Form1"));
    //: The design caption; FormCreate adds the version.
    setWindowTitle(tr("Orvanta "));
    setFont(UiFont(12));
    setFixedSize(Scaled(QSize(DesignClientWidth, DesignClientHeight)));
    KeepUnmaximised(*this);

    // The layout in designed pixels; Make() scales it.
    const int w = DesignClientWidth;
    const int h = DesignClientHeight;
    Pnl_Image = Make<QFrame>(this, "Pnl_Image", { 0, 0, w, h - kBottomPanelHeight });
    Pnl_Image->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Pnl_Image->setLineWidth(1);
    Img_ColorBar = Make<ImageControl>(Pnl_Image, "Img_ColorBar", { 2, 2, 200, 100 });

    Pnl_Bottom =
        Make<QWidget>(this, "Pnl_Bottom", { 0, h - kBottomPanelHeight, w, kBottomPanelHeight });
    QWidget* p = Pnl_Bottom;
    Bevel1 = Make<Bevel>(p, "Bevel1", { 0, 0, w, 9 }, Bevel::Shape::TopLine, Bevel::Style::Lowered);
    // The captions' boxes are fixed: a translation must fit the width each comment gives, at
    // the window's 12-pixel face.
    Label1 = Make<QLabel>(p, "Label1", { 8, 11, 26, 12 },
        //: The direction mode, beside its list; at most 26 pixels wide.
        tr("Dir:"));
    Cmb_Direction = Make<QComboBox>(p, "Cmb_Direction", { 40, 8, 89, 20 });
    // The direction modes, in this order; each name at most 65 pixels wide.
    Cmb_Direction->addItems({ tr("Vertical"), tr("Horizontal"), tr("Diagonal ↘"), tr("Diagonal ↙"),
        tr("Radial"), tr("sin(X)"), tr("sin(Y)"), tr("sin(X+Y)") });
    Chk_Reverse = Make<QCheckBox>(p, "Chk_Reverse", { 136, 8, 49, 17 },
        //: Reverses the order of the colors; at most 30 pixels wide, beside the check box.
        tr("Flip"));
    Label11 = Make<QLabel>(p, "Label11", { 8, 36, 14, 12 },
        //: The image's width; at most 14 pixels wide. & marks the letter of Alt+W, which opens
        //: the width's keypad: keep it on W, or leave it out where the caption has no W.
        tr("&W:"));
    Lbl_Width = Make<ValueLabel>(p, "Lbl_Width", { 40, 36, 33, 12 }, QStringLiteral("200"), 0);
    Label15 = Make<QLabel>(p, "Label15", { 88, 36, 23, 12 },
        //: The image's height; at most 23 pixels wide. & marks the letter of Alt+H.
        tr("&H:"));
    Lbl_Height = Make<ValueLabel>(p, "Lbl_Height", { 128, 36, 33, 12 }, QStringLiteral("100"), 1);
    Label10 = Make<QLabel>(p, "Label10", { 8, 52, 26, 12 },
        //: How many times the colors repeat; at most 26 pixels wide. & marks the letter of Alt+R.
        tr("&Rep:"));
    Lbl_Cycle = Make<ValueLabel>(p, "Lbl_Cycle", { 40, 52, 33, 12 }, QStringLiteral("1.0"), 2);
    Label13 = Make<QLabel>(p, "Label13", { 88, 52, 37, 12 },
        //: Where the colors start; at most 37 pixels wide. & marks the letter of Alt+O.
        tr("&Offset:"));
    Lbl_Offset = Make<ValueLabel>(p, "Lbl_Offset", { 128, 52, 33, 12 }, QStringLiteral("0.00"), 3);
    Bevel2 =
        Make<Bevel>(p, "Bevel2", { 4, 72, 193, 9 }, Bevel::Shape::TopLine, Bevel::Style::Lowered);
    Btn_ColorSetting = Make<QPushButton>(p, "Btn_ColorSetting", { 4, 80, 61, 21 },
        //: Opens the color settings; a button 61 pixels wide.
        tr("Colors…"));
    Btn_Copy = Make<CommandButton>(p, "Btn_Copy", { 76, 80, 53, 21 },
        //: Copies the image to the clipboard; a button 53 pixels wide.
        tr("Copy"));
    Btn_Exit = Make<CommandButton>(p, "Btn_Exit", { 148, 80, 49, 21 },
        //: Ends the program; a button 49 pixels wide.
        tr("Quit"));

    setTabOrder(Btn_ColorSetting, Cmb_Direction);
    setTabOrder(Cmb_Direction, Btn_Copy);
    setTabOrder(Btn_Copy, Btn_Exit);
    setTabOrder(Btn_Exit, Chk_Reverse);
    // Then the four values (their keys, Alt+W, ..., reach them too).
    setTabOrder(Chk_Reverse, Lbl_Width);
    setTabOrder(Lbl_Width, Lbl_Height);
    setTabOrder(Lbl_Height, Lbl_Cycle);
    setTabOrder(Lbl_Cycle, Lbl_Offset);
    Btn_ColorSetting->setFocus();

    Pmn_Image = new QMenu(this);
    Pmn_Image->setObjectName(QStringLiteral("Pmn_Image"));
    Mni_SaveImage = Pmn_Image->addAction(tr("Save Image…"));
    Mni_Copy = Pmn_Image->addAction(tr("Copy"));
    //: Puts the orvanta-render command that makes the image on the clipboard.
    Mni_CopyCommand = Pmn_Image->addAction(tr("Copy Command"));
    //: Saves the picture at a width and height asked for on the keypad.
    Mni_SaveAtSize = Pmn_Image->addAction(tr("Save at size…"));
    Mni_SaveImage->setObjectName(QStringLiteral("Mni_SaveImage"));
    Mni_Copy->setObjectName(QStringLiteral("Mni_Copy"));
    Mni_CopyCommand->setObjectName(QStringLiteral("Mni_CopyCommand"));
    Mni_SaveAtSize->setObjectName(QStringLiteral("Mni_SaveAtSize"));
    Pmn_Image->addSeparator();
    //: A submenu: the color files opened or saved lately, most recent first.
    Mnu_Recent = Pmn_Image->addMenu(tr("Recent color files"));
    Mnu_Recent->setObjectName(QStringLiteral("Mnu_Recent"));
    TakeColorFileDrops(*this, [this](const std::filesystem::path& file) { OpenColorFile(file); });
    Pmn_Image->addSeparator();
    //: The submenu of how the colors between two colors of the set are mixed.
    Mnu_Blend = Pmn_Image->addMenu(tr("Blend"));
    Mnu_Blend->setObjectName(QStringLiteral("Mnu_Blend"));
    auto* blends = new QActionGroup(this);
    const QString blendNames[] = {
        //: The designed blend: red, green and blue mixed as they are.
        tr("sRGB (designed)"),
        //: Mixed in linear light, the sRGB transfer function undone.
        tr("Linear Light"),
        //: Mixed in the OKLab color space: perceptually even steps.
        tr("OKLab"),
        //: OKLab in polar form: lightness, chroma and hue (along the shorter way) mixed.
        tr("OKLCH"),
    };
    const char* blendObjects[] = { "Mni_BlendSrgb", "Mni_BlendLinear", "Mni_BlendOklab",
        "Mni_BlendOklch" };
    for (std::size_t i = 0; i < Mni_Blend.size(); ++i) {
        Mni_Blend[i] = Mnu_Blend->addAction(blendNames[i]);
        Mni_Blend[i]->setObjectName(QString::fromLatin1(blendObjects[i]));
        Mni_Blend[i]->setCheckable(true);
        blends->addAction(Mni_Blend[i]);
    }
    //: A switch: 8-bit colors dithered by a fixed 8 x 8 pattern, so that gentle ramps show no
    //: bands.
    Mni_Dither = Pmn_Image->addAction(tr("Ordered Dithering"));
    Mni_Dither->setObjectName(QStringLiteral("Mni_Dither"));
    Mni_Dither->setCheckable(true);
    showStyle();
    Img_ColorBar->installEventFilter(this);
    // The direction list keeps the context menu events it gets (meant for an editable list):
    // the menu key is caught before it.
    Cmb_Direction->installEventFilter(this);

    connect(Btn_Copy, &QPushButton::clicked, this, guarded([this] { Btn_CopyClick(); }));
    connect(Btn_Exit, &QPushButton::clicked, this, guarded([this] { Btn_ExitClick(); }));
    connect(Btn_ColorSetting, &QPushButton::clicked, this,
        guarded([this] { Btn_ColorSettingClick(); }));
    connect(Chk_Reverse, &QCheckBox::clicked, this, guarded([this] { Chk_ReverseClick(); }));
    // activated: the user's choice (mouse, keys or wheel), not a selection set by the program.
    connect(Cmb_Direction, &QComboBox::activated, this, guarded([this] { Cmb_DirectionChange(); }));
    connect(Mni_SaveImage, &QAction::triggered, this, guarded([this] { Mni_SaveImageClick(); }));
    connect(Mni_Copy, &QAction::triggered, this, guarded([this] { Btn_CopyClick(); }));
    connect(
        Mni_CopyCommand, &QAction::triggered, this, guarded([this] { Mni_CopyCommandClick(); }));
    connect(Mni_SaveAtSize, &QAction::triggered, this, guarded([this] { Mni_SaveAtSizeClick(); }));
    connect(Mnu_Recent, &QMenu::aboutToShow, this, guarded([this] { Mnu_RecentShow(); }));
    for (std::size_t i = 0; i < Mni_Blend.size(); ++i)
        connect(Mni_Blend[i], &QAction::triggered, this,
            guarded([this, i] { Mni_BlendClick(static_cast<Blend>(i)); }));
    connect(Mni_Dither, &QAction::triggered, this, guarded([this] { Mni_DitherClick(); }));
    for (ValueLabel* label : { Lbl_Width, Lbl_Height, Lbl_Cycle, Lbl_Offset })
        connect(label, &ValueLabel::doubleClicked, this,
            guarded([this, label] { Lbl_DataDblClick(*label); }));
    setUpKeysAndNames();

    FormCreate();
}

TForm1::~TForm1() = default;

void TForm1::setDialogs(TGradationSet& colorDialog, TTenkey& keypad)
{
    colorDialog_ = &colorDialog;
    keypad_ = &keypad;
}

void TForm1::FormCreate()
{
    InitEntryTable();
    setWindowTitle(windowTitle() + tr("Ver.0.03"));
    Cmb_Direction->setCurrentIndex(0);
    WidthMargin = width() - Img_ColorBar->width();
    HeightMargin = height() - Img_ColorBar->height();
    // In a scaled layout the image came out larger than its values: it takes them, the window
    // grows around it.
    if (Img_ColorBar->size() != QSize(StrToInt(Text(Lbl_Width)), StrToInt(Text(Lbl_Height))))
        ApplyImageSize(*Img_ColorBar);
}

void TForm1::FormShow()
{
    loadStyle();
    colorDialog_->LoadDefaultColorSetting();
    RenderImage(*Img_ColorBar);
}

void TForm1::FormResize()
{
    ReadParams();
    RenderImage(*Img_ColorBar);
}

void TForm1::ReadParams()
{
    Params.direction = Cmb_Direction->currentIndex();
    Params.width = StrToInt(Text(Lbl_Width));
    Params.height = StrToInt(Text(Lbl_Height));
    Params.cycle = static_cast<float>(StrToFloat(Text(Lbl_Cycle)));
    Params.reverse = Chk_Reverse->isChecked();
    Params.offset = static_cast<float>(StrToFloat(Text(Lbl_Offset)));
}

void TForm1::RenderImage(ImageControl& image)
{
    ReadParams();
    colorDialog_->DrawCommittedGradation(
        image, Params.direction, Params.cycle, Params.reverse, Params.offset, Style);
    describePicture();
}

QImage TForm1::Picture(const ImageControl& image)
{
    // copy() of a rectangle gives exactly that size; parts beyond the picture come out black.
    return image.picture().copy(0, 0, image.width(), image.height());
}

void TForm1::CopyToClipboard(ImageControl& image)
{
    QGuiApplication::clipboard()->setMimeData(PictureMimeData(Picture(image)).release());
}

orvanta::Picture TForm1::ShownPicture(const ImageControl& image)
{
    ReadParams();
    orvanta::Picture shown = PictureOf(Params, colorDialog_->Committed, Style);
    shown.width = image.width();
    shown.height = image.height();
    return shown;
}

std::string TForm1::RenderCommand()
{
    ReadParams();
    return RenderCommandLine(PictureOf(Params, colorDialog_->Committed, Style));
}

std::unique_ptr<QMimeData> TForm1::ImageMimeData(ImageControl& image)
{
    if (!dragFolder_)
        dragFolder_ = NewDragFolder();
    const QString file = dragFolder_->filePath(QStringLiteral("gradation.png"));
    WritePictureFile(LocalPath(file).string(), imagefile::ImageFormat::Png, ShownPicture(image));
    std::unique_ptr<QMimeData> mime = PictureMimeData(Picture(image));
    mime->setUrls({ QUrl::fromLocalFile(file) });
    return mime;
}

void TForm1::Btn_CopyClick()
{
    CopyToClipboard(*Img_ColorBar);
    services_.showMessage(this, tr("The gradation image was copied to the clipboard."));
}

void TForm1::Btn_ExitClick()
{
    close();
}

void TForm1::Chk_ReverseClick()
{
    RenderImage(*Img_ColorBar);
}

void TForm1::Cmb_DirectionChange()
{
    RenderImage(*Img_ColorBar);
}

void TForm1::InitEntryTable()
{
    EntryTable.fill(kOtherValueEntry);
    std::copy(kMainWindowValueEntries.begin(), kMainWindowValueEntries.end(), EntryTable.begin());
}

void TForm1::ApplyImageSize(ImageControl& image)
{
    ReadParams();
    setFixedSize(QSize(Params.width + WidthMargin, Params.height + HeightMargin)
                     .expandedTo(Scaled(QSize(MinClientWidth, MinClientHeight))));
    image.resize(Params.width, Params.height);
}

void TForm1::Lbl_DataDblClick(ValueLabel& sender)
{
    TENKEY& entry = EntryTable.at(static_cast<std::size_t>(sender.Tag));
    // The keypad always opens on the value shown.
    entry.Text = sender.text().toStdString();
    if (!keypad_->EditValue(entry, sender.valueName()))
        return;
    sender.setText(QString::fromStdString(keypad_->ValueText()));
    if (sender.Tag <= 1)
        ApplyImageSize(*Img_ColorBar);
    RenderImage(*Img_ColorBar);
}

void TForm1::Btn_ColorSettingClick()
{
    if (colorDialog_->Execute())
        RenderImage(*Img_ColorBar);
}

void TForm1::Img_ColorBarContextMenu(const QPoint& globalPos)
{
    Pmn_Image->popup(globalPos);
}

void TForm1::Mni_SaveImageClick()
{
    const std::optional<UiServices::ImageFileChoice> choice = services_.saveImageFile(this);
    if (!choice)
        return;
    try {
        // The 16-bit filter asks 16 bits, which PlanFile gives where the format holds them (a
        // name typed as .bmp gets the 8-bit picture).
        orvanta::Picture picture = ShownPicture(*Img_ColorBar);
        picture.style.depth = choice->filterDepth;
        WritePictureFile(choice->path.string(), FormatOf(*choice), picture);
    } catch (const imagefile::FileError& error) {
        // A signal that ends the program stopped a save that waited (a FIFO): no message, the
        // window is going.
        if (error.failure().error == EINTR && filereplace::WaitsInterrupted())
            return;
        services_.showMessage(this, NotSavedText(choice->path, error));
        return;
    }
    // Names the file, so that the user sees where the picture went.
    services_.showMessage(this, SavedText(choice->path));
}

void TForm1::OpenColorFile(const std::filesystem::path& fileName)
{
    if (colorDialog_->OpenColorFile(fileName))
        RenderImage(*Img_ColorBar);
}

void TForm1::Mni_SaveAtSizeClick()
{
    const std::optional<SizedSave> asked =
        AskSizedSave(*this, services_, *keypad_, Text(Lbl_Width), Text(Lbl_Height));
    if (asked) {
        SaveAtSize(asked->width, asked->height, asked->file.path, FormatOf(asked->file),
            asked->file.filterDepth);
    }
}

void TForm1::SaveAtSize(int width, int height, const std::filesystem::path& path,
    imagefile::ImageFormat format, int depth)
{
    ReadParams();
    orvanta::Picture picture = PictureOf(Params, colorDialog_->Committed, Style);
    picture.width = width;
    picture.height = height;
    picture.style.depth = depth;
    SaveWithProgress(*this, services_, picture, path, format);
}

void TForm1::Mnu_RecentShow()
{
    Mnu_Recent->clear();
    const std::vector<std::filesystem::path> files = colorDialog_->Recent().files();
    if (files.empty()) {
        //: The recent color files' only item while there are none.
        Mnu_Recent->addAction(tr("(none)"))->setEnabled(false);
        return;
    }
    int number = 0;
    for (const std::filesystem::path& file : files) {
        // The first nine keyed 1 to 9, the tenth 0; "&" of a name shown as itself.
        const QString key = ++number < 10 ? QString::number(number) : QStringLiteral("0");
        QAction* item = Mnu_Recent->addAction(
            u'&' + key + u' ' + DisplayName(file).replace(u'&', QStringLiteral("&&")));
        connect(item, &QAction::triggered, this, guarded([this, file] { Mni_RecentClick(file); }));
    }
}

void TForm1::Mni_RecentClick(const std::filesystem::path& fileName)
{
    std::error_code error;
    if (!std::filesystem::exists(fileName, error)) {
        colorDialog_->Recent().remove(fileName);
        services_.showMessage(this,
            tr("The color file is gone, so it was taken off the recent color files:\n%1")
                .arg(DisplayName(fileName)));
        return;
    }
    OpenColorFile(fileName);
}

void TForm1::Mni_CopyCommandClick()
{
    QGuiApplication::clipboard()->setMimeData(
        TextMimeData(QString::fromStdString(RenderCommand())).release());
    //: Said once the command is on the clipboard, as the copy message is after ｺﾋﾟｰ.
    services_.showMessage(
        this, tr("The command that makes the image was copied to the clipboard."));
}

void TForm1::Mni_BlendClick(Blend blend)
{
    Style.blend = blend;
    showStyle();
    saveStyle();
    RenderImage(*Img_ColorBar);
}

void TForm1::Mni_DitherClick()
{
    Style.dither = Mni_Dither->isChecked() ? Dither::Ordered : Dither::None;
    showStyle();
    saveStyle();
    RenderImage(*Img_ColorBar);
}

void TForm1::loadStyle()
{
    if (const std::optional<OrvantaConf::Picture> picture =
            OrvantaConf(colorDialog_->SettingFolder()).picture()) {
        Style.blend = picture->blend;
        Style.dither = picture->dither;
        showStyle();
    }
}

void TForm1::saveStyle() const
{
    OrvantaConf(colorDialog_->SettingFolder()).setPicture({ Style.blend, Style.dither });
}

void TForm1::showStyle()
{
    Mni_Blend.at(static_cast<std::size_t>(Style.blend))->setChecked(true);
    Mni_Dither->setChecked(Style.dither == Dither::Ordered);
}

void TForm1::Img_ColorBarStartDrag()
{
    auto* drag = new QDrag(this);
    drag->setMimeData(ImageMimeData(*Img_ColorBar).release());
    drag->setPixmap(QPixmap::fromImage(Picture(*Img_ColorBar))
                        .scaled(64, 64, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    drag->exec(Qt::CopyAction);
}

void TForm1::contextMenuEvent(QContextMenuEvent* event)
{
    // The mouse opens the menu over the image only; the menu key wherever the focus is, with the
    // menu at the image's top-left corner.
    const QPoint inImage = Img_ColorBar->mapFrom(this, event->pos());
    if (event->reason() == QContextMenuEvent::Mouse) {
        if (!Img_ColorBar->rect().contains(inImage)) {
            event->ignore();
            return;
        }
        Img_ColorBarContextMenu(event->globalPos());
    } else {
        Img_ColorBarContextMenu(Img_ColorBar->mapToGlobal(QPoint(0, 0)));
    }
    event->accept();
}

bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Cmb_Direction && event->type() == QEvent::ContextMenu
        && static_cast<QContextMenuEvent*>(event)->reason() == QContextMenuEvent::Keyboard) {
        contextMenuEvent(static_cast<QContextMenuEvent*>(event));
        return true;
    }
    if (watched != Img_ColorBar)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton)
            pressedAt_ = mouse->position().toPoint();
        break;
    }
    case QEvent::MouseMove: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (pressedAt_ && (mouse->buttons() & Qt::LeftButton)
            && (mouse->position().toPoint() - *pressedAt_).manhattanLength()
                >= QApplication::startDragDistance()) {
            pressedAt_.reset();
            guarded([this] { Img_ColorBarStartDrag(); })();
            return true;
        }
        break;
    }
    case QEvent::MouseButtonRelease:
        pressedAt_.reset();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void TForm1::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (event->spontaneous() || shown_)
        return;
    shown_ = true;
    CentreOnScreen(*this);
    guarded([this] { FormShow(); })();
}

void TForm1::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    if (event->isAccepted())
        QCoreApplication::quit();
}

void TForm1::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layOutPanels();
    if (shown_)
        guarded([this] { FormResize(); })();
}

void TForm1::setUpKeysAndNames()
{
    const struct
    {
        QLabel* caption;
        ValueLabel* value;
        QString name;
        Qt::Key letter;
    } values[] = {
        // The values' names for assistive technology, before their values ("Width 200").
        { Label11, Lbl_Width, tr("Width"), Qt::Key_W },
        { Label15, Lbl_Height, tr("Height"), Qt::Key_H },
        { Label10, Lbl_Cycle, tr("Repeat count"), Qt::Key_R },
        { Label13, Lbl_Offset, tr("Offset"), Qt::Key_O },
    };
    for (const auto& v : values) {
        v.value->setValueName(v.name);
        v.value->bindKey(*v.caption, QKeySequence(Qt::ALT | v.letter));
        v.value->setAccessibleDescription(
            //: A value's description for assistive technology; %1 is its key (Alt+W).
            tr("Double-click it or press %1 to change it on the keypad.")
                .arg(v.value->key().toString(QKeySequence::NativeText)));
    }
    Label1->setBuddy(Cmb_Direction);

    // The same keys on every desktop (the platform's standard bindings differ: some have no
    // Quit key).
    Mni_SaveImage->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    Mni_Copy->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    Mni_CopyCommand->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    // Shown beside the items whatever the desktop's habit for context menus.
    for (QAction* item : { Mni_SaveImage, Mni_Copy, Mni_CopyCommand })
        item->setShortcutVisibleInContextMenu(true);
    Act_Exit = new QAction(this);
    Act_Exit->setObjectName(QStringLiteral("Act_Exit"));
    Act_Exit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    Act_ImageMenu = new QAction(this);
    Act_ImageMenu->setObjectName(QStringLiteral("Act_ImageMenu"));
    Act_ImageMenu->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F10));
    // The menu's items act from the window too, while the menu is closed.
    addActions({ Mni_SaveImage, Mni_Copy, Mni_CopyCommand, Act_Exit, Act_ImageMenu });
    connect(Act_Exit, &QAction::triggered, this, guarded([this] { Btn_ExitClick(); }));
    Btn_Copy->setCommandKey(Mni_Copy->shortcut(),
        //: The Copy button's tooltip and description; %1 is its key (Ctrl+C).
        tr("Copy the image to the clipboard (%1)")
            .arg(Mni_Copy->shortcut().toString(QKeySequence::NativeText)));
    Btn_Exit->setCommandKey(Act_Exit->shortcut(),
        //: The Quit button's tooltip and description; %1 is its key (Ctrl+Q).
        tr("Quit Orvanta (%1)").arg(Act_Exit->shortcut().toString(QKeySequence::NativeText)));
    for (QPushButton* button :
        std::initializer_list<QPushButton*> { Btn_ColorSetting, Btn_Copy, Btn_Exit })
        PressOnReturn(*button);
    connect(Act_ImageMenu, &QAction::triggered, this,
        guarded([this] { Img_ColorBarContextMenu(Img_ColorBar->mapToGlobal(QPoint(0, 0))); }));

    //: The picture's name for assistive technology.
    Img_ColorBar->setAccessibleName(tr("Gradation image"));
}

void TForm1::describePicture()
{
    //: The picture's description for assistive technology: its width and height, the name of
    //: its direction mode, the number of colors.
    QString description = tr("%1 × %2 pixels, direction: %3, colors: %4")
                              .arg(Params.width)
                              .arg(Params.height)
                              .arg(Cmb_Direction->itemText(Params.direction))
                              .arg(colorDialog_->Committed.count);
    if (Style.blend != Blend::Srgb) {
        //: Added to the picture's description when its blend is not the designed one; %1 is
        //: the blend's name in the image menu.
        description +=
            tr(", blend: %1").arg(Mni_Blend.at(static_cast<std::size_t>(Style.blend))->text());
    }
    if (Style.dither == Dither::Ordered) {
        //: Added to the picture's description when it is dithered.
        description += tr(", ordered dithering");
    }
    Img_ColorBar->setAccessibleDescription(description);
}

void TForm1::layOutPanels()
{
    const int panel = Scaled(kBottomPanelHeight);
    const int bottom = height() - panel;
    Pnl_Bottom->setGeometry(0, bottom, width(), panel);
    Pnl_Image->setGeometry(0, 0, width(), bottom);
    Bevel1->setGeometry(0, 0, width(), Scaled(9));
}

} // namespace orvanta
