#include "ui/controls.h"

#include <QMouseEvent>
#include <QPainter>

#include <new>

namespace orvanta {

ImageControl::ImageControl(QWidget* parent)
    : QWidget(parent)
{ }

void ImageControl::renderPicture(const RasterFill& fill)
{
    const int w = width();
    const int h = height();
    if (picture_.size() != QSize(w, h))
        picture_ = QImage(w, h, QImage::Format_RGB32);
    if (w > 0 && h > 0) {
        if (picture_.isNull())
            throw std::bad_alloc();
        // A 32-bit image has no padding at the end of its lines: the whole picture is one
        // W x H run of pixels, rows top to bottom.
        Q_ASSERT(picture_.bytesPerLine() == w * 4);
        fill(reinterpret_cast<QRgb*>(picture_.bits()), w, h);
    }
    update();
}

void ImageControl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawImage(0, 0, picture_);
}

ValueLabel::ValueLabel(const QString& text, int tag, QWidget* parent)
    : QLabel(text, parent)
    , Tag(tag)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont bold = font();
    bold.setBold(true);
    setFont(bold);
    QPalette blue = palette();
    blue.setColor(QPalette::WindowText, Qt::blue);
    setPalette(blue);
}

void ValueLabel::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        emit doubleClicked();
    QLabel::mouseDoubleClickEvent(event);
}

Bevel::Bevel(Shape shape, Style style, QWidget* parent)
    : QWidget(parent)
    , shape_(shape)
    , style_(style)
{ }

void Bevel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QColor shadow = palette().color(QPalette::Dark);
    const QColor light = palette().color(QPalette::Light);
    const QColor topLeft = style_ == Style::Lowered ? shadow : light;
    const QColor bottomRight = style_ == Style::Lowered ? light : shadow;
    const int r = width() - 1;
    const int b = height() - 1;
    if (shape_ == Shape::TopLine) {
        painter.setPen(topLeft);
        painter.drawLine(0, 0, r, 0);
        painter.setPen(bottomRight);
        painter.drawLine(0, 1, r, 1);
        return;
    }
    painter.setPen(topLeft);
    painter.drawLine(0, 0, r, 0);
    painter.drawLine(0, 0, 0, b);
    painter.setPen(bottomRight);
    painter.drawLine(0, b, r, b);
    painter.drawLine(r, 0, r, b);
}

} // namespace orvanta
