#pragma once
// Targa files written by the reference tools, made once per test program in
// its temporary folder.
#include <string>
#include <vector>

#include "ImageTypes.h"

namespace pixio::test {

struct ReferenceTarga {
    std::string name;     // file name in the temporary folder
    std::string command;  // shell command that writes it; %s is the path
    TCOLORMODEL model;    // description pixio reads
    TORIENTATION orientation;
    bool runLength;
    bool mapped = false;      // colour-mapped (types 1 and 9)
    bool sixteenBit = false;  // 5-5-5 pixels
};

// The table of reference files.
const std::vector<ReferenceTarga>& ReferenceTargas();

// Writes the file of one entry, once per test program; its path, or "" when
// the tool failed.
std::string MakeReferenceTarga(const ReferenceTarga& file);

}  // namespace pixio::test
