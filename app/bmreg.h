#pragma once
// The settings record, read from the key "SOFTWARE\Quorvella\Strobix" of the
// current user's hive. The parameters a person chose are written back, to be
// proposed again at the next run.
#include <string>

class bmreg {
public:
    bmreg();

    // Reads every value; an absent or unreadable value keeps its default.
    // Always true.
    bool Load();
    // Writes the rendering parameters: framerate, movietype, quality,
    // moviewidth and moviefolder. False when the store refused them.
    bool SaveParameters() const;

    std::string lastdir;
    int bgdcolor;
    int txtcolor;
    float framerate;
    int savelastscript;
    std::string lastscript;
    int proxywidth;
    // The last rendering parameters chosen; a width of 0 and an empty folder
    // mean none was chosen yet.
    int movietype;
    int quality;
    unsigned moviewidth;
    std::string moviefolder;
};
