#pragma once
// Every text the program shows to the user, in one place.

namespace messages {

inline constexpr const char* kAppName = "Strobix";
inline constexpr const char* kErrorCaption = "Error";
inline constexpr const char* kAboutCaption = "About Strobix";

inline constexpr const char* kCannotOpenScript = "Could not open script file: %s!";
inline constexpr const char* kEmptyPlaylist = "Empty playlist!";
inline constexpr const char* kRegistered =
    "strobix: registered %s as the program's location for the file manager's menu (%s of 2 settings stores)";
// A script line that is dropped: the script, the line number, the reason.
inline constexpr const char* kDroppedScriptLine = "%s, line %s: %s";
inline constexpr const char* kCannotReadFirstFrame = "Could not read the first frame: %s, render will stop!";
inline constexpr const char* kCannotSizeFirstFrame = "Could not get image size of the first frame: %s, render will stop!";
inline constexpr const char* kInvalidFrameRate = "Invalid QuickTime movie framerate!";
inline constexpr const char* kInvalidMovieName = "Invalid QuickTime movie file name!";
inline constexpr const char* kWrongMovieExtension =
    "The movie file name %s does not end in .%s, the extension of the movie type chosen!";
inline constexpr const char* kMovieIsInput = "The movie file %s is one of the input files, it would be overwritten!";

inline constexpr const char* kFrameError = "Error occurred when rendering %s, continue?";
// Batch use: one warning per run of frames that failed for one reason, the
// range ("frame 7" or "frames 10-11"), the sequence and the reason.
inline constexpr const char* kFramesSkipped = "%s skipped: %s";
// The same with --missing hold: the frame before stays on screen instead.
inline constexpr const char* kFramesHeld = "%s replaced by the frame before: %s";
inline constexpr const char* kFrameRenderStopped = "Could not render %s: %s; the render stops there.";
inline constexpr const char* kKeptBeforeError = "The movie file %s was kept with the %s frames before the error.";
inline constexpr const char* kRenderSummary = "Frames written: %s; frames skipped: %s; movie duration: %s s.";
inline constexpr const char* kNoneSkipped = "none";
// A run in the summary's list whose time the frame before filled.
inline constexpr const char* kHeldRun = "%s (the frame before held)";
inline constexpr const char* kFrameMissing = "missing";
// A display is there but the windows' module cannot be loaded: the reason,
// then the run goes on as it would without a display.
inline constexpr const char* kWindowsUnavailable = "cannot show windows (%s); going on without them";
inline constexpr const char* kFrameIsFolder = "a folder, not a file";
inline constexpr const char* kFrameEmpty = "an empty file";
inline constexpr const char* kFrameUnknownFormat = "not an image file of a format this program reads";
// The format's name and the reason its reader gave.
inline constexpr const char* kFrameRefused = "not a %s file this program can read: %s";
inline constexpr const char* kFrameUnreadable = "damaged, cut short or of a kind of its format this program cannot read";
inline constexpr const char* kOpenMovie = "Your movie file is created as %s. Open it now?";
inline constexpr const char* kMovieCreated = "Your movie file is created as %s.";
inline constexpr const char* kStopQuestion = "Stop rendering and keep the movie file (%s)?";
inline constexpr const char* kCancelQuestion = "Cancel rendering and remove movie file (%s)?";
inline constexpr const char* kBitmapFailed = "Could not create the frame bitmap for %s, render will stop!";
inline constexpr const char* kNoFrameRendered = "No frame could be rendered, no movie file was created!";
inline constexpr const char* kCannotCreateMovieFile = "Could not create movie file!";
inline constexpr const char* kCannotWriteMovie = "Could not write the movie file %s, no movie file was created!";
inline constexpr const char* kStoppedBySignal = "Rendering was stopped: the movie file %s holds the first %s frames.";


// The windows: the rendering parameters dialog, the render window with its
// tray menu, the about box, and the data validation messages.
inline constexpr const char* kParametersCaption = "Rendering Parameters";
inline constexpr const char* kMovieFileNameLabel = "Movie File Name:";
inline constexpr const char* kQuickTimeChoice = "QuickTime (*.mov)";
inline constexpr const char* kWindowsMediaChoice = "Windows Media Video (*.wmv)";
inline constexpr const char* kMovieSettingsGroup = "Movie Settings";
inline constexpr const char* kFrameRateLabel = "Framerate:";
inline constexpr const char* kWidthPixelLabel = "Width (pixel):";
inline constexpr const char* kQualityLabel = "Quality:";
inline constexpr const char* kQualityNames[] = {"Normal", "Low", "High"};
inline constexpr const char* kPlaylistGroup = "Playlist";
inline constexpr const char* kSequencesLabel = "Number of Sequence(s):";
inline constexpr const char* kFramesLabel = "Number of Frame(s):";
inline constexpr const char* kOkButton = "OK";
inline constexpr const char* kCancelButton = "Cancel";
inline constexpr const char* kEnterNumber = "Please enter a number.";
inline constexpr const char* kEnterPositiveInteger = "Please enter a positive integer.";

inline constexpr const char* kRenderCaption = "Strobix Render";
inline constexpr const char* kWidthLabel = "Width:";
inline constexpr const char* kCurrentLabel = "Current:";
inline constexpr const char* kTotalLabel = "Total:";
inline constexpr const char* kFramesDropped = "Frame Dropped: 0";
inline constexpr const char* kCloseButton = "Close";
inline constexpr const char* kPauseButton = "Pause";
inline constexpr const char* kStopItem = "Stop";
inline constexpr const char* kAboutItem = "&About Strobix...";
// The tray icon's tip: the percentage done.
inline constexpr const char* kTrayTip = "%s%";

inline constexpr const char* kAboutVersion = "Strobix Version 2.0";
inline constexpr const char* kAboutSecondLine = "Image sequences to movies";
inline constexpr const char* kAboutLaunch = "Strobix can be launched by Right-click on image files in your file manager.";
inline constexpr const char* kContactsGroup = "Contacts";
inline constexpr const char* kWebsiteCaption = "Please visit our website for more information and updates:";
inline constexpr const char* kWebsiteAddress = "https://strobix.example/";
inline constexpr const char* kHelpCaption = "Online help and tips for using Strobix";
inline constexpr const char* kHelpAddress = "https://strobix.example/help";
inline constexpr const char* kFeedbackCaption =
    "Your anonymous feedback is highly appreciated and will be kept confidential:";
inline constexpr const char* kFeedbackAddress = "mailto:feedback@strobix.example";
inline constexpr const char* kSupportCaption = "Bug reports and supports for using Strobix";
inline constexpr const char* kSupportAddress = "mailto:support@strobix.example";

}  // namespace messages

#include <string>
#include <string_view>

namespace messages {

// The text with its first "%s" replaced by value.
inline std::string With(std::string_view text, const std::string& value)
{
    const std::string_view pattern = text;
    const size_t at = pattern.find("%s");
    if (at == std::string_view::npos)
        return std::string(pattern);
    std::string result(pattern.substr(0, at));
    result.append(value).append(pattern.substr(at + 2));
    return result;
}

}  // namespace messages
