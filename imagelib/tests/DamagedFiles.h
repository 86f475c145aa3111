#pragma once
// The table-driven corruption tests of the formats: damaged files, and every
// read of a class run on each. A read must end in a clean result, never a
// crash or an access outside its buffers (the sanitizer build checks the
// latter); files marked mustFail must be refused by the whole-image reads.
#include <cstdint>
#include <string>
#include <vector>

#include "ImageTestSupport.h"
#include "TImage.h"

namespace pixio::test {

struct Damage {
    std::string name;
    Bytes file;
    bool mustFail;

    friend void PrintTo(const Damage& damage, std::ostream* out) { *out << damage.name; }
};

// Pseudo-random bytes from a fixed seed, the same garbage in every run.
Bytes Garbage(size_t count, uint32_t seed);
// The first length bytes of file.
Bytes Cut(const Bytes& file, size_t length);
// file with bytes written over it at offset.
Bytes Poke(const Bytes& file, size_t offset, const Bytes& bytes);

// Every read of a fresh object of the class made by create, on the file
// stored at path and on exactly sized memory blocks; each result checked
// as described above.
void ReadEveryWay(TImage* (*create)(), const Damage& damage, const std::string& path);

}  // namespace pixio::test
