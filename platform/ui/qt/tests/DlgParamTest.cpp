// The parameters dialog on Qt's offscreen platform, driven through its
// controls as a person would.
#include "DlgParam.h"
#include "ModalAnswerer.h"
#include "OffscreenToolkit.h"
#include "QtBackend.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

namespace ui = platform::ui;

namespace {

// Each control gets a value that is not empty. Quality 2 shows as "High" and outputFormat 0 checks
// the quickTime button. The name has two dots, so the type-button test can show that only the part
// after the last dot is replaced.
ui::RenderParameters Proposal()
{
    ui::RenderParameters parameters;
    parameters.quality = 2;
    parameters.frameRate = 29.97f;
    parameters.outputFormat = 0;
    parameters.sequences = 3;
    parameters.frames = 1234;
    parameters.movieFileName = "/v/clip.final.mov";
    parameters.width = 720;
    return parameters;
}

class DlgParamTest : public testing::Test {
protected:
    OffscreenToolkit toolkit;
    // EXPECT_NE only records the failure, so a missing control still returns nullptr to the
    // caller.
    template <typename Control>
    Control* Find(const char* name)
    {
        auto* control = dialog.findChild<Control*>(name);
        EXPECT_NE(control, nullptr) << name;
        return control;
    }

    // Shown and active, so that focus moves as it does for a person.
    static void Show(QDialog& shown)
    {
        shown.show();
        QApplication::setActiveWindow(&shown);
        // An ASSERT inside a helper returns only from the helper, so the calling test goes on even
        // after the window fails to become active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&shown));
    }

    void Type(const char* name, const QString& text)
    {
        QLineEdit* edit = Find<QLineEdit>(name);
        // Selecting everything first makes keyClicks replace the old text instead of inserting at
        // the cursor.
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }

    ui::ScopedBackend backend{std::make_unique<ui::QtBackend>(ui::AboutContent{})};
    ui::RenderParameters parameters = Proposal();
    DlgParam dialog{parameters};
};

}  // namespace

TEST_F(DlgParamTest, ShowsEveryField)
{
    EXPECT_EQ(dialog.windowTitle(), "Rendering Parameters");
    EXPECT_EQ(Find<QComboBox>("quality")->currentText(), "High");
    EXPECT_EQ(Find<QLineEdit>("frameRate")->text(), "29.97");
    EXPECT_TRUE(Find<QRadioButton>("quickTime")->isChecked());
    EXPECT_FALSE(Find<QRadioButton>("windowsMedia")->isChecked());
    EXPECT_EQ(Find<QLineEdit>("sequences")->text(), "3");
    EXPECT_EQ(Find<QLineEdit>("frames")->text(), "1234");
    EXPECT_TRUE(Find<QLineEdit>("frames")->isReadOnly());
    EXPECT_EQ(Find<QLineEdit>("fileName")->text(), "/v/clip.final.mov");
    EXPECT_EQ(Find<QLineEdit>("width")->text(), "720");
    // There are three quality entries; index 2 is "High", and the index is the stored value, as
    // OkReadsEveryControl shows with index 1.
    EXPECT_EQ(Find<QComboBox>("quality")->count(), 3);
    // The template is 193 x 241 dialog units: taller than wide.
    EXPECT_GT(dialog.height(), dialog.width());
}

TEST_F(DlgParamTest, TabOrderFollowsTheLayout)
{
    // This is the order a Tab walk from fileName must follow. Each step checks the focused widget
    // before pressing Tab, so the last check is on cancel.
    const char* order[] = {"fileName", "quickTime", "frameRate", "width", "quality", "sequences", "frames", "ok",
                           "cancel"};
    Show(dialog);
    Find<QLineEdit>("fileName")->setFocus();
    for (const char* name : order) {
        ASSERT_EQ(QApplication::focusWidget()->objectName(), name);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
}

TEST_F(DlgParamTest, OkReadsEveryControl)
{
    Show(dialog);
    Type("fileName", "/out/take 2.mov");
    // The text " 25 " must be read as 25.0, so spaces around the rate are accepted.
    Type("frameRate", " 25 ");
    Type("width", "1023");
    Find<QComboBox>("quality")->setCurrentIndex(1);
    QTest::mouseClick(Find<QPushButton>("ok"), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(parameters.movieFileName, "/out/take 2.mov");
    EXPECT_EQ(parameters.frameRate, 25.0f);
    EXPECT_EQ(parameters.width, 1023u);
    EXPECT_EQ(parameters.quality, 1);
    // No type button is clicked here, so the format stays at the proposal's 0.
    EXPECT_EQ(parameters.outputFormat, 0);
}

TEST_F(DlgParamTest, TypeButtonsChangeTheExtensionAfterTheLastDot)
{
    struct Case { const char* typed; const char* button; const char* name; int format; };
    // Only the part after the last dot of the file name changes. "/v/take.2/clip" has a dot only
    // in a folder, so ".mov" is appended. A trailing dot counts as an empty extension: "/v/clip."
    // becomes "/v/clip.wmv".
    const Case cases[] = {
        {"/v/clip.final.mov", "windowsMedia", "/v/clip.final.wmv", 1},
        {"/v/clip.final.wmv", "quickTime", "/v/clip.final.mov", 0},
        {"/v/clip", "windowsMedia", "/v/clip.wmv", 1},
        {"/v/take.2/clip", "quickTime", "/v/take.2/clip.mov", 0},
        {"/v/clip.", "windowsMedia", "/v/clip.wmv", 1},
    };
    Show(dialog);
    for (const Case& c : cases) {
        // Typed and not yet left: the click still takes the typed name.
        Type("fileName", c.typed);
        // The width typed before the click must still read 640 afterwards, so the type button must
        // not write the stored values back into the other controls.
        Type("width", "640");
        QTest::mouseClick(Find<QRadioButton>(c.button), Qt::LeftButton);
        EXPECT_EQ(Find<QLineEdit>("fileName")->text(), c.name) << c.typed;
        EXPECT_EQ(parameters.outputFormat, c.format) << c.typed;
        EXPECT_EQ(Find<QLineEdit>("width")->text(), "640") << c.typed;
    }
}

TEST_F(DlgParamTest, LeavingTheFileNameReadsTheControls)
{
    Show(dialog);
    // The frame rate is typed but never left, yet leaving fileName stores 12.5 too: leaving the
    // name reads every control, not only the name.
    Type("frameRate", "12.5");
    Type("fileName", "/v/other.mov");
    Find<QLineEdit>("width")->setFocus();
    EXPECT_EQ(parameters.movieFileName, "/v/other.mov");
    EXPECT_EQ(parameters.frameRate, 12.5f);
}

TEST_F(DlgParamTest, RefusedValuesKeepTheDialogOpen)
{
    struct Case { const char* control; const char* typed; const char* message; };
    const Case cases[] = {
        {"width", "15", "Please enter an integer between 16 and 2048."},
        {"width", "2049", "Please enter an integer between 16 and 2048."},
        {"width", "wide", "Please enter a positive integer."},
        {"width", "-20", "Please enter a positive integer."},
        {"frameRate", "fast", "Please enter a number."},
        {"frameRate", "0", "Please enter a frame rate above 0 and at most 500."},
        {"frameRate", "501", "Please enter a frame rate above 0 and at most 500."},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh dialog and fresh values, so a refused value cannot carry over
        // into the next case.
        ui::RenderParameters values = Proposal();
        DlgParam refusing(values);
        Show(refusing);
        QLineEdit* edit = refusing.findChild<QLineEdit*>(c.control);
        edit->selectAll();
        QTest::keyClicks(edit, c.typed);
        // The answerer presses Ok on the warning that the click raises.
        ModalAnswerer answerer([](const QString&) { return QMessageBox::Ok; });
        QTest::mouseClick(refusing.findChild<QPushButton*>("ok"), Qt::LeftButton);
        // Each refusal asks exactly one question.
        ASSERT_EQ(answerer.seen.size(), 1) << c.typed;
        EXPECT_EQ(answerer.seen[0], c.message) << c.typed;
        EXPECT_TRUE(refusing.isVisible()) << c.typed;
        EXPECT_EQ(refusing.result(), QDialog::Rejected) << c.typed;
        // Focus goes back to the refused control, so the value can be corrected at once.
        EXPECT_EQ(refusing.focusWidget(), edit) << c.typed;
    }
}

TEST_F(DlgParamTest, CancelLeavesTheDialogRejected)
{
    ModalAnswerer answerer([](const QString&) { return QMessageBox::Ok; });
    // The click happens only once exec's loop has shown the dialog; ticks before that do nothing.
    answerer.step = [this] {
        if (dialog.isVisible())
            QTest::mouseClick(Find<QPushButton>("cancel"), Qt::LeftButton);
    };
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    // Cancel validates nothing and so asks no question.
    EXPECT_TRUE(answerer.seen.isEmpty());
}
