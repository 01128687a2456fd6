// The registry as one JSON document per root under RegistryFolder():
//   HKEY_LOCAL_MACHINE.json, HKEY_CURRENT_USER.json   {"Key\\Path": {"Name": {"type", "value"}}}
//   HKEY_*.lock                                        flock()ed by every writer
// A change reads, edits and replaces the whole document under the lock (temporary file, fsync,
// rename), so two processes never lose each other's writes and a kill never leaves half a file.
#include "platform/registry.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <json/json.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/folders.h"
#include "platform/text.h"

namespace fs = std::filesystem;

namespace platform {

// A key is only its root and resolved path. Nothing is held open, so every read and write loads
// the document again.
struct RegistryKey::Impl {
  RegistryRoot root;
  std::string path;  // UTF-8, parts joined by backslashes, view already applied
};

namespace {

// Type tags stored in each entry's "type" field; a read asks for one and treats any other as
// absent.
constexpr const char* kText = "text";
constexpr const char* kNumber = "number";
constexpr const char* kMultiText = "multi_text";

// Lower-cases ASCII only and is used for every name comparison. Key and value names therefore
// match case-insensitively, but bytes outside A-Z, including all UTF-8 multibyte text, must match
// exactly.
std::string Fold(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

std::string_view StoreName(RegistryRoot root) {
  return root == RegistryRoot::LocalMachine ? "HKEY_LOCAL_MACHINE" : "HKEY_CURRENT_USER";
}

// Parts of a key path; empty parts (doubled or outer backslashes) are dropped.
std::vector<std::string> SplitKeyPath(std::wstring_view path) {
  std::vector<std::string> parts;
  std::wstring part;
  for (wchar_t c : path) {
    if (c == L'\\') {
      if (!part.empty()) parts.push_back(WideToUtf8(part));
      part.clear();
    } else {
      part += c;
    }
  }
  if (!part.empty()) parts.push_back(WideToUtf8(part));
  return parts;
}

// In the 32-bit view of LocalMachine, Wow6432Node is inserted after a leading Software unless it
// is already the second part. So software\App becomes software\Wow6432Node\App, keeping the given
// case. Other roots and views are only rejoined.
std::string KeyPathFor(RegistryRoot root, std::wstring_view path, RegistryView view) {
  std::vector<std::string> parts = SplitKeyPath(path);
  if (root == RegistryRoot::LocalMachine && view == RegistryView::Bits32 && !parts.empty() &&
      Fold(parts[0]) == "software" && (parts.size() < 2 || Fold(parts[1]) != "wow6432node"))
    parts.insert(parts.begin() + 1, "Wow6432Node");
  std::string joined;
  for (const std::string& p : parts) joined += (joined.empty() ? "" : "\\") + p;
  return joined;
}

// Case-insensitive lookup by linear scan, where the first match in iteration order wins. Key paths
// are whole top-level member names, so software\app matches a stored Software\App.
Json::Value* Member(Json::Value& object, std::string_view name) {
  if (!object.isObject()) return nullptr;
  const std::string folded = Fold(name);
  for (auto it = object.begin(); it != object.end(); ++it)
    if (Fold(it.name()) == folded) return &*it;
  return nullptr;
}

// Nothing when the document exists but cannot be read or parsed; an empty document when it is absent.
std::optional<Json::Value> Load(RegistryRoot root) {
  const fs::path file = RegistryFolder() / (std::string(StoreName(root)) + ".json");
  std::error_code ec;
  // An error from exists, such as a folder that can't be searched, counts as unreadable, not
  // absent.
  if (!fs::exists(file, ec)) return ec ? std::nullopt : std::optional(Json::Value(Json::objectValue));
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  Json::CharReaderBuilder builder;
  Json::Value doc;
  std::string errors;
  // A document whose top level is not an object counts as unreadable, so Modify never overwrites
  // it.
  if (!Json::parseFromStream(builder, in, &doc, &errors) || !doc.isObject()) return std::nullopt;
  return doc;
}

// Loops over partial writes and retries EINTR; a zero-byte write counts as failure so the loop
// cannot spin.
bool WriteAll(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// Writes to a mkstemp file in the same folder, fsyncs it and renames it over name.json, so a
// reader sees the old or the new document whole. The temporary is removed on any failure. The
// folder is then fsynced so the rename itself is on disk; a failure there is ignored, since the
// new file is already in place.
bool Replace(const fs::path& dir, const std::string& name, const Json::Value& doc) {
  Json::StreamWriterBuilder builder;
  builder["indentation"] = "  ";
  const std::string bytes = Json::writeString(builder, doc) + "\n";
  std::string temp = (dir / (name + ".json.XXXXXX")).string();
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) return false;
  const bool written = WriteAll(fd, bytes) && ::fsync(fd) == 0;
  // close is checked as well, since a write error can be reported only there.
  if (::close(fd) != 0 || !written || ::rename(temp.c_str(), (dir / (name + ".json")).c_str()) != 0) {
    ::unlink(temp.c_str());
    return false;
  }
  const int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
  return true;
}

// Runs one change of a root's document under its lock; the document is written only when the
// change reports Ok.
RegistryResult Modify(RegistryRoot root, const std::function<RegistryResult(Json::Value&)>& change) {
  // The folder is made first so the lock file can be created; a folder that cannot be made is
  // reported as AccessDenied.
  const fs::path dir = RegistryFolder();
  const FolderResult folder = MakeUserFolder(dir);
  if (folder != FolderResult::Made && folder != FolderResult::Existing) return RegistryResult::AccessDenied;
  const std::string name(StoreName(root));
  // There is one lock file per root, apart from the document, because Replace swaps the document
  // by rename and a lock on it would stay on the old file. O_NOFOLLOW refuses a symlink in its
  // place.
  const int lock = ::open((dir / (name + ".lock")).c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (lock < 0) return errno == EACCES ? RegistryResult::AccessDenied : RegistryResult::Failed;
  while (::flock(lock, LOCK_EX) != 0 && errno == EINTR) {
  }
  RegistryResult result = RegistryResult::Failed;
  // An unreadable document is never passed to change, so a corrupt file is left as it is and the
  // result is Failed.
  if (std::optional<Json::Value> doc = Load(root)) {
    result = change(*doc);
    if (result == RegistryResult::Ok && !Replace(dir, name, *doc)) result = RegistryResult::Failed;
  }
  ::close(lock);  // releases the lock
  return result;
}

// Reads without the lock, since Replace only ever swaps in whole files. A value stored with
// another type reads as absent.
std::optional<Json::Value> ReadValue(const RegistryKey::Impl& key, std::wstring_view name, const char* type) {
  std::optional<Json::Value> doc = Load(key.root);
  if (!doc) return std::nullopt;
  Json::Value* values = Member(*doc, key.path);
  Json::Value* entry = values ? Member(*values, WideToUtf8(name)) : nullptr;
  if (!entry || !entry->isObject() || (*entry)["type"].asString() != type) return std::nullopt;
  return (*entry)["value"];
}

RegistryResult WriteValue(const RegistryKey::Impl& key, std::wstring_view name, const char* type,
                          const Json::Value& value) {
  return Modify(key.root, [&](Json::Value& doc) {
    Json::Value* values = Member(doc, key.path);
    if (!values) return RegistryResult::NotFound;  // the key was deleted since it was opened
    const std::string utf8 = WideToUtf8(name);
    Json::Value* entry = Member(*values, utf8);
    // A new name is stored with the case given now; an existing one keeps its first spelling and
    // gets a fresh type and value.
    if (!entry) entry = &(*values)[utf8];
    *entry = Json::Value(Json::objectValue);
    (*entry)["type"] = type;
    (*entry)["value"] = value;
    return RegistryResult::Ok;
  });
}

}  // namespace

RegistryKey::RegistryKey(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}
RegistryKey::RegistryKey(RegistryKey&&) noexcept = default;
RegistryKey& RegistryKey::operator=(RegistryKey&&) noexcept = default;
RegistryKey::~RegistryKey() = default;

// Existence is checked only here; later writes report NotFound if the key has since gone. A path
// that splits to nothing opens the root without reading the document.
std::optional<RegistryKey> RegistryKey::Open(RegistryRoot root, std::wstring_view path, RegistryView view) {
  auto impl = std::make_unique<Impl>(Impl{root, KeyPathFor(root, path, view)});
  if (impl->path.empty()) return RegistryKey(std::move(impl));  // the root itself
  std::optional<Json::Value> doc = Load(root);
  if (!doc || !Member(*doc, impl->path)) return std::nullopt;
  return RegistryKey(std::move(impl));
}

std::optional<RegistryKey> RegistryKey::Create(RegistryRoot root, std::wstring_view path, RegistryView view) {
  const std::string full = KeyPathFor(root, path, view);
  const RegistryResult made = Modify(root, [&](Json::Value& doc) {
    // Every parent exists as a key of its own, as on Windows; names keep the case first given.
    std::string prefix;
    std::size_t from = 0;
    // For example, Software\A\B adds Software, then Software\A, then Software\A\B, skipping any
    // already present. An empty path adds nothing and gives the root.
    while (from <= full.size() && !full.empty()) {
      const std::size_t end = std::min(full.find('\\', from), full.size());
      prefix = full.substr(0, end);
      if (!Member(doc, prefix)) doc[prefix] = Json::Value(Json::objectValue);
      from = end + 1;
    }
    return RegistryResult::Ok;
  });
  if (made != RegistryResult::Ok) return std::nullopt;
  return RegistryKey(std::make_unique<Impl>(Impl{root, full}));
}

std::optional<std::wstring> RegistryKey::ReadText(std::wstring_view name) const {
  std::optional<Json::Value> v = ReadValue(*m_impl, name, kText);
  if (!v || !v->isString()) return std::nullopt;
  return Utf8ToWide(v->asString());
}

std::optional<std::uint32_t> RegistryKey::ReadNumber(std::wstring_view name) const {
  std::optional<Json::Value> v = ReadValue(*m_impl, name, kNumber);
  // isUInt rejects negative values and values above 32 bits, so such a number reads as absent.
  if (!v || !v->isUInt()) return std::nullopt;
  return v->asUInt();
}

std::optional<std::vector<std::wstring>> RegistryKey::ReadMultiText(std::wstring_view name) const {
  std::optional<Json::Value> v = ReadValue(*m_impl, name, kMultiText);
  if (!v || !v->isArray()) return std::nullopt;
  std::vector<std::wstring> out;
  for (const Json::Value& item : *v) {
    // A single non-string item makes the whole value unreadable.
    if (!item.isString()) return std::nullopt;
    out.push_back(Utf8ToWide(item.asString()));
  }
  return out;
}

RegistryResult RegistryKey::WriteText(std::wstring_view name, std::wstring_view value) {
  return WriteValue(*m_impl, name, kText, Json::Value(WideToUtf8(value)));
}

RegistryResult RegistryKey::WriteNumber(std::wstring_view name, std::uint32_t value) {
  return WriteValue(*m_impl, name, kNumber, Json::Value(Json::UInt(value)));
}

RegistryResult RegistryKey::WriteMultiText(std::wstring_view name, const std::vector<std::wstring>& values) {
  Json::Value list(Json::arrayValue);
  for (const std::wstring& v : values) list.append(WideToUtf8(v));
  return WriteValue(*m_impl, name, kMultiText, list);
}

RegistryResult RegistryKey::DeleteValue(std::wstring_view name) {
  return Modify(m_impl->root, [&](Json::Value& doc) {
    Json::Value* values = Member(doc, m_impl->path);
    if (!values) return RegistryResult::NotFound;
    // Only the first member that matches case-insensitively is removed; NotFound leaves the
    // document unwritten.
    const std::string folded = Fold(WideToUtf8(name));
    for (const std::string& member : values->getMemberNames())
      if (Fold(member) == folded) {
        values->removeMember(member);
        return RegistryResult::Ok;
      }
    return RegistryResult::NotFound;
  });
}

}  // namespace platform
