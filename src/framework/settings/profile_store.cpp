/*
 * Reads and edits work on section dictionaries held in memory, and Flush hands them to the
 * preferences file in one go. The getters and writers reach a section through OpenSection, which
 * looks it up with Find or adds it with Insert. The typed getters then test the kind of value
 * found, and one they do not accept counts as missing. A result of 1 from a writer means that the
 * cache was reached, not the file. Paths are escaped first and then stored as ordinary text.
 */
#include "framework/settings/profile_store.h"

#include <strings.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/text_encoding.h"

namespace {

CProfileStore* g_profileStore = nullptr;

// The order that Find searches by. Sorting by any other comparison would make its binary search
// miss sections.
bool LessNoCase(const _cache_atom& a, const _cache_atom& b) {
  return strcasecmp(a.EffectiveName(), b.EffectiveName()) < 0;
}

}  // namespace

CProfileStore* AfxGetProfileStore() { return g_profileStore; }

std::optional<std::string> CreateCFStringFromUTF8(const char* text, bool* usedUtf8) {
  if (!text) return std::nullopt;
  bool utf8 = vx::IsValidUtf8(text);
  if (usedUtf8) *usedUtf8 = utf8;
  return utf8 ? std::string(text) : vx::MacRomanToUtf8(text);
}

// The size is tested after each byte, so 1023 escaped characters fit a size of 1024 and 1024 do
// not. "Disk:My File" gives "Disk/My%20File". A "/" in the path itself becomes "%2F", which keeps
// it apart from the "/" that stands for ":". A null path gives empty text, not none.
std::optional<std::string> EscapePathWithMask(const char* path, uint32_t mask, size_t bufferSize) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  if (!path) return out;
  for (const char* p = path; *p; ++p) {
    unsigned char c = (unsigned char)*p;
    bool keep = (mask & 1) && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '*' ||
                               c == '-' || c == '.' || c == '@' || c == '_');
    if (c == ':') {
      out += '/';
    } else if (keep) {
      out += char(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
    if (out.size() >= bufferSize) return std::nullopt;
  }
  return out;
}

std::optional<std::string> EscapeProfilePath(const char* path) { return EscapePathWithMask(path, 1, 1024); }

std::string UnescapeProfilePath(const char* text) {
  auto digit = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 0;  // not a hexadecimal digit: counts as 0
  };
  std::string out;
  if (!text) return out;
  for (const char* p = text; *p; ++p) {
    // The tests for the ending zero keep the reading inside the text when an escape is cut off: a
    // final "%4" gives the byte 0x40 and stops, a final "%" gives a zero byte.
    if (*p == '%') {
      int hi = p[1] ? digit(p[1]) : 0;
      int lo = p[1] && p[2] ? digit(p[2]) : 0;
      out += char(hi * 16 + lo);
      if (!p[1]) break;
      ++p;
      if (!*p || !p[1]) break;
      ++p;
    } else if (*p == '/') {
      out += ':';
    } else {
      out += *p;
    }
  }
  return out;
}

CProfileStore::CProfileStore(const std::filesystem::path& file) : prefs_(file) { g_profileStore = this; }

// Flushes while the cache and prefs_ still exist; the result is dropped here. A store made later
// that has taken over the global pointer keeps it.
CProfileStore::~CProfileStore() {
  Flush();
  if (g_profileStore == this) g_profileStore = nullptr;
}

// The result points into the vector, so the next Insert or Flush invalidates it.
_cache_atom* CProfileStore::Find(const char* section) {
  auto it = std::lower_bound(cache_.begin(), cache_.end(), section,
                             [](const _cache_atom& a, const char* s) { return strcasecmp(a.EffectiveName(), s) < 0; });
  if (it == cache_.end() || strcasecmp(it->EffectiveName(), section) != 0) return nullptr;
  return &*it;
}

// Expects that Find has just failed for this name, as no test for a duplicate is made here.
_cache_atom* CProfileStore::Insert(const char* section) {
  _cache_atom atom;
  size_t n = std::strlen(section);
  // A name of up to 63 bytes fits the array with its zero; from 64 bytes on it gets its own
  // allocation.
  if (n < sizeof atom.name) {
    std::memcpy(atom.name, section, n + 1);
  } else {
    atom.longName = std::make_unique<char[]>(n + 1);
    std::memcpy(atom.longName.get(), section, n + 1);
  }
  cache_.push_back(std::move(atom));
  // Sorting moves the atoms, so the new one has to be looked up again. The dictionaries are
  // separate allocations, which is why pointers given out by OpenSection survive the move.
  std::sort(cache_.begin(), cache_.end(), LessNoCase);
  return Find(section);
}

vx::PrefDict* CProfileStore::OpenSection(const char* section, bool create) {
  if (!section) return nullptr;
  _cache_atom* atom = Find(section);
  if (!atom) {
    // One read of the preference of exactly that name.
    const vx::PrefDict* stored = prefs_.CopyAppValue(section);
    // The atom is added even when nothing is stored: its null dictionary remembers the absence,
    // and later calls do not ask the file again. The spelling used first is also the one that
    // Flush writes under.
    atom = Insert(section);
    // A copy, so that edits stay in the cache until Flush.
    if (stored) atom->dict = std::make_unique<vx::PrefDict>(*stored);
  }
  if (!atom->dict && create) atom->dict = std::make_unique<vx::PrefDict>();
  return atom->dict.get();
}

// Replaces the cached section without reading the file. After a null dictionary the section reads
// as missing and Flush passes over it.
void CProfileStore::CacheSection(const char* section, std::unique_ptr<vx::PrefDict> dict) {
  if (!section) return;
  _cache_atom* atom = Find(section);
  if (!atom) atom = Insert(section);
  atom->dict = std::move(dict);
}

// A stored boolean is not taken as a number here, while GetBool accepts both kinds.
int32_t CProfileStore::GetInt(const char* section, const char* key, int32_t def) {
  vx::PrefDict* d = OpenSection(section, false);
  if (!d || !key) return def;
  auto it = d->find(key);
  if (it == d->end()) return def;
  if (auto* v = std::get_if<int32_t>(&it->second)) return *v;
  return def;
}

int CProfileStore::WriteInt(const char* section, const char* key, int32_t value) {
  vx::PrefDict* d = OpenSection(section, true);
  if (!d || !key) return 0;
  (*d)[key] = value;
  return 1;
}

bool CProfileStore::GetBool(const char* section, const char* key, bool def) {
  vx::PrefDict* d = OpenSection(section, false);
  if (!d || !key) return def;
  auto it = d->find(key);
  if (it == d->end()) return def;
  if (auto* b = std::get_if<bool>(&it->second)) return *b;
  if (auto* i = std::get_if<int32_t>(&it->second)) return *i != 0;
  return def;
}

CRefString CProfileStore::GetString(const char* section, const char* key, const char* def) {
  vx::PrefDict* d = OpenSection(section, false);
  if (d && key) {
    auto it = d->find(key);
    if (it != d->end())
      if (auto* s = std::get_if<std::string>(&it->second)) return CRefString(*s);
  }
  return CRefString(def);
}

// A null text leaves the old value in place and still gives 1.
int CProfileStore::WriteString(const char* section, const char* key, const char* text) {
  vx::PrefDict* d = OpenSection(section, true);
  if (!d || !key) return 0;
  if (auto s = CreateCFStringFromUTF8(text)) (*d)[key] = std::move(*s);
  return 1;
}

int CProfileStore::GetBinary(const char* section, const char* key, void** data, uint32_t* size) {
  vx::PrefDict* d = OpenSection(section, false);
  if (!d || !key || !data || !size) return 0;
  auto it = d->find(key);
  if (it == d->end()) return 0;
  auto* bytes = std::get_if<vx::PrefData>(&it->second);
  if (!bytes) return 0;
  // malloc(0) may return null, which would look like a failure, so empty data asks for one byte.
  void* copy = std::malloc(bytes->empty() ? 1 : bytes->size());
  if (!copy) return 0;
  if (!bytes->empty()) std::memcpy(copy, bytes->data(), bytes->size());
  *data = copy;
  *size = uint32_t(bytes->size());
  return 1;
}

int CProfileStore::WriteBinary(const char* section, const char* key, const void* data, uint32_t size) {
  // Tested before the section is opened, so refused data does not create an empty section.
  if (!section || !key || !data || size == 0) return 0;
  vx::PrefDict* d = OpenSection(section, true);
  if (!d) return 0;
  const auto* b = static_cast<const uint8_t*>(data);
  (*d)[key] = vx::PrefData(b, b + size);
  return 1;
}

CRefString CProfileStore::GetPath(const char* key) {
  CRefString stored = GetString("Pathes", key, nullptr);
  return CRefString(UnescapeProfilePath(stored.c_str()));
}

void CProfileStore::WritePath(const char* path, const char* key) {
  // A path too long to keep whole is not stored: the old value stays.
  if (std::optional<std::string> escaped = EscapeProfilePath(path)) WriteString("Pathes", key, escaped->c_str());
}

// The index follows the dictionary's own order, so adding or removing keys can shift it. A name is
// cut to 2047 bytes, and an index out of range gives an empty text.
CRefString CProfileStore::GetKeyName(const char* section, int32_t index) {
  vx::PrefDict* d = OpenSection(section, false);
  if (!d || index < 0 || index >= int32_t(d->size())) return CRefString();
  auto it = d->begin();
  std::advance(it, index);
  std::string name = it->first.substr(0, 2047);
  return CRefString(name);
}

int32_t CProfileStore::GetKeyCount(const char* section) {
  vx::PrefDict* d = OpenSection(section, false);
  return d ? int32_t(d->size()) : 0;
}

void CProfileStore::ClearSection(const char* section) {
  // The dictionary is emptied, not dropped: Flush skips a null one, and the stored values would
  // then survive.
  if (vx::PrefDict* d = OpenSection(section, false)) d->clear();
}

void CProfileStore::RemoveKey(const char* section, const char* key) {
  vx::PrefDict* d = OpenSection(section, true);
  if (d && key) d->erase(key);
}

vx::PrefStringList CProfileStore::CopyList(const char* section, const char* key) {
  vx::PrefDict* d = OpenSection(section, false);
  if (!d || !key) return {};
  auto it = d->find(key);
  if (it == d->end()) return {};
  if (auto* l = std::get_if<vx::PrefStringList>(&it->second)) return *l;
  return {};
}

int CProfileStore::SetValue(const char* section, const char* key, vx::PrefValue value) {
  vx::PrefDict* d = OpenSection(section, true);
  if (!d || !key) return 0;
  (*d)[key] = std::move(value);
  return 1;
}

// Works on a copy of the list and stores it back whole. A missing key, or one holding another kind
// of value, starts a new list that replaces it.
int CProfileStore::AppendListString(const char* section, const char* key, const char* text) {
  vx::PrefStringList list = CopyList(section, key);
  if (auto s = CreateCFStringFromUTF8(text)) list.push_back(std::move(*s));
  return SetValue(section, key, std::move(list));
}

int CProfileStore::ClearList(const char* section, const char* key) {
  return SetValue(section, key, vx::PrefStringList{});
}

bool CProfileStore::Flush() {
  WriteInt("Version", "Version", kVersion);
  WriteInt("Version", "Build", kBuild);
  WriteString("Version", "String", kVersionString);
  for (_cache_atom& atom : cache_) {
    // Sections known to be absent have no dictionary and are passed over.
    if (atom.dict) prefs_.SetAppValue(atom.EffectiveName(), std::move(*atom.dict));
  }
  // The dictionaries have been moved from, so the atoms cannot serve further reads. The next
  // OpenSection takes its copy from prefs_ again.
  cache_.clear();
  return prefs_.Synchronize();
}
