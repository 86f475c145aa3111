#include "Sample.h"

#include <new>

#include "Faults.h"

namespace platform::mediawriter {
namespace {

// The colour converter reads rows in vector-sized steps and may reach a few
// bytes past the end of the last row in memory; the slack keeps such reads
// inside the allocation.
constexpr size_t kReadSlack = 64;

}  // namespace

std::unique_ptr<Sample> Sample::Create(uint32_t length)
{
    std::unique_ptr<uint8_t[]> bytes(new (std::nothrow) uint8_t[size_t{length} + kReadSlack]);
    if (!bytes)
        return nullptr;
    return std::unique_ptr<Sample>(new (std::nothrow) Sample(std::move(bytes), length));
}

HResult Sample::GetBufferAndLength(uint8_t*& buffer, uint32_t& length)
{
    if (FaultInjected(Operation::GetBufferAndLength))
        return E_FAIL;
    buffer = bytes.get();
    length = this->length;
    return S_OK;
}

}  // namespace platform::mediawriter
