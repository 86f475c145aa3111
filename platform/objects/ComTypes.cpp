/*
 * Compares GUIDs field by field and formats them in braced upper-case hex form, with data4 split
 * after its second byte: 38 characters, which fit the 40-byte buffer.
 */
#include "ComTypes.h"

#include <cstdio>
#include <cstring>

namespace platform::objects {

bool operator==(const GUID& a, const GUID& b)
{
    return a.data1 == b.data1 && a.data2 == b.data2 && a.data3 == b.data3
        && std::memcmp(a.data4, b.data4, sizeof a.data4) == 0;
}

std::string GuidToString(const GUID& guid)
{
    char text[40];
    std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", guid.data1, guid.data2,
                  guid.data3, guid.data4[0], guid.data4[1], guid.data4[2], guid.data4[3], guid.data4[4],
                  guid.data4[5], guid.data4[6], guid.data4[7]);
    return text;
}

}  // namespace platform::objects
