/*
 * Holds the usage text, error messages and output formats the tool prints, as printf formats whose
 * %s, %u and %d slots the callers fill in the order given. UsageError first formats one of the
 * argument messages and then wraps it in kUsageError, while the file errors and descriptions are
 * printed directly.
 */
#pragma once
// Every text the pixio tool prints, in one place.
namespace pixio::tool {

inline constexpr const char* kUsage =
    "usage: pixio info [-n] FILE...\n"
    "       pixio convert IN OUT\n"
    "\n"
    "  info     describe each file: the class that reads it (chosen by the\n"
    "           extension, then by the first four bytes), width, height, bit\n"
    "           depth, colour model, interleave mode and orientation\n"
    "    -n     print only the seven description fields as numbers: width,\n"
    "           height, bit depth, file format, interleave mode, orientation,\n"
    "           colour model\n"
    "  convert  read IN as the renderer reads a frame (32-bit B, G, R, A, top\n"
    "           row first) and write OUT in the format its extension selects;\n"
    "           OUT ending in .raw receives those rows unchanged\n";

// Wraps an already formatted usage message, which is why the messages below it carry no prefix or
// newline.
inline constexpr const char* kUsageError = "pixio: %s (try pixio --help)\n";
inline constexpr const char* kUnknownCommand = "unknown command '%s'";
inline constexpr const char* kUnknownOption = "unknown option '%s'";
inline constexpr const char* kMissingFiles = "info needs at least one file";
inline constexpr const char* kConvertArguments = "convert needs an input and an output file";

inline constexpr const char* kUnknownFormat = "pixio: %s: unknown image format\n";
// Takes the path, then the format's name.
inline constexpr const char* kNoClass = "pixio: %s: %s files are not supported yet\n";
inline constexpr const char* kMissing = "pixio: %s: no such file\n";
// Takes the path, then the system's error text.
inline constexpr const char* kNotAFile = "pixio: %s: %s\n";
// The format's name, then the reason its reader gave when it gave one.
inline constexpr const char* kRefused = "pixio: %s: not a %s file this program can read\n";
inline constexpr const char* kRefusedBecause =
    "pixio: %s: not a %s file this program can read: %s\n";
inline constexpr const char* kUnwritable = "pixio: %s: cannot write the file as %s\n";

// Takes the path, class name, width, height, bit depth, then the colour model, interleave and
// orientation names.
inline constexpr const char* kDescription = "%s: %s, %u x %u, %u bits, %s, %s, %s\n";
// The same fields as numbers, in the order the -n help lists them; the colour model comes last
// here.
inline constexpr const char* kNumbers = "%u %u %u %d %d %d %d\n";

}  // namespace pixio::tool
