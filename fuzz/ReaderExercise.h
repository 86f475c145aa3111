#pragma once
// Every read the image library offers, run on one file: on a fresh object
// per read, and all of them in turn on one object that is reused, as the
// renderer reuses its frame object. Results are not checked; the sanitizers
// report any access outside a buffer, and the buffer an object keeps must
// always fit its description (the operations on the pixels check that).
#include <cstddef>
#include <cstdint>
#include <string>

// format: a TFILEFORMAT code; folder: where overlay reads may put scratch
// files.
void ExerciseReader(int format, const std::string& path, const std::string& folder,
                    const uint8_t* data, size_t size);
