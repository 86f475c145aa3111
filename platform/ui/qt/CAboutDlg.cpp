#include "CAboutDlg.h"

#include "AppIcon.h"
#include "DialogUnits.h"
#include "Messages.h"
#include "StaticLink.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace ui = platform::ui;

namespace {

QLabel* Label(QWidget* parent, QRect at, const std::string& text)
{
    auto* label = new QLabel(QString::fromStdString(text), parent);
    label->setGeometry(at);
    return label;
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
    setWindowTitle(QString::fromStdString(about.caption));
    const DialogUnits units(font());
    setFixedSize(units.Size(236, 278));

    auto* icon = new QLabel(this);
    icon->setPixmap(AppIcon::Icon().pixmap(32, 32));
    icon->setGeometry(QRect(units.X(11), units.Y(17), 32, 32));
    Label(this, units.Rect(40, 13, 180, 8), about.version)->setObjectName("version");
    Label(this, units.Rect(40, 26, 119, 8), about.secondLine);
    QLabel* launch = Label(this, units.Rect(15, 46, 204, 23), about.launch);
    launch->setWordWrap(true);
    ClientEdged(launch);
    (new QGroupBox(QString::fromStdString(about.contacts), this))->setGeometry(units.Rect(14, 82, 206, 189));

    // Each contact: its caption over two lines, then its link.
    int y = 96;
    for (const ui::AboutLink& contact : about.links) {
        Label(this, units.Rect(21, y, 192, 16), contact.caption)->setWordWrap(true);
        auto* link = new StaticLink(QString::fromStdString(contact.address), this);
        link->setGeometry(units.Rect(21, y + 18, 192, 12));
        link->SetFallback(QString::fromStdString(contact.fallback));
        ClientEdged(link);
        links.push_back(link);
        y += 36;
    }

    auto* ok = new QPushButton(QString::fromUtf8(messages::kOkButton), this);
    ok->setGeometry(units.Rect(89, 248, 50, 16));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &CAboutDlg::accept);
}
