#pragma once
// The about box "About Strobix": the program's icon and version, how it is
// launched, and four links to the project's website, help, feedback and
// support addresses.
#include "UserInterface.h"

#include <QDialog>
#include <vector>

class StaticLink;

class CAboutDlg : public QDialog {
    Q_OBJECT

public:
    explicit CAboutDlg(const platform::ui::AboutContent& about, QWidget* parent = nullptr);

    const std::vector<StaticLink*>& Links() const { return links; }

private:
    std::vector<StaticLink*> links;
};
