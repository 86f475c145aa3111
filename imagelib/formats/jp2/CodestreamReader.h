#pragma once
// The markers of a codestream: SOC and SIZ, the main header, the one
// tile-part's header, its data after SOD, and EOC. COD, COC, QCD, QCC and
// COM are parsed; the segments that change nothing the decoder makes are
// skipped; the rest fail (MarkerException, or JP2UnsuppDecodeException for
// what lies outside the subset: more tiles or tile-parts, packed packet
// headers, progression changes and regions of interest).
#include <cstddef>
#include <cstdint>

#include "CodestreamParams.h"

namespace pixio::jp2 {

class CodestreamReader {
public:
    static CodestreamParams Read(const uint8_t* data, size_t length);

    // The subset the decoder handles, checked before decoding
    // (JP2UnsuppDecodeException with the failed check's code).
    static void CheckSubset(const CodestreamParams& params);
};

}  // namespace pixio::jp2
