#pragma once
// A context menu as the desktop shell builds it: separators and string items
// with command ids, each item optionally showing a small bitmap. Items are
// placed by position, or before the item holding a command id (appended when
// no item holds it), as the desktop's InsertMenu places them.
#include <cstdint>
#include <string>
#include <vector>

namespace platform::objects {

inline constexpr uint32_t MF_STRING = 0x0000;
inline constexpr uint32_t MF_BITMAP = 0x0004;
inline constexpr uint32_t MF_BYPOSITION = 0x0400;
inline constexpr uint32_t MF_SEPARATOR = 0x0800;

// A small palette bitmap: 16 colours 0x00RRGGBB, one palette index a pixel,
// rows top to bottom.
struct MenuBitmap {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> palette;
    std::vector<uint8_t> pixels;
};

struct MenuItem {
    bool separator = false;
    uint32_t id = 0;
    std::string text;
    const MenuBitmap* uncheckedBitmap = nullptr;
    const MenuBitmap* checkedBitmap = nullptr;
};

class MenuModel {
public:
    // MF_BYPOSITION in flags: position is an index (past the end appends);
    // otherwise it is a command id. MF_SEPARATOR makes a separator.
    bool InsertMenu(uint32_t position, uint32_t flags, uint32_t id, const std::string& text);
    // The item at position (flags with MF_BYPOSITION) or with that command id.
    bool SetMenuItemBitmaps(uint32_t position, uint32_t flags, const MenuBitmap* unchecked,
                            const MenuBitmap* checked);

    const std::vector<MenuItem>& Items() const { return items; }

private:
    size_t Place(uint32_t position, uint32_t flags) const;

    std::vector<MenuItem> items;
};

}  // namespace platform::objects
