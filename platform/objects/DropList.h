#pragma once
// The list of dropped or selected files that a data object hands over under
// the CF_HDROP format, with the query of the desktop shell: the count, a
// name's length, or a name copied into a caller's buffer.
#include <cstdint>
#include <string>
#include <vector>

namespace platform::objects {

class DropList {
public:
    static constexpr uint32_t kCount = 0xFFFFFFFF;

    explicit DropList(std::vector<std::string> paths) : paths(std::move(paths)) {}

    const std::vector<std::string>& Paths() const { return paths; }

private:
    std::vector<std::string> paths;
};

// With index kCount: the number of names. With a null buffer: the length of
// name index, without its NUL. Otherwise copies as much of the name as fits
// with its NUL into buffer (size bytes) and returns the characters copied.
// 0 for an index past the end.
uint32_t DragQueryFile(const DropList* drop, uint32_t index, char* buffer, uint32_t size);

}  // namespace platform::objects
