/*
 * Answers the shell's drop query over a DropList: the count, one name's length, or a copy of the
 * name truncated to the caller's buffer and ended with a NUL.
 */
#include "DropList.h"

#include <algorithm>
#include <cstring>

namespace platform::objects {

uint32_t DragQueryFile(const DropList* drop, uint32_t index, char* buffer, uint32_t size)
{
    if (!drop)
        return 0;
    const std::vector<std::string>& paths = drop->Paths();
    if (index == DropList::kCount)
        return static_cast<uint32_t>(paths.size());
    if (index >= paths.size())
        return 0;
    const std::string& path = paths[index];
    if (!buffer)
        return static_cast<uint32_t>(path.size());
    if (size == 0)
        return 0;
    // One byte is kept for the NUL: a 10-character name copied into a 6-byte buffer copies 5
    // characters, giving "/a/on".
    const size_t copied = std::min<size_t>(path.size(), size - 1);
    std::memcpy(buffer, path.data(), copied);
    buffer[copied] = '\0';
    return static_cast<uint32_t>(copied);
}

}  // namespace platform::objects
