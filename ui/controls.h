// Small controls the windows share: the image control that shows a rendered raster, the value
// label with its Tag and double click, and the bevel lines and frames of the layouts.
#pragma once

#include "engine/engine.h"

#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QWidget>

#include <functional>

namespace orvanta {

// An image control: shows its picture at its top-left corner, unscaled. The picture is the
// bitmap the last render left, exactly as large as the control was then (null before the first
// render); where the control is larger, the parent's background shows.
class ImageControl : public QWidget
{
public:
    explicit ImageControl(QWidget* parent = nullptr);

    const QImage& picture() const { return picture_; }

    // One render's hand-over. `fill` computes the raster of width() x height() pixels in TColor,
    // row by row from the top, into the memory it is given; the picture then turns it into the
    // display's format in one pass and shows it. The picture's memory is reused while the size
    // stays the same.
    using RasterFill = std::function<void(TColor* pixels, int width, int height)>;
    void renderPicture(const RasterFill& fill);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage picture_;
};

// A label that shows a value: carries the index of its value in `Tag` and reports double clicks.
class ValueLabel : public QLabel
{
    Q_OBJECT
public:
    explicit ValueLabel(const QString& text, int tag, QWidget* parent = nullptr);

    int Tag;

signals:
    void doubleClicked();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};

// A bevel: a lowered line along its top edge, or a frame around its whole rectangle.
class Bevel : public QWidget
{
public:
    enum class Shape { TopLine, Box };
    enum class Style { Lowered, Raised };
    Bevel(Shape shape, Style style, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Shape shape_;
    Style style_;
};

} // namespace orvanta
