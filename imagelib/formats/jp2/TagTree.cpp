/*
 * Stores a tag tree as one flat vector of nodes: the leaves first in row order, then each coarser
 * level after the one below it. Every node holds its parent's index, the lowest value known so far
 * and its value once found. Decode walks from the root down to a leaf, carrying the known lower
 * bound downward, so a child never rereads the bits its ancestors already settled.
 */
#include "TagTree.h"

#include "PacketBitReader.h"

namespace pixio::jp2 {

void TagTree::Reset(unsigned width, unsigned height)
{
    nodes_.clear();
    // Level by level from the leaves; each level's parents follow it.
    unsigned levelStart = 0;
    unsigned w = width;
    unsigned h = height;
    for (;;) {
        // A 5 x 3 grid gives 15 leaves, then 3 x 2 = 6 nodes, then 2 x 1 = 2, then the single root
        // whose parent stays kRoot: 24 nodes in all. An empty grid adds no nodes.
        const unsigned count = w * h;
        for (unsigned i = 0; i < count; ++i)
            nodes_.push_back({kRoot, 0, kUnknown});
        if (count <= 1)
            break;
        const unsigned parentWidth = (w + 1) / 2;
        const unsigned parentStart = levelStart + count;
        for (unsigned y = 0; y < h; ++y)
            for (unsigned x = 0; x < w; ++x)
                nodes_[levelStart + y * w + x].parent = parentStart + (y / 2) * parentWidth + x / 2;
        levelStart = parentStart;
        w = parentWidth;
        h = (h + 1) / 2;
    }
}

bool TagTree::Decode(PacketBitReader& bits, unsigned leaf, unsigned threshold)
{
    // The path from the root down to the leaf (at most 32 levels).
    unsigned path[40];
    unsigned depth = 0;
    for (unsigned node = leaf; node != kRoot; node = nodes_[node].parent)
        path[depth++] = node;
    unsigned low = 0;
    while (depth > 0) {
        Node& node = nodes_[path[--depth]];
        // A node's bound is raised to its parent's, since a parent is the minimum of its children.
        if (low > node.low)
            node.low = low;
        else
            low = node.low;
        // Each 0 bit raises the bound by one, and a 1 bit fixes the value at the bound. Reading
        // stops at the threshold, so a later call with a higher threshold resumes from node.low.
        while (low < threshold && low < node.value) {
            if (bits.Bit())
                node.value = low;
            else
                ++low;
        }
        node.low = low;
    }
    return nodes_[leaf].value < threshold;
}

}  // namespace pixio::jp2
