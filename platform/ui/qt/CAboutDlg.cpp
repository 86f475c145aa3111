/*
 * Builds the about box from AboutContent: fixed controls laid out in dialog units through
 * DialogControls, then one caption-and-link pair for each entry of about.links. Each link is a
 * StaticLink kept in links, so callers can reach it through Links(). The font is set before
 * DialogControls is made, because that object measures window.font() to derive its units and to
 * size the window.
 */
#include "CAboutDlg.h"

#include "AppIcon.h"
#include "DialogControls.h"
#include "DialogUnits.h"
#include "Messages.h"
#include "StaticLink.h"

#include <QLabel>
#include <QPushButton>

namespace ui = platform::ui;

namespace {

QString Text(const std::string& text)
{
    return QString::fromStdString(text);
}

// Centred text in a sunken client edge.
void ClientEdged(QLabel* label)
{
    label->setAlignment(Qt::AlignCenter);
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
}

}  // namespace

CAboutDlg::CAboutDlg(const ui::AboutContent& about, QWidget* parent) : QDialog(parent)
{
    setFont(DialogUnits::WindowFont());
    setWindowTitle(Text(about.caption));
    DialogControls controls(*this, 236, 278);
    const DialogUnits& units = controls.Units();

    auto* icon = new QLabel(this);
    icon->setPixmap(AppIcon::Icon().pixmap(32, 32));
    // The icon stays 32 pixels square whatever the font; only its position is converted from
    // dialog units.
    icon->setGeometry(QRect(units.X(11), units.Y(17), 32, 32));
    controls.Label(40, 13, 180, 8, Text(about.version), "version");
    controls.Label(40, 26, 119, 8, Text(about.secondLine));
    QLabel* launch = controls.Label(15, 46, 204, 23, Text(about.launch));
    launch->setWordWrap(true);
    ClientEdged(launch);
    controls.Group(14, 82, 206, 189, Text(about.contacts));

    // Each contact: its caption over two lines, then its link.
    int y = 96;
    // Each pair takes 36 units: the caption at y, 16 high, and the link at y + 18, 12 high.
    // Starting at 96, the fourth link ends at 96 + 108 + 30 = 234, above the OK button at 248; a
    // fifth link would reach into the button.
    for (const ui::AboutLink& contact : about.links) {
        controls.Label(21, y, 192, 16, Text(contact.caption))->setWordWrap(true);
        auto* link = new StaticLink(Text(contact.address), this);
        link->setGeometry(units.Rect(21, y + 18, 192, 12));
        // No target is set, so Follow tries the shown address text first and then this fallback.
        link->SetFallback(Text(contact.fallback));
        ClientEdged(link);
        links.push_back(link);
        y += 36;
    }

    QPushButton* ok = controls.Button(89, 248, 50, 16, messages::kOkButton, "ok");
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &CAboutDlg::accept);
}
