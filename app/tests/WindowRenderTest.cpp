// Whole renders driven through the render window on Qt's offscreen
// platform: the person's pause, stop and cancel, and the answers to the
// frame error and completion questions, with the movie read back by ffprobe.
#include "AboutBox.h"
#include "FrameFiles.h"
#include "Messages.h"
#include "ModalAnswerer.h"
#include "MovieProbe.h"
#include "OffscreenToolkit.h"
#include "QtBackend.h"
#include "RenderDriver.h"
#include "StrobixDlg.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>

namespace ui = platform::ui;

namespace {

// One sequence line, rendered at 24 frames per second into a movie 64 pixels wide from 32-bit
// frames.
RenderJob Job(const std::string& movie, const std::string& line)
{
    RenderJob job;
    job.frameRate = 24.0f;
    job.movieFileName = movie;
    job.movieWidth = 64;
    job.frameHeader.width = 64;
    job.frameHeader.bitCount = 32;
    job.frames.Append(std::make_unique<Sequence>(line));
    return job;
}

StrobixDlg* RenderWindow()
{
    // The first visible render window among the top-level widgets; buttons and fields are looked
    // up inside it by object name.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* window = qobject_cast<StrobixDlg*>(widget); window && window->isVisible())
            return window;
    return nullptr;
}

void Press(const char* button)
{
    QTest::mouseClick(RenderWindow()->findChild<QPushButton*>(button), Qt::LeftButton);
}

QMessageBox::StandardButton YesOrNo(bool yes)
{
    return yes ? QMessageBox::Yes : QMessageBox::No;
}

// toolkit is declared first, so it is built before the backend and destroyed after it.
class WindowRender : public testing::Test {
protected:
    OffscreenToolkit toolkit;
    ui::ScopedBackend backend{std::make_unique<ui::QtBackend>(AboutBox::Content())};
};

}  // namespace

TEST_F(WindowRender, PauseAndARefusedStopHoldTheRenderUntilPauseIsPressedAgain)
{
    const std::string folder = framefiles::Folder("pause");
    const std::string movie = folder + "movie.mov";
    RenderDriver driver(Job(movie, framefiles::WriteSequence(folder, "a", 12, 64, 48)), 0);
    // Every question gets No, so the stop question is refused and the movie is not opened at the
    // end.
    ModalAnswerer answerer([](const QString&) { return QMessageBox::No; });
    bool pressed = false;
    answerer.step = [&] {
        // Acts once, from the third frame on.
        if (pressed || driver.Status().frameCounter < 3)
            return;
        pressed = true;
        Press("pause");
        const long long pausedAt = driver.Status().frameCounter;
        QTest::qWait(150);
        EXPECT_EQ(driver.Status().frameCounter, pausedAt);
        EXPECT_EQ(RenderWindow()->findChild<QLineEdit*>("current")->text().toLongLong(), pausedAt);
        // The preview shows the frame of the step: its top half in the colour
        // the frame's number gives it.
        const QImage shown = RenderWindow()->findChild<QWidget*>("preview")->grab().toImage();
        // With pausedAt 3, shade is 120, so the expected red is 0x20 ^ 120, which is 0x58.
        const int shade = static_cast<int>(pausedAt * 40 % 256);
        EXPECT_EQ(shown.pixelColor(shown.width() / 2, shown.height() / 4), QColor(0x20 ^ shade, 0x80, 0xF0));
        Press("pause");
        // A second press resumes the render.
        EXPECT_FALSE(driver.IsPaused());
        // Stop answered No leaves the render paused, the button pressed.
        Press("close");
        EXPECT_TRUE(driver.IsPaused());
        EXPECT_TRUE(RenderWindow()->findChild<QPushButton*>("pause")->isChecked());
        QTest::qWait(100);
        EXPECT_EQ(driver.Status().frameCounter, pausedAt);
        // The third press resumes the render, so all 12 frames are written.
        Press("pause");
    };
    ui::RunRenderWindow(driver);

    EXPECT_TRUE(pressed);
    EXPECT_EQ(answerer.seen, QStringList({QString::fromStdString(messages::With(messages::kStopQuestion, movie)),
                                          QString::fromStdString(messages::With(messages::kOpenMovie, movie))}));
    EXPECT_EQ(driver.GetResult(), RenderDriver::Result::Ok);
    EXPECT_EQ(driver.FramesWritten(), 12);
    EXPECT_EQ(movieprobe::ProbeMovie(movie).packets.size(), 12u);
}

TEST_F(WindowRender, FrameErrorQuestionSkipsTheFrameOrEndsTheRender)
{
    struct Case { bool goOn; long long written; long long counted; bool endedOnError; };
    // With frame 3 missing, going on skips it: 5 frames are written and the counter reaches 6.
    // Ending stops after 2 written frames with the counter at 3.
    const Case cases[] = {{true, 5, 6, false}, {false, 2, 3, true}};
    for (const Case& c : cases) {
        const std::string folder = framefiles::Folder(c.goOn ? "skip" : "end");
        const std::string movie = folder + "movie.mov";
        const std::string line = framefiles::WriteSequence(folder, "a", 6, 64, 48);
        // The file of frame 3 is removed, so that frame cannot be read.
        const std::string missing = folder + "a.0003.tga";
        std::filesystem::remove(missing);
        RenderDriver driver(Job(movie, line), 0);
        const QString error = QString::fromStdString(messages::With(messages::kFrameError, missing));
        ModalAnswerer answerer([&](const QString& text) { return text == error ? YesOrNo(c.goOn) : QMessageBox::No; });
        ui::RunRenderWindow(driver);

        ASSERT_FALSE(answerer.seen.isEmpty());
        EXPECT_EQ(answerer.seen[0], error);
        // Only a render that goes on reaches the open-movie question.
        EXPECT_EQ(answerer.seen.size(), c.goOn ? 2 : 1);
        EXPECT_EQ(driver.GetResult(), RenderDriver::Result::Ok);
        EXPECT_EQ(driver.EndedOnError(), c.endedOnError);
        EXPECT_EQ(driver.FramesWritten(), c.written);
        // The counter is capped at 6 because it may run past the last frame.
        EXPECT_EQ(std::min(driver.Status().frameCounter, 6LL), c.counted);
        EXPECT_EQ(movieprobe::ProbeMovie(movie).packets.size(), static_cast<size_t>(c.written));
    }
}

TEST_F(WindowRender, StopKeepsTheMovieAndCancelEndsForItsRemoval)
{
    struct Case { const char* button; const char* question; RenderDriver::Result result; };
    const Case cases[] = {
        {"close", messages::kStopQuestion, RenderDriver::Result::Ok},
        {"cancel", messages::kCancelQuestion, RenderDriver::Result::Cancel},
    };
    for (const Case& c : cases) {
        const std::string folder = framefiles::Folder(c.button);
        const std::string movie = folder + "movie.mov";
        // 200 frames, so the render cannot finish before the button is pressed at the third frame.
        RenderDriver driver(Job(movie, framefiles::WriteSequence(folder, "a", 200, 64, 48)), 0);
        const QString question = QString::fromStdString(messages::With(c.question, movie));
        // Only the expected question gets Yes; the open-movie question after a stop gets No.
        ModalAnswerer answerer([&](const QString& text) { return YesOrNo(text == question); });
        answerer.step = [&] {
            // Pressing only while no question has been seen gives exactly one press.
            if (driver.Status().frameCounter >= 3 && answerer.seen.isEmpty())
                Press(c.button);
        };
        ui::RunRenderWindow(driver);

        ASSERT_FALSE(answerer.seen.isEmpty()) << c.button;
        EXPECT_EQ(answerer.seen[0], question) << c.button;
        EXPECT_EQ(driver.GetResult(), c.result) << c.button;
        EXPECT_LT(driver.Status().frameCounter, 200) << c.button;
        if (c.result == RenderDriver::Result::Ok) {
            ASSERT_EQ(answerer.seen.size(), 2) << c.button;
            EXPECT_EQ(answerer.seen[1], QString::fromStdString(messages::With(messages::kOpenMovie, movie)));
            // After a stop, the movie must hold one packet for each frame written.
            EXPECT_EQ(movieprobe::ProbeMovie(movie).packets.size(), static_cast<size_t>(driver.FramesWritten()));
        }
    }
}
