/*
 * printf formats and fixed texts for the host's output; the host fills each %s and %X, and the
 * exit statuses in the usage text are main's kSuccess, kFailure and kUsage.
 */
#pragma once
// Every text the menu host prints, in one place.

namespace seqmenuhost::messages {

// Printed to stdout for -h or --help; it goes to stderr, with status 2, when no argument is given
// or after an unknown option.
inline constexpr const char* kUsage =
    "Usage: seqmenu-host PATH...\n"
    "       seqmenu-host --register | --unregister\n"
    "\n"
    "Runs the \"Create Movie from Sequence\" menu command on the selected paths, as\n"
    "a file manager does on a right-click: one frame gives the sequence from that\n"
    "frame up to the first missing one, several files each become an entry of\n"
    "their own; strobix is then started on the script written for them.\n"
    "\n"
    "  --register     register the menu extension and add the menu entry to the\n"
    "                 file managers (freedesktop actions, Dolphin, Nautilus, Nemo):\n"
    "                 for this user, or for every user when run as root\n"
    "  --unregister   remove both again\n"
    "  -h, --help     show this help and end\n"
    "\n"
    "Exit status: 0 when the command ran (or the registration succeeded), 1 when\n"
    "the library could not be used or offered no command for the selection,\n"
    "2 when the command line was not understood.\n";

// %s is dlerror's text, or a phrase naming a missing entry point.
inline constexpr const char* kCannotLoad = "seqmenu-host: cannot load the menu extension: %s\n";
// %s is the entry point's name; the HRESULT is shown as eight hex digits.
inline constexpr const char* kEntryPointFailed = "seqmenu-host: %s failed (0x%08X)\n";
// Printed when every item the menu added is a separator.
inline constexpr const char* kNoCommand = "seqmenu-host: the menu offers no command for a selection with a folder\n";
// %s is the data folder the entries were written to or removed from.
inline constexpr const char* kEntriesFailed = "seqmenu-host: could not write the file managers' entries in %s\n";
inline constexpr const char* kBadOption = "seqmenu-host: unknown option %s\n\n";

// The file managers' entries.
inline constexpr const char* kMenuName = "Create Movie from Sequence";
// Used as the Comment of the application entry and of the Nemo action; the Dolphin service menu
// has no comment key.
inline constexpr const char* kMenuComment = "Create Movie from Sequence Starting from This Frame";

}  // namespace seqmenuhost::messages
