// The about box and its links on Qt's offscreen platform. The shell layer
// opens addresses with $STROBIX_OPENER: /bin/true stands for a desktop that
// opens them, a missing program for one that cannot.
#include "CAboutDlg.h"
#include "OffscreenToolkit.h"
#include "StaticLink.h"

#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>

namespace ui = platform::ui;

namespace {

// There are four links, and only the last two carry a fallback in their third field. Index 2 is
// the first of those two, and its label shows its own address, not its fallback.
ui::AboutContent Content()
{
    return ui::AboutContent{"About Strobix",
                            "Strobix Version 2.0",
                            "second line",
                            "Strobix can be launched by Right-click on image files in your file manager.",
                            "Contacts",
                            {{"Website:", "https://strobix.example/", ""},
                             {"Help:", "https://strobix.example/help", ""},
                             {"Feedback:", "mailto:feedback@strobix.example", "https://strobix.example/"},
                             {"Support:", "mailto:support@strobix.example", "https://strobix.example/"}}};
}

}  // namespace

TEST(CAboutDlg, ShowsTheTextsAndFourUnvisitedLinks)
{
    OffscreenToolkit toolkit;
    CAboutDlg dialog(Content());
    EXPECT_EQ(dialog.windowTitle(), "About Strobix");
    EXPECT_EQ(dialog.findChild<QLabel*>("version")->text(), "Strobix Version 2.0");
    // Links() keeps the content's order, so the text checked at index 2 comes from the third
    // entry.
    ASSERT_EQ(dialog.Links().size(), 4u);
    EXPECT_EQ(dialog.Links()[2]->text(), "mailto:feedback@strobix.example");
    for (StaticLink* link : dialog.Links()) {
        EXPECT_EQ(link->palette().color(QPalette::WindowText), StaticLink::kUnvisited);
        EXPECT_TRUE(link->font().underline());
        EXPECT_EQ(link->cursor().shape(), Qt::PointingHandCursor);
    }
}

TEST(StaticLink, OpensTheFirstAddressOfItsChainOrBeeps)
{
    OffscreenToolkit toolkit;
    struct Case { const char* name; const char* opener; const char* text; const char* fallback; bool opened; };
    // The chain is the link's text, then its fallback: an empty text falls through to the
    // fallback, and if both are empty nothing opens. An opener that cannot start leaves the link
    // unvisited and unvisited-coloured, even with a full chain.
    const Case cases[] = {
        {"its address", "/bin/true", "https://strobix.example/", "", true},
        {"the fallback when it shows none", "/bin/true", "", "https://strobix.example/", true},
        {"nothing to open", "/bin/true", "", "", false},
        {"no program opens it", "/nonexistent/opener", "https://strobix.example/", "https://strobix.example/",
         false},
    };
    for (const Case& c : cases) {
        // The third argument 1 overwrites the variable, so each case runs with its own opener. It
        // is unset at the end so that later tests do not inherit it.
        setenv("STROBIX_OPENER", c.opener, 1);
        StaticLink link(c.text);
        link.SetFallback(c.fallback);
        link.resize(200, 20);
        // The point (5, 5) lies inside the 200 x 20 link that resize gave it, so the click lands
        // on the label.
        QTest::mouseClick(&link, Qt::LeftButton, {}, QPoint(5, 5));
        EXPECT_EQ(link.IsVisited(), c.opened) << c.name;
        EXPECT_EQ(link.palette().color(QPalette::WindowText), c.opened ? StaticLink::kVisited : StaticLink::kUnvisited)
            << c.name;
    }
    unsetenv("STROBIX_OPENER");
}
