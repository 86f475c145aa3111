#pragma once
// One sample buffer handed out by the writer, filled by the caller and given
// back with WriteSample.
#include <cstdint>
#include <memory>

#include "MediaWriterTypes.h"

namespace platform::mediawriter {

class Sample {
public:
    // Null when the memory cannot be had. The bytes are not initialised.
    static std::unique_ptr<Sample> Create(uint32_t length);

    HResult GetBufferAndLength(uint8_t*& buffer, uint32_t& length);
    const uint8_t* Data() const { return bytes.get(); }
    uint32_t Length() const { return length; }

private:
    Sample(std::unique_ptr<uint8_t[]> bytes, uint32_t length) : bytes(std::move(bytes)), length(length) {}
    std::unique_ptr<uint8_t[]> bytes;
    uint32_t length;
};

}  // namespace platform::mediawriter
