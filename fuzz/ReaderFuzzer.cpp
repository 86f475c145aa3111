// libFuzzer target of one image reader: the input is stored as a file whose
// extension picks the reader (FUZZ_FILE_NAME, set per target by the build),
// then every read of the image library is run on it.
#include <cstddef>
#include <cstdint>

#include "FormatDetection.h"
#include "FuzzFile.h"
#include "ReaderExercise.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const FuzzFile file(FUZZ_FILE_NAME);
    static const int format = [] {
        int yuvFlag = 0;
        return pixio::DetectFormatByExtension(file.Path().c_str(), yuvFlag);
    }();
    file.Store(data, size);
    ExerciseReader(format, file.Path(), file.Folder(), data, size);
    return 0;
}
