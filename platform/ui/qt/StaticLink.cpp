/*
 * Makes a QLabel behave as a link. The constructor underlines the font, sets the hand cursor and
 * applies the unvisited colour through the palette's WindowText role. A left-button release inside
 * the label calls Follow, which tries the target, the text and then the fallback through the shell
 * layer, and turns the label purple on the first one that opens.
 */
#include "StaticLink.h"

#include "Shell.h"

#include <QApplication>
#include <QMouseEvent>

const QColor StaticLink::kUnvisited(0, 0, 255);
const QColor StaticLink::kVisited(128, 0, 128);

namespace {

bool Open(const QString& address)
{
    // An empty address fails without reaching the shell, so an unset target or fallback is simply
    // passed over.
    return !address.isEmpty() && platform::shell::OpenDocument(address.toStdString());
}

}  // namespace

StaticLink::StaticLink(const QString& text, QWidget* parent) : QLabel(text, parent)
{
    QFont underlined = font();
    underlined.setUnderline(true);
    setFont(underlined);
    setCursor(Qt::PointingHandCursor);
    SetColor(kUnvisited);
}

void StaticLink::SetColor(const QColor& color)
{
    QPalette colors = palette();
    colors.setColor(QPalette::WindowText, color);
    setPalette(colors);
}

bool StaticLink::Follow()
{
    if (!Open(target) && !Open(text()) && !Open(fallback)) {
        QApplication::beep();
        return false;
    }
    visited = true;
    SetColor(kVisited);
    update();
    return true;
}

void StaticLink::mouseReleaseEvent(QMouseEvent* event)
{
    // A release outside the label, after the press has been dragged away, does nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Follow();
}
