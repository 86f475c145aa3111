/*
 * Keeps menu items in a vector; Place turns a position or a command id into the index that both
 * InsertMenu and SetMenuItemBitmaps use. Insertion always succeeds, while setting bitmaps fails
 * when nothing matches.
 */
#include "MenuModel.h"

#include <algorithm>
#include <cstddef>

namespace platform::objects {

size_t MenuModel::Place(uint32_t position, uint32_t flags) const
{
    if (flags & MF_BYPOSITION)
        return std::min<size_t>(position, items.size());
    // Separators are skipped, so a command id of 0 never matches one. With no match the result is
    // items.size(), which makes an insert append.
    auto found = std::find_if(items.begin(), items.end(),
                              [&](const MenuItem& item) { return !item.separator && item.id == position; });
    return static_cast<size_t>(found - items.begin());
}

bool MenuModel::InsertMenu(uint32_t position, uint32_t flags, uint32_t id, const std::string& text)
{
    MenuItem item;
    item.separator = (flags & MF_SEPARATOR) != 0;
    if (!item.separator) {
        item.id = id;
        item.text = text;
    }
    items.insert(items.begin() + static_cast<std::ptrdiff_t>(Place(position, flags)), std::move(item));
    return true;
}

bool MenuModel::SetMenuItemBitmaps(uint32_t position, uint32_t flags, const MenuBitmap* unchecked,
                                   const MenuBitmap* checked)
{
    const size_t at = Place(position, flags);
    // An index past the end means no such item. The bitmaps are stored as pointers, so they must
    // outlive the menu.
    if (at >= items.size())
        return false;
    items[at].uncheckedBitmap = unchecked;
    items[at].checkedBitmap = checked;
    return true;
}

}  // namespace platform::objects
