#pragma once
// A tag tree of packet headers: values on a grid of leaves, each parent the
// minimum of up to four children, revealed bit by bit against rising
// thresholds. The state persists between the packets of a precinct.
#include <cstdint>
#include <vector>

namespace pixio::jp2 {

class PacketBitReader;

class TagTree {
public:
    void Reset(unsigned width, unsigned height);
    // Whether the leaf's value is below threshold, reading the bits that
    // decide it.
    bool Decode(PacketBitReader& bits, unsigned leaf, unsigned threshold);

private:
    static constexpr unsigned kUnknown = UINT32_MAX;
    struct Node {
        unsigned parent;
        unsigned low;
        unsigned value;
    };
    static constexpr unsigned kRoot = UINT32_MAX;

    std::vector<Node> nodes_;
};

}  // namespace pixio::jp2
