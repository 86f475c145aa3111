/*
 * A Qt frame widget that keeps a copy of a preview frame descriptor and paints its pixels into the
 * largest rectangle of the bitmap's aspect ratio that fits the contents area, centred with bars on
 * the other sides. SetFrame only stores the descriptor. At paint time RowsShown limits drawing to
 * the rows the buffer really holds. FitRect uses that count to place the target rectangle and cut
 * it short, and paintEvent wraps the caller's pixels in a QImage, flipping bottom-first frames.
 */
#include "wndPrev.h"

#include <QImage>
#include <QPainter>

#include <algorithm>

namespace ui = platform::ui;

wndPrev::wndPrev(QWidget* parent) : QFrame(parent)
{
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
}

void wndPrev::SetFrame(const ui::PreviewFrame& shown)
{
    // Only the descriptor is stored here; the shown code requests no repaint, so the new frame
    // shows at the next paint event.
    frame = shown;
}

int wndPrev::RowsShown(const ui::PreviewFrame& frame)
{
    if (!frame.pixels || frame.imageWidth <= 0 || frame.bitmapWidth <= 0 || frame.bitmapHeight <= 0)
        return 0;
    // Four bytes per pixel and no padding between rows, e.g. imageWidth 720 gives 2880 bytes per
    // row.
    const size_t rowBytes = static_cast<size_t>(frame.imageWidth) * 4;
    // Rows are limited both by whole rows in the buffer and by imageRows: byteSize 2880*100+10
    // with imageRows 200 gives 100.
    const size_t rows = std::min<size_t>(frame.byteSize / rowBytes, static_cast<size_t>(frame.imageRows));
    return static_cast<int>(std::min<size_t>(rows, static_cast<size_t>(frame.bitmapHeight)));
}

QRect wndPrev::FitRect(QSize client, const ui::PreviewFrame& frame)
{
    const int rows = RowsShown(frame);
    if (rows == 0 || client.isEmpty())
        return {};
    const double cw = client.width();
    const double ch = client.height();
    const double aspect = static_cast<double>(frame.bitmapWidth) / frame.bitmapHeight;
    int left = 0;
    int top = 0;
    int right = client.width();
    int bottom = client.height();
    // A bitmap narrower than the client takes the full height with bars left and right; otherwise
    // it takes the full width with bars above and below.
    if (aspect < cw / ch) {
        const double drawn = ch * aspect;
        left = static_cast<int>((cw - drawn) * 0.5 + 0.5);
        right = static_cast<int>(drawn + left + 0.5);
    } else {
        // Example: client 400x300 and bitmap 720x405 (aspect 1.778) give drawn 225, top
        // int(37.5+0.5)=38 and bottom int(225+38+0.5)=263.
        const double drawn = cw / aspect;
        top = static_cast<int>((ch - drawn) * 0.5 + 0.5);
        bottom = static_cast<int>(drawn + top + 0.5);
    }
    if (rows < frame.bitmapHeight)
        bottom = top + static_cast<int>(static_cast<long long>(bottom - top) * rows / frame.bitmapHeight);
    // QRect's point constructor takes inclusive corners, so right and bottom are stepped back by
    // one.
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

void wndPrev::paintEvent(QPaintEvent* event)
{
    // The base class draws the sunken panel first; the image is then painted inside the contents
    // area only.
    QFrame::paintEvent(event);
    const QRect client = contentsRect();
    // FitRect works from the origin, so the result is moved by the contents rectangle's corner to
    // sit inside the frame border.
    const QRect target = FitRect(client.size(), frame).translated(client.topLeft());
    if (target.isEmpty())
        return;
    // The pixels are blue, green, red, alpha bytes: 0xAARRGGBB words on this
    // little-endian machine, the alpha byte not used.
    const int rows = RowsShown(frame);
    const size_t rowBytes = static_cast<size_t>(frame.imageWidth) * 4;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (!frame.bottomFirst) {
        // The QImage uses the caller's buffer with the explicit row length, which is why the
        // pixels must stay valid while painting.
        painter.drawImage(target, QImage(frame.pixels, frame.imageWidth, rows, rowBytes, QImage::Format_RGB32));
        return;
    }
    // The top rows of a bottom-first frame are the last ones in memory.
    const size_t stored = std::min<size_t>(frame.byteSize / rowBytes, static_cast<size_t>(frame.imageRows));
    // Skipping stored minus shown rows reaches the last rows shown: with 100 stored and 80 shown,
    // 20 rows are skipped, and mirrored() then flips them vertically.
    const unsigned char* top = frame.pixels + (stored - static_cast<size_t>(rows)) * rowBytes;
    painter.drawImage(target, QImage(top, frame.imageWidth, rows, rowBytes, QImage::Format_RGB32).mirrored());
}
