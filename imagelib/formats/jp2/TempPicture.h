#pragma once
// The decoder's temporary picture file "~tp<unique>.tmp": made empty in the
// given folder, or in the program's private temporary folder when none is
// given, and deleted when the object goes away, whatever became of it.
#include <string>

namespace pixio::jp2 {

class TempPicture {
public:
    explicit TempPicture(const char* folder);
    TempPicture(const TempPicture&) = delete;
    TempPicture& operator=(const TempPicture&) = delete;
    ~TempPicture();

    // Empty when no file could be made.
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

}  // namespace pixio::jp2
