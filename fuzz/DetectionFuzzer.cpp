// libFuzzer target of format detection: the input is stored under a name
// without extension, so its first bytes pick the format, and the class the
// factory makes for it runs every read.
#include <cstddef>
#include <cstdint>

#include "FormatDetection.h"
#include "FuzzFile.h"
#include "ReaderExercise.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const FuzzFile file("frame");
    file.Store(data, size);
    int yuvFlag = 0;
    const int format = pixio::DetectFormat(file.Path().c_str(), yuvFlag);
    ExerciseReader(format, file.Path(), file.Folder(), data, size);
    return 0;
}
