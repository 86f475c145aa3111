// libFuzzer target of the playlist reader: the input is read as a script,
// line by line, each line split and turned into a sequence, and the frame
// names of the sequences expanded at both ends and by enumeration.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzFile.h"
#include "ScriptLine.h"
#include "ScriptReader.h"
#include "Sequence.h"

namespace {

void ExpandFrames(Sequence& sequence)
{
    const int64_t count = sequence.GetFrameCount();
    if (count <= 0)
        return;
    sequence.FrameName(0);
    sequence.FrameName(count - 1);
    std::string name;
    sequence.GetFirstFrameName(name);
    for (int i = 0; i < 3 && sequence.IsEnumerating(); ++i)
        sequence.GetNextFrameName(name);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const FuzzFile file("playlist.txt");
    file.Store(data, size);
    ScriptReader reader(file.Path());
    std::string line;
    while (reader.ReadLine(line)) {
        const ScriptLine fields(line);
        Sequence sequence(line);
        if (fields.IsSequence() && sequence.Diagnostic().empty())
            ExpandFrames(sequence);
    }
    return 0;
}
