#pragma once
// Formats a frame number into a printf-style name pattern such as
// "take1.%04d.tga". Only the pattern's first integer conversion receives the
// number; "%%" gives '%', and every other conversion is kept as literal text,
// so a pattern from a script can never make the formatter read arguments
// that do not exist.
#include <string>
#include <string_view>

std::string FormatFrameNumber(std::string_view pattern, int frame);
