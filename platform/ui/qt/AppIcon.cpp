/*
 * Paints the program's icon with QPainter into a transparent image of any size. Draw scales the
 * painter so that DrawOnGrid's fixed 64-unit coordinates fill the image. Icon then gathers one
 * image per entry of kSizes into a QIcon, so each size is drawn at its own resolution rather than
 * scaled from one bitmap.
 */
#include "AppIcon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

// Draws on a 64 x 64 grid, scaled to the image.
void DrawOnGrid(QPainter& painter)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x1f, 0x3b, 0x5c));
    painter.drawRoundedRect(QRectF(2, 2, 60, 60), 12, 12);

    // The film strip with its perforations.
    painter.setBrush(QColor(0x12, 0x14, 0x18));
    painter.drawRect(QRectF(6, 18, 52, 28));
    painter.setBrush(QColor(0xe8, 0xe4, 0xd8));
    for (int x = 8; x < 58; x += 6) {
        painter.drawRect(QRectF(x, 20, 3, 3));
        painter.drawRect(QRectF(x, 41, 3, 3));
    }

    // Three frames, the ball rising and growing brighter from left to right.
    const QColor balls[] = {QColor(0xc2, 0x5a, 0x1e), QColor(0xe0, 0x82, 0x26), QColor(0xff, 0xb3, 0x30)};
    for (int frame = 0; frame < 3; ++frame) {
        // Frames start at 8 and step 16.5 units, giving lefts of 8, 24.5 and 41; each is 15 wide,
        // so the last one ends at 56, inside the strip's right edge at 58.
        const qreal left = 8 + frame * 16.5;
        painter.setBrush(QColor(0x3d, 0x6f, 0x9e));
        painter.drawRect(QRectF(left, 25, 15, 14));
        painter.setBrush(balls[frame]);
        painter.drawEllipse(QPointF(left + 7.5, 35 - frame * 3), 3 + frame * 0.5, 3 + frame * 0.5);
    }
}

}  // namespace

QImage AppIcon::Draw(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The factor maps the 64-unit grid onto the image, e.g. size 16 gives 0.25 and size 256 gives
    // 4.
    painter.scale(size / 64.0, size / 64.0);
    DrawOnGrid(painter);
    return image;
}

QIcon AppIcon::Icon()
{
    QIcon icon;
    for (int size : kSizes)
        icon.addPixmap(QPixmap::fromImage(Draw(size)));
    return icon;
}
