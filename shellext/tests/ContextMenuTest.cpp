// The extension's object as the file manager sees it: the selection it
// accepts, the menu it builds, its help texts and the commands it refuses.
#include "MenuFixture.h"

#include "CseqmenuModule.h"
#include "Resources.h"

#include <fstream>

using namespace seqmenutest;
using namespace platform::objects;

namespace {

using ContextMenu = MenuFixture;

// A data object without the file list.
class EmptyDataObject final : public IDataObject {
public:
    // Every interface request is refused and both counts are fixed at 1, because the test keeps
    // the object on its stack and nothing may free it.
    HRESULT QueryInterface(const IID&, void**) override { return E_NOINTERFACE; }
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    // GetData fails for any format, so the object offers no file list and Initialize is expected
    // to answer E_FAIL.
    HRESULT GetData(const FORMATETC&, STGMEDIUM&) override { return E_FAIL; }
};

// Fills size + 1 bytes with the marker '\x7f' but passes only size to GetCommandString, so the
// extra last byte must keep the marker or the call wrote too far. A first byte that still holds
// the marker means nothing was written, which is reported as "(untouched)". With size 7 the buffer
// has 8 bytes and index 7 is the guard.
std::string NarrowText(IContextMenu* menu, uintptr_t command, uint32_t kind, uint32_t size = 260)
{
    std::vector<char> buffer(size + 1, '\x7f');
    EXPECT_EQ(menu->GetCommandString(command, kind, nullptr, buffer.data(), size), S_OK);
    EXPECT_EQ(buffer[size], '\x7f') << "written past the buffer";
    return buffer[0] == '\x7f' ? "(untouched)" : std::string(buffer.data());
}

// The buffer starts zeroed and holds 100 char16_t, the same count that is passed, so the
// reinterpret_cast only changes the pointer type the call sees.
std::u16string WideText(IContextMenu* menu, uintptr_t command, uint32_t kind)
{
    char16_t buffer[100] = {};
    EXPECT_EQ(menu->GetCommandString(command, kind, nullptr, reinterpret_cast<char*>(buffer), 100), S_OK);
    return buffer;
}

}  // namespace

TEST_F(ContextMenu, MenuHoldsTheItemBetweenTwoSeparators)
{
    MakeFiles({"a_1.tga"});
    // The result counts every inserted entry, separators included; the item's id 1 is the first
    // command number that RightClick passes.
    EXPECT_EQ(RightClick({Frame("a_1.tga")}), 3);
    ASSERT_EQ(model.Items().size(), 3u);
    EXPECT_TRUE(model.Items()[0].separator);
    EXPECT_FALSE(model.Items()[1].separator);
    EXPECT_EQ(model.Items()[1].text, "Create Movie from Sequence");
    EXPECT_EQ(model.Items()[1].id, 1u);
    EXPECT_EQ(model.Items()[1].checkedBitmap, &seqmenu::MenuBitmapResource());
    EXPECT_EQ(model.Items()[1].uncheckedBitmap, &seqmenu::MenuBitmapResource());
    EXPECT_TRUE(model.Items()[2].separator);
    // 13 × 13 gives the 169 pixel entries, next to a palette of 16 entries.
    const MenuBitmap& bitmap = seqmenu::MenuBitmapResource();
    EXPECT_EQ(bitmap.width, 13);
    EXPECT_EQ(bitmap.height, 13);
    EXPECT_EQ(bitmap.palette.size(), 16u);
    EXPECT_EQ(bitmap.pixels.size(), 169u);

    fs::create_directories(frames / "folder");
    // A folder alone still gets both separators but no item, so the result is 2.
    EXPECT_EQ(RightClick({Frame("folder")}), 2);
    ASSERT_EQ(model.Items().size(), 2u);
    EXPECT_TRUE(model.Items()[0].separator && model.Items()[1].separator);
}

TEST_F(ContextMenu, SelectionIsTakenFromTheDataObject)
{
    MakeFiles({"a_1.tga", "b_1.tga"});
    const std::string tooLong = frames.string() + "/" + std::string(5000, 'x');
    // The middle path is over 5000 bytes long; it is dropped entirely while both real frames keep
    // their order.
    EXPECT_EQ(RightClick({Frame("a_1.tga"), tooLong, Frame("b_1.tga")}), 3);
    IShellExtInit* init = nullptr;
    ASSERT_EQ(menu->QueryInterface(IID_IShellExtInit, reinterpret_cast<void**>(&init)), S_OK);
    const auto* ext = static_cast<const seqmenu::shellext*>(init);
    EXPECT_EQ(ext->SelectedPaths(), (std::vector<std::string>{Frame("a_1.tga"), Frame("b_1.tga")}))
        << "a name too long to read is skipped, not cut short";
    EXPECT_EQ(ext->SelectionKind(), 2);

    // A null data object is accepted and empties the earlier selection, so the object keeps
    // nothing from the last Initialize.
    EXPECT_EQ(init->Initialize(nullptr, nullptr, nullptr), S_OK);
    EXPECT_TRUE(ext->SelectedPaths().empty());
    EmptyDataObject empty;
    EXPECT_EQ(init->Initialize(nullptr, &empty, nullptr), E_FAIL);
    init->Release();
}

TEST_F(ContextMenu, HelpTextsFollowTheSelection)
{
    MakeFiles({"a_1.tga", "b_1.tga"});
    RightClick({Frame("a_1.tga")});
    const std::string one = "Create Movie from Sequence Starting from This Frame";
    // One selected frame gives the long text, the same for the verb and help kinds in both narrow
    // and wide forms.
    EXPECT_EQ(NarrowText(menu, 0, GCS_VERBA), one);
    EXPECT_EQ(NarrowText(menu, 0, GCS_HELPTEXTA), one);
    EXPECT_EQ(WideText(menu, 0, GCS_HELPTEXTW), u"Create Movie from Sequence Starting from This Frame");
    EXPECT_EQ(WideText(menu, 0, GCS_VERBW), u"Create Movie from Sequence Starting from This Frame");
    // Room for 7 bytes leaves "Create" plus its terminator, and NarrowText's guard byte checks
    // that nothing spills past it.
    EXPECT_EQ(NarrowText(menu, 0, GCS_HELPTEXTA, 7), "Create");
    // Command offset 1 is past the single item, and the expected answer is S_OK with an empty
    // string.
    EXPECT_EQ(NarrowText(menu, 1, GCS_HELPTEXTA), "");
    // GCS_VALIDATEA is expected to succeed without writing into the buffer.
    EXPECT_EQ(NarrowText(menu, 0, GCS_VALIDATEA), "(untouched)");

    RightClick({Frame("a_1.tga"), Frame("b_1.tga")});
    // With two files selected, the text shortens to the menu item's own wording.
    EXPECT_EQ(NarrowText(menu, 0, GCS_HELPTEXTA), "Create Movie from Sequence");
}

TEST_F(ContextMenu, VerbStringsAreRefused)
{
    InstallStandIn();
    MakeFiles({"a_1.tga"});
    RightClick({Frame("a_1.tga")});
    // A text verb instead of a command number is refused, and neither a launch nor a script
    // follows.
    EXPECT_EQ(Invoke("open"), E_INVALIDARG);
    EXPECT_TRUE(NothingLaunched());
    EXPECT_TRUE(Scripts().empty());
}

TEST_F(ContextMenu, ObjectAnswersForItsInterfacesOnly)
{
    IClassFactory* factory = nullptr;
    seqmenu::CseqmenuModule& module = seqmenu::CseqmenuModule::Instance();
    ASSERT_EQ(module.GetClassObject(seqmenu::CLSID_shellext, IID_IClassFactory, reinterpret_cast<void**>(&factory)),
              S_OK);
    void* object = &module;
    // object starts non-null, so the check proves that a refused interface request clears the out
    // pointer.
    EXPECT_EQ(factory->CreateInstance(nullptr, IID_IClassFactory, &object), E_NOINTERFACE);
    EXPECT_EQ(object, nullptr);
    // Passing any outer object asks for aggregation, which the factory refuses.
    EXPECT_EQ(factory->CreateInstance(reinterpret_cast<IUnknown*>(factory), IID_IUnknown, &object),
              CLASS_E_NOAGGREGATION);
    IUnknown* unknown = nullptr;
    ASSERT_EQ(factory->CreateInstance(nullptr, IID_IUnknown, reinterpret_cast<void**>(&unknown)), S_OK);
    IContextMenu* contextMenu = nullptr;
    ASSERT_EQ(unknown->QueryInterface(IID_IContextMenu, reinterpret_cast<void**>(&contextMenu)), S_OK);
    IUnknown* again = nullptr;
    ASSERT_EQ(contextMenu->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&again)), S_OK);
    EXPECT_EQ(again, unknown) << "one identity";
    // The counts trace one object: CreateInstance gives 1, each QueryInterface adds one to reach
    // 3, and the three releases return 2, 1 and 0.
    EXPECT_EQ(again->Release(), 2u);
    EXPECT_EQ(contextMenu->Release(), 1u);
    EXPECT_EQ(unknown->Release(), 0u);
    // An unknown class id, here IID_IUnknown, gets no factory.
    EXPECT_EQ(module.GetClassObject(IID_IUnknown, IID_IClassFactory, &object), CLASS_E_CLASSNOTAVAILABLE);
    factory->Release();
}
