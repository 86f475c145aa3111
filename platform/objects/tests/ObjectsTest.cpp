// The object layer: reference counts and the module lock, the class
// factory, the drop list query and the menu model's placement rules.
#include "ClassFactory.h"
#include "DropDataObject.h"
#include "MenuModel.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using namespace platform::objects;

namespace {

// An identifier that Sample answers besides IID_IUnknown; its registry form is checked below.
constexpr IID IID_ISample = {0x12345678, 0x1234, 0x1234, {1, 2, 3, 4, 5, 6, 7, 8}};

// Answers both identifiers with the same pointer and adds a reference; any other identifier is
// refused with a null result.
class Sample : public IUnknown {
public:
    HRESULT QueryInterface(const IID& iid, void** object) override
    {
        *object = nullptr;
        if (!(iid == IID_IUnknown) && !(iid == IID_ISample))
            return E_NOINTERFACE;
        *object = static_cast<IUnknown*>(this);
        AddRef();
        return S_OK;
    }
};

}  // namespace

TEST(Objects, ObjectsHoldTheModuleLockWhileTheyLive)
{
    ModuleLock module;
    ClassFactory<Sample> factory(module);
    IUnknown* first = nullptr;
    IUnknown* second = nullptr;
    // Each created object starts with one reference and takes one module lock, so two objects give
    // a count of 2.
    ASSERT_EQ(factory.CreateInstance(nullptr, IID_ISample, reinterpret_cast<void**>(&first)), S_OK);
    ASSERT_EQ(factory.CreateInstance(nullptr, IID_IUnknown, reinterpret_cast<void**>(&second)), S_OK);
    EXPECT_EQ(module.GetLockCount(), 2);
    EXPECT_EQ(first->AddRef(), 2u);
    EXPECT_EQ(first->Release(), 1u);
    // Dropping the last reference destroys the first object, which gives back its module lock.
    EXPECT_EQ(first->Release(), 0u);
    EXPECT_EQ(module.GetLockCount(), 1);
    second->Release();
    EXPECT_EQ(module.GetLockCount(), 0);

    // LockServer(true) takes a lock of its own, and LockServer(false) gives it back.
    EXPECT_EQ(factory.LockServer(true), S_OK);
    EXPECT_EQ(module.GetLockCount(), 1);
    EXPECT_EQ(factory.LockServer(false), S_OK);

    // The pointer is set to something non-null so the test proves a refusal clears it.
    void* object = &module;
    EXPECT_EQ(factory.CreateInstance(nullptr, IID_IClassFactory, &object), E_NOINTERFACE);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(module.GetLockCount(), 0) << "a refused object is destroyed";
}

TEST(Objects, LockCountIsExactUnderConcurrentUse)
{
    ModuleLock module;
    ClassFactory<Sample> factory(module);
    std::vector<std::thread> threads;
    // Four threads each run 10000 balanced lock, unlock, AddRef and Release steps. A lost update
    // in any counter would leave a nonzero count.
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 10000; ++i) {
                factory.LockServer(true);
                factory.AddRef();
                factory.Release();
                factory.LockServer(false);
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(module.GetLockCount(), 0);
}

TEST(Objects, GuidsInRegistryForm)
{
    EXPECT_EQ(GuidToString(IID_IUnknown), "{00000000-0000-0000-C000-000000000046}");
    // The first two bytes of data4 form the fourth group and the other six the last group.
    EXPECT_EQ(GuidToString(IID_ISample), "{12345678-1234-1234-0102-030405060708}");
    EXPECT_TRUE(SUCCEEDED(S_FALSE));
    EXPECT_TRUE(FAILED(E_ACCESSDENIED));
    // The negative int32 keeps the same bit pattern as the unsigned code.
    EXPECT_EQ(static_cast<uint32_t>(E_ACCESSDENIED), 0x80070005u);
}

TEST(Objects, DropListGivesCountLengthAndNames)
{
    // Created with one reference, which the final Release drops to zero.
    auto* data = new DropDataObject({"/a/one.tga", "/b/two.tga"});
    STGMEDIUM medium;
    // Format 1 is not CF_HDROP, so GetData refuses it.
    EXPECT_EQ(data->GetData(FORMATETC{1, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL}, medium), E_FAIL);
    ASSERT_EQ(data->GetData(FORMATETC{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL}, medium), S_OK);
    EXPECT_EQ(DragQueryFile(medium.hGlobal, DropList::kCount, nullptr, 0), 2u);
    // Index 1 is "/b/two.tga", which is 10 characters long.
    EXPECT_EQ(DragQueryFile(medium.hGlobal, 1, nullptr, 0), 10u);
    char buffer[6];
    EXPECT_EQ(DragQueryFile(medium.hGlobal, 0, buffer, sizeof buffer), 5u);
    EXPECT_STREQ(buffer, "/a/on");
    // Index 2 is past the two names, so the result is 0.
    EXPECT_EQ(DragQueryFile(medium.hGlobal, 2, buffer, sizeof buffer), 0u);
    ReleaseStgMedium(medium);
    EXPECT_EQ(medium.hGlobal, nullptr);
    EXPECT_EQ(data->Release(), 0u);
}

TEST(Objects, MenuItemsArePlacedByPositionOrBeforeACommand)
{
    MenuModel menu;
    // The result after each step is -, then "- seven", then "five - seven", then "five - six
    // seven", then a separator clamped from position 99 to the end.
    menu.InsertMenu(0, MF_SEPARATOR, 0, "");               // no item 0: appended
    menu.InsertMenu(1, MF_BYPOSITION | MF_STRING, 7, "seven");
    menu.InsertMenu(0, MF_BYPOSITION | MF_STRING, 5, "five");
    menu.InsertMenu(7, MF_STRING, 6, "six");               // before command 7
    menu.InsertMenu(99, MF_BYPOSITION | MF_SEPARATOR, 0, "");
    std::vector<std::string> texts;
    for (const MenuItem& item : menu.Items())
        texts.push_back(item.separator ? "-" : item.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"five", "-", "six", "seven", "-"}));
    MenuBitmap bitmap;
    // Position 3 is "seven".
    EXPECT_TRUE(menu.SetMenuItemBitmaps(3, MF_BYPOSITION, &bitmap, nullptr));
    EXPECT_EQ(menu.Items()[3].uncheckedBitmap, &bitmap);
    // Command 6 is "six", at index 2.
    EXPECT_TRUE(menu.SetMenuItemBitmaps(6, MF_STRING, nullptr, &bitmap));
    EXPECT_EQ(menu.Items()[2].checkedBitmap, &bitmap);
    // No item holds command 42.
    EXPECT_FALSE(menu.SetMenuItemBitmaps(42, MF_STRING, &bitmap, &bitmap));
}
