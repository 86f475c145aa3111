#pragma once
// Every text the program shows to the user, in one place.

namespace messages {

inline constexpr const char* kAppName = "Strobix";
inline constexpr const char* kErrorCaption = "Error";
inline constexpr const char* kAboutCaption = "About Strobix";

inline constexpr const char* kCannotOpenScript = "Could not open script file: %s!";
inline constexpr const char* kEmptyPlaylist = "Empty playlist!";
inline constexpr const char* kCannotReadFirstFrame = "Could not read the first frame: %s, render will stop!";
inline constexpr const char* kCannotSizeFirstFrame = "Could not get image size of the first frame: %s, render will stop!";
inline constexpr const char* kInvalidFrameRate = "Invalid QuickTime movie framerate!";
inline constexpr const char* kInvalidMovieName = "Invalid QuickTime movie file name!";

}  // namespace messages

#include <string>
#include <string_view>

namespace messages {

// The text with its "%s" replaced by value.
inline std::string With(const char* text, const std::string& value)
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
