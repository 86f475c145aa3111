/*
 * Implements the key handle on top of HiveFile and HiveDocument. Each open or query loads the
 * whole hive afresh. Each change runs as a HiveFile::Update callback that edits the document and
 * sets changed when the file must be written back. A key keeps only its hive, access and full path
 * (root name first), so a key that another process deleted shows up as NotFound on the next write.
 * Fault points are taken before opening, before reading and after the write checks, so an injected
 * failure returns before any file is touched.
 */
#include "RegistryKey.h"

#include "FaultInjection.h"
#include "HiveFile.h"
#include "HivePaths.h"

#include <cstring>
#include <utility>

namespace platform::registry {
namespace {

// Line breaks and NUL cannot stand in a key line or a quoted name.
bool FitsOnOneLine(std::string_view text)
{
    // The explicit length 3 keeps the NUL in the set; a plain "\r\n\0" literal would end at the
    // NUL and search only for CR and LF.
    return text.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

bool ValidRelativePath(std::string_view path)
{
    if (path.empty())
        return true;
    return path.front() != '\\' && path.back() != '\\' && path.find("\\\\") == std::string_view::npos
        && FitsOnOneLine(path);
}

// The root name always comes first. For an empty relative path the result is the root name alone,
// with no trailing backslash; relative S gives the root name, a backslash and S.
std::string FullPath(Hive hive, std::string_view relative)
{
    std::string full(HiveRootName(hive));
    if (!relative.empty())
        full.append("\\").append(relative);
    return full;
}

}  // namespace

// std::exchange leaves the source closed, so its destructor's Close only clears a path that has
// already been moved from.
RegistryKey::RegistryKey(RegistryKey&& other) noexcept
    : open(std::exchange(other.open, false)), hive(other.hive), access(other.access), path(std::move(other.path))
{
}

RegistryKey& RegistryKey::operator=(RegistryKey&& other) noexcept
{
    open = std::exchange(other.open, false);
    hive = other.hive;
    access = other.access;
    path = std::move(other.path);
    return *this;
}

Status RegistryKey::Create(Hive hive, std::string_view path)
{
    return OpenKey(hive, path, Access::All, true);
}

Status RegistryKey::Open(Hive hive, std::string_view path, Access access)
{
    return OpenKey(hive, path, access, false);
}

Status RegistryKey::OpenKey(Hive keyHive, std::string_view relative, Access keyAccess, bool create)
{
    // Closing first means a failed open leaves this key closed rather than still naming its
    // previous path.
    Close();
    if (const Status fault = TakeFault(FaultPoint::Open); fault != Status::Success)
        return fault;
    if (!ValidRelativePath(relative))
        return Status::InvalidArgument;
    const std::string full = FullPath(keyHive, relative);
    Status status;
    // A read-only open loads the hive and checks that the key exists, without taking the lock or
    // rewriting the file.
    if (keyAccess == Access::Read) {
        HiveDocument document;
        status = HiveFile(keyHive).Load(document);
        if (status == Status::Success && !document.KeyExists(full))
            status = Status::NotFound;
    } else {
        // Opening for writing takes the hive's lock, which fails for a user
        // who cannot write the hive, whether or not the key exists.
        status = HiveFile(keyHive).Update([&](HiveDocument& document, bool& changed) {
            // An existing key returns Success without setting changed, so Open or Create of a key
            // that is already there leaves the file as it was.
            if (document.KeyExists(full))
                return Status::Success;
            if (!create)
                return Status::NotFound;
            // The new key is kept only because changed is set, which tells Update to write the
            // hive back.
            document.CreateKey(full);
            changed = true;
            return Status::Success;
        });
    }
    if (status != Status::Success)
        return status;
    // State is stored only after success, so every failure path above leaves the key closed by the
    // earlier Close.
    open = true;
    hive = keyHive;
    access = keyAccess;
    path = full;
    return Status::Success;
}

Status RegistryKey::QueryValueSize(std::string_view name, size_t& size) const
{
    return QueryValue(name, nullptr, size);
}

Status RegistryKey::QueryValue(std::string_view name, void* buffer, size_t& size) const
{
    if (!open)
        return Status::InvalidArgument;
    HiveDocument document;
    if (const Status status = ReadDocument(document); status != Status::Success)
        return status;
    const HiveKey* key = document.FindKey(path);
    const HiveValue* value = key ? HiveDocument::FindValue(*key, name) : nullptr;
    if (!value)
        return Status::NotFound;
    const std::string data = document.ValueData(*value);
    // size is in-out: the caller's capacity comes in, and the value's length goes out whenever the
    // value is found. A 5-byte value with capacity 3 sets size to 5 and returns MoreData without
    // copying; with a null buffer it returns Success and size 5.
    const size_t capacity = size;
    size = data.size();
    if (!buffer)
        return Status::Success;
    if (capacity < data.size())
        return Status::MoreData;
    std::memcpy(buffer, data.data(), data.size());
    return Status::Success;
}

Status RegistryKey::ReadDocument(HiveDocument& document) const
{
    if (const Status fault = TakeFault(FaultPoint::Read); fault != Status::Success)
        return fault;
    return HiveFile(hive).Load(document);
}

Status RegistryKey::WriteCheck() const
{
    if (!open)
        return Status::InvalidArgument;
    // Closed and read-only keys are refused before the write fault point is taken.
    if (access != Access::All)
        return Status::AccessDenied;
    return TakeFault(FaultPoint::Write);
}

Status RegistryKey::SetString(std::string_view name, std::string_view text)
{
    return SetValue(name, [&](const HiveDocument& document) { return document.MakeString(name, text); });
}

Status RegistryKey::SetMultiString(std::string_view name, const std::vector<std::string>& texts)
{
    return SetValue(name, [&](const HiveDocument& document) { return document.MakeMultiString(name, texts); });
}

Status RegistryKey::SetValue(std::string_view name,
                             const std::function<std::optional<HiveValue>(const HiveDocument&)>& make)
{
    if (const Status status = WriteCheck(); status != Status::Success)
        return status;
    // A value name goes on one line of the file, so CR, LF or NUL is refused before the hive lock
    // is taken.
    if (!FitsOnOneLine(name))
        return Status::InvalidArgument;
    return HiveFile(hive).Update([&](HiveDocument& document, bool& changed) {
        if (!document.KeyExists(path))
            return Status::NotFound;  // deleted since it was opened
        // make runs inside the lock against the document as it now stands. Getting nothing back
        // means the text cannot be stored, and the file is left unchanged.
        std::optional<HiveValue> value = make(document);
        if (!value)
            return Status::InvalidArgument;
        HiveKey* key = document.FindKey(path);
        // If FindKey has no entry of its own for the path, AddKey makes one before the value is
        // set.
        HiveDocument::SetValue(key ? *key : document.AddKey(path), std::move(*value));
        changed = true;
        return Status::Success;
    });
}

Status RegistryKey::DeleteValue(std::string_view name)
{
    if (const Status status = WriteCheck(); status != Status::Success)
        return status;
    return HiveFile(hive).Update([&](HiveDocument& document, bool& changed) {
        HiveKey* key = document.FindKey(path);
        // Deleting a missing value, or one from a key removed since this key was opened, reports
        // NotFound and writes nothing.
        if (!key || !HiveDocument::RemoveValue(*key, name))
            return Status::NotFound;
        changed = true;
        return Status::Success;
    });
}

std::string RegistryKey::SubKeyPath(std::string_view subkey) const
{
    // path already starts with the root name, so an empty subkey gives path itself and any other
    // subkey is appended after a backslash.
    return subkey.empty() ? path : path + "\\" + std::string(subkey);
}

Status RegistryKey::DeleteSubKey(std::string_view subkey)
{
    return DeleteKey(subkey, false);
}

Status RegistryKey::DeleteTree(std::string_view subkey)
{
    return DeleteKey(subkey, true);
}

Status RegistryKey::DeleteKey(std::string_view subkey, bool tree)
{
    if (const Status status = WriteCheck(); status != Status::Success)
        return status;
    // An empty subkey would name this key itself, so it is refused here, unlike in HasSubKeys.
    if (subkey.empty() || !ValidRelativePath(subkey))
        return Status::InvalidArgument;
    const std::string full = SubKeyPath(subkey);
    return HiveFile(hive).Update([&](HiveDocument& document, bool& changed) {
        if (!document.KeyExists(full))
            return Status::NotFound;
        if (tree) {
            document.RemoveTree(full);
        } else {
            // Without tree, a key that still has children is refused with AccessDenied and nothing
            // is written.
            if (document.HasSubKeys(full))
                return Status::AccessDenied;
            document.RemoveKey(full);
        }
        changed = true;
        return Status::Success;
    });
}

Status RegistryKey::HasSubKeys(std::string_view subkey, bool& has) const
{
    if (!open)
        return Status::InvalidArgument;
    if (!ValidRelativePath(subkey))
        return Status::InvalidArgument;
    HiveDocument document;
    if (const Status status = ReadDocument(document); status != Status::Success)
        return status;
    const std::string full = SubKeyPath(subkey);
    if (!document.KeyExists(full))
        return Status::NotFound;
    has = document.HasSubKeys(full);
    return Status::Success;
}

void RegistryKey::Close()
{
    // Closing touches no file. After it, queries, writes and HasSubKeys all return InvalidArgument
    // until Create or Open succeeds.
    open = false;
    path.clear();
}

}  // namespace platform::registry
