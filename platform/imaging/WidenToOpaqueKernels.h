#pragma once
// The versions of the opaque widening kernel (WidenToOpaque.h).
#include <cstddef>
#include <cstdint>

namespace platform::imaging {

constexpr uint32_t kOpaqueAlpha = 0xFF000000u;

void WidenToOpaqueScalar(const uint8_t* in, uint8_t* out, size_t pixels);
void WidenToOpaqueSse2(const uint8_t* in, uint8_t* out, size_t pixels);
void WidenToOpaqueAvx2(const uint8_t* in, uint8_t* out, size_t pixels);

}  // namespace platform::imaging
