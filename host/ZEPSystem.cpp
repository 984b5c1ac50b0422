/*
 * Holds the host's shared services: UTF-8 helpers for ZEPUnicodeString, a per-thread store of
 * freed toolkit-object memory, a registry of meta objects by class name, a log of failed checks,
 * and message catalogs read from text files. Catalogs are parsed once per name and cached. Each
 * catalog also gets an open-addressing table that maps a widget name to its title and help texts.
 * ZEPMsgCatalog::Reset drops every cached catalog and bumps a generation counter. Pointers
 * obtained from Get, FindWidget or FindWidgetTexts are valid only until then.
 */
#include "ZEPSystem.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <unordered_map>

// ---- strings ------------------------------------------------------------------------------
namespace {
bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }
// Byte offsets at which each character starts.
std::vector<size_t> CharStarts(const std::string& s) {
  std::vector<size_t> starts;
  // A stray continuation byte at offset 0 still counts as a character start, so the result is
  // never empty for a non-empty string. For example, "aé" (bytes 61 C3 A9) gives {0, 1}.
  for (size_t i = 0; i < s.size(); ++i)
    if (!IsContinuation(static_cast<unsigned char>(s[i])) || starts.empty()) starts.push_back(i);
  return starts;
}
} // namespace

// Answers the offset of the first byte that begins an invalid or truncated sequence, or npos when
// all of t is valid UTF-8. For example, "A\xE0\x80\x80" answers 1, because 0x80 is below the lower
// bound 0xA0 that applies after E0.
std::size_t ZEPFirstBadUtf8(const std::string& t) {
  const auto* s = reinterpret_cast<const unsigned char*>(t.data());
  const std::size_t n = t.size();
  std::size_t i = 0;
  while (i < n) {
    unsigned char c = s[i];
    if (c < 0x80) {
      ++i;
      continue;
    }
    int len = 0;
    unsigned char lo = 0x80, hi = 0xBF; // allowed range of the second byte
    // Lead bytes C0, C1 and F5 to FF are rejected outright, since they could only start overlong
    // or out-of-range sequences.
    if (c >= 0xC2 && c <= 0xDF) len = 2;
    else if (c >= 0xE0 && c <= 0xEF) {
      len = 3;
      // These bounds on the second byte follow the standard UTF-8 rules. E0 and F0 exclude
      // overlong forms, ED excludes surrogates, and F4 caps the value at U+10FFFF.
      if (c == 0xE0) lo = 0xA0;
      if (c == 0xED) hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      len = 4;
      if (c == 0xF0) lo = 0x90;
      if (c == 0xF4) hi = 0x8F;
    } else return i;
    if (i + 1 >= n || s[i + 1] < lo || s[i + 1] > hi) return i;
    for (int k = 2; k < len; ++k)
      if (i + k >= n || (s[i + k] & 0xC0) != 0x80) return i;
    i += len;
  }
  return std::string::npos;
}

int ZEPUnicodeString::GetLengthInChar() const { return static_cast<int>(CharStarts(str()).size()); }

ZEPUnicodeString ZEPUnicodeString::SubString(int iStart, int iLength) const {
  const std::string& text = str();
  std::vector<size_t> starts = CharStarts(text);
  int n = static_cast<int>(starts.size());
  if (iStart < 0) iStart = 0;
  // Character indexes are mapped to byte offsets through CharStarts. For example, in "aéb" (starts
  // {0,1,3}), SubString(1, 5) clamps the end to 3 and copies bytes 1 to 4, giving "éb".
  if (iStart >= n || iLength <= 0) return ZEPUnicodeString();
  int end = iStart + iLength > n ? n : iStart + iLength;
  size_t b = starts[static_cast<size_t>(iStart)];
  size_t e = end == n ? text.size() : starts[static_cast<size_t>(end)];
  return ZEPUnicodeString(text.substr(b, e - b));
}

// Only ASCII letters change; bytes at or above 0x80 are untouched, so multibyte characters stay
// intact.
ZEPUnicodeString ZEPUnicodeString::ToLower() const {
  std::string s = str();
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return ZEPUnicodeString(s);
}

// From the end: the characters that stay are not counted.
void ZEPUnicodeString::RemoveTail(int iCount) {
  if (iCount <= 0) return;
  const std::string& text = str();
  std::size_t cut = text.size();
  // Walks back byte by byte and counts a character at each non-continuation byte. For "aé" with
  // iCount 1, cut stops at 1 and leaves "a".
  for (int removed = 0; cut > 0 && removed < iCount;) {
    --cut;
    if (cut == 0 || !IsContinuation(static_cast<unsigned char>(text[cut]))) ++removed;
  }
  *this = ZEPUnicodeString(text.substr(0, cut));
}

// ---- memory of the toolkit's objects -----------------------------------------------------------
#if defined(__SANITIZE_ADDRESS__)
#define ZEP_KEEP_OBJECT_MEMORY 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// With AddressSanitizer every block goes straight to the general allocator, so the sanitizer sees
// each allocation and release.
#define ZEP_KEEP_OBJECT_MEMORY 0
#endif
#endif
#ifndef ZEP_KEEP_OBJECT_MEMORY
#define ZEP_KEEP_OBJECT_MEMORY 1
#endif

namespace {
// Sizes in steps of 16 bytes up to 1 KiB; a larger object goes to the general allocator. At most
// kKept blocks of a size are kept: what a closed dialog leaves is bounded.
constexpr std::size_t kStep = 16, kSizes = 64, kKept = 4096;
struct FreeBlock {
  FreeBlock* next;
};
// Trivial, so that it is usable at any time of the thread's life without a guard.
struct KeptBlocks {
  FreeBlock* first[kSizes];
  std::uint32_t count[kSizes];
  bool flushRegistered;
  // tKept is zero-initialized, so all lists start empty and both flags start false.
  bool finished; // the thread is ending: blocks go back to the general allocator
};
thread_local KeptBlocks tKept;

// Gives every kept block back when the thread ends; released blocks go back directly after.
struct KeptFlusher {
  ~KeptFlusher() {
    tKept.finished = true;
    for (std::size_t i = 0; i < kSizes; ++i)
      while (FreeBlock* block = tKept.first[i]) {
        tKept.first[i] = block->next;
        ::operator delete(block);
      }
    std::fill(std::begin(tKept.count), std::end(tKept.count), 0u);
  }
};
// An empty request still gets a block that can hold the link of a kept one.
std::size_t SizeClass(std::size_t iSize) { return iSize ? (iSize + kStep - 1) / kStep : 1; }
void RegisterFlush() {
  // The flusher exists only in threads that have kept at least one block. Its destructor runs when
  // the thread exits.
  thread_local KeptFlusher flusher;
  (void)flusher;
  tKept.flushRegistered = true;
}
} // namespace

void* ZEPObjectMemory::Allocate(std::size_t iSize) {
  const std::size_t size = SizeClass(iSize);
  // Sizes of class 64 and up, that is requests over 1008 bytes, are not kept and get exactly iSize
  // bytes.
  if (!ZEP_KEEP_OBJECT_MEMORY || size >= kSizes || tKept.finished) return ::operator new(iSize);
  if (FreeBlock* block = tKept.first[size]) {
    tKept.first[size] = block->next;
    --tKept.count[size];
    return block;
  }
  // A new block gets the full class size, so any block kept in a class fits every request that
  // maps to that class.
  return ::operator new(size * kStep);
}

// iSize must match the size given to Allocate, so that the block returns to the class it came
// from.
void ZEPObjectMemory::Release(void* iMemory, std::size_t iSize) noexcept {
  if (!iMemory) return;
  const std::size_t size = SizeClass(iSize);
  // Once a class holds kKept blocks, or the thread's flusher has run, blocks are freed
  // immediately. This includes blocks released by destructors that run after the flusher.
  if (!ZEP_KEEP_OBJECT_MEMORY || size >= kSizes || tKept.finished || tKept.count[size] >= kKept) {
    ::operator delete(iMemory);
    return;
  }
  if (!tKept.flushRegistered) RegisterFlush();
  auto* block = static_cast<FreeBlock*>(iMemory);
  block->next = tKept.first[size];
  tKept.first[size] = block;
  ++tKept.count[size];
}

// Counts only the calling thread's kept blocks.
std::size_t ZEPObjectMemory::KeptCount() {
  std::size_t kept = 0;
  for (std::uint32_t n : tKept.count) kept += n;
  return kept;
}

// ---- object model ---------------------------------------------------------------------------
ZEPMetaObject::ZEPMetaObject(const char* iName, const ZEPMetaObject* iBase, const char* iExtendedType,
                             const char* iFramework, ZEPCreateItselfFct iCreate)
    : _pName(iName), _pBase(iBase), _pExtended(iExtendedType), _pFramework(iFramework), _pCreate(iCreate) {}

namespace {
// Registered classes by name; the strings are kept with them.
struct Registered {
  // The strings are copied here because the meta object keeps raw pointers to them. Map nodes do
  // not move, so those pointers stay valid.
  std::string name, extended, framework;
  std::unique_ptr<ZEPMetaObject> meta;
};
std::map<std::string, Registered>& Registry() {
  static std::map<std::string, Registered> registry;
  return registry;
}
} // namespace

const ZEPMetaObject* fct_RetrieveMetaObject(const char* iName, const ZEPMetaObject* iBase, const char* iExtendedType,
                                            const char* iFramework, ZEPCreateItselfFct iCreate) {
  if (!iName || !*iName) return nullptr;
  // The first registration of a name wins. Later calls with the same name answer the same meta
  // object and ignore their other arguments.
  auto [it, added] = Registry().try_emplace(iName);
  Registered& r = it->second;
  if (added) {
    r.name = iName;
    r.extended = iExtendedType ? iExtendedType : "";
    r.framework = iFramework ? iFramework : "";
    r.meta = std::make_unique<ZEPMetaObject>(r.name.c_str(), iBase, r.extended.c_str(), r.framework.c_str(), iCreate);
  }
  return r.meta.get();
}

const ZEPMetaObject* ZEPFindMetaObject(const char* iName) {
  auto it = iName ? Registry().find(iName) : Registry().end();
  return it == Registry().end() ? nullptr : it->second.meta.get();
}


// Matches by name along the chain of base meta objects, starting with this one.
bool ZEPMetaObject::IsAKindOf(const char* iName) const {
  if (!iName) return false;
  for (const ZEPMetaObject* m = this; m; m = m->_pBase)
    if (std::strcmp(m->_pName, iName) == 0) return true;
  return false;
}

const ZEPMetaObject* ZEPBaseUnknown::MetaObject() {
  static const ZEPMetaObject meta("ZEPBaseUnknown", nullptr);
  return &meta;
}

ZEPBaseUnknown* ZEPSysDynamicCast(const ZEPMetaObject* iMeta, ZEPBaseUnknown* iObject) {
  if (!iMeta || !iObject) return nullptr;
  // Answers the object unchanged when its class is a kind of iMeta, else null.
  return iObject->GetMetaObject()->IsAKindOf(iMeta) ? iObject : nullptr;
}

// ---- checks ---------------------------------------------------------------------------------
namespace {
std::vector<ZEPCheckEntry>& Log() {
  static std::vector<ZEPCheckEntry> entries;
  return entries;
}
} // namespace

const std::vector<ZEPCheckEntry>& ZEPCheckLog::Entries() { return Log(); }
int ZEPCheckLog::Count() { return static_cast<int>(Log().size()); }
bool ZEPCheckLog::Contains(const std::string& iExpression) {
  for (const ZEPCheckEntry& e : Log())
    if (e.expression == iExpression) return true;
  return false;
}
void ZEPCheckLog::Clear() { Log().clear(); }
// Null arguments are stored as empty strings. Entries accumulate until Clear.
void ZEPCheckLog::Add(const char* iReporter, const char* iExpression, const char* iPath, int iLine) {
  ZEPCheckEntry e{iReporter ? iReporter : "", iExpression ? iExpression : "", iPath ? iPath : "", iLine};
  // Any value of the variable, even an empty one, turns on echoing to stderr.
  if (ZEPGetEnv("ZEP_CHECK_STDERR"))
    std::fprintf(stderr, "%s: %s (%s:%d)\n", e.reporter.c_str(), e.expression.c_str(), e.path.c_str(), e.line);
  Log().push_back(std::move(e));
}

void Check_Pointer_Failed__(const char* iExpression, const char* iPath, int iLine, const char*) {
  ZEPCheckLog::Add("Check_Pointer_Failed__", iExpression, iPath, iLine);
}
void Check_TRUE_Failed__(const char* iExpression, const char* iPath, int iLine, const char*) {
  ZEPCheckLog::Add("Check_TRUE_Failed__", iExpression, iPath, iLine);
}
void CheckFailure__(const char* iExpression, const char* iPath, int iLine, const char*) {
  ZEPCheckLog::Add("CheckFailure__", iExpression, iPath, iLine);
}
void Check_Handler_Failed__(const char* iExpression, const char* iPath, int iLine, const char*) {
  ZEPCheckLog::Add("Check_Handler_Failed__", iExpression, iPath, iLine);
}

// ---- environment and catalogs ------------------------------------------------------------------
const char* ZEPGetEnv(const char* iName) { return iName ? std::getenv(iName) : nullptr; }

struct ZEPMsgCatalog::Loaded {
  // Texts are shared: a widget given one keeps it without a copy of its characters.
  std::map<std::string, ZEPUnicodeString> keys;
  // Widget name -> its texts, pointing into keys: a table of open addressing (a power of two
  // long, at most half full) probed with the name's hash, the name a view of its keys.
  struct Widget {
    std::size_t hash = 0;
    // A null data pointer marks an empty slot. Otherwise the view points at the widget-name prefix
    // of a key in keys.
    std::string_view name;
    // The slots follow the order of kSuffixes in LoadCatalog. A null slot means the catalog has no
    // such text for the widget.
    std::array<const ZEPUnicodeString*, WidgetTextCount> texts{};
    std::array<const std::string*, WidgetTextCount> strings{}; // the same, as strings
  };
  std::vector<Widget> widgets;

  Widget* Find(std::string_view iName, std::size_t iHash) {
    if (widgets.empty()) return nullptr;
    const std::size_t mask = widgets.size() - 1;
    // This is linear probing. Because the table is at most half full, an empty slot always ends a
    // search for a missing name.
    for (std::size_t i = iHash & mask;; i = (i + 1) & mask) {
      Widget& w = widgets[i];
      if (w.name.data() == nullptr) return nullptr;
      if (w.hash == iHash && w.name == iName) return &w;
    }
  }
  Widget& Add(std::string_view iName, std::size_t iHash) {
    const std::size_t mask = widgets.size() - 1;
    std::size_t i = iHash & mask;
    // Stops at the slot that already holds the name, so a widget's several suffixed keys fill one
    // entry.
    while (widgets[i].name.data() != nullptr && !(widgets[i].hash == iHash && widgets[i].name == iName))
      i = (i + 1) & mask;
    widgets[i].hash = iHash;
    widgets[i].name = iName;
    return widgets[i];
  }
};

namespace {
using Catalog = ZEPMsgCatalog::Loaded;
std::map<std::string, Catalog>& Catalogs() {
  static std::map<std::string, Catalog> loaded;
  return loaded;
}
unsigned& CatalogGeneration() {
  static unsigned generation = 0;
  return generation;
}

// Parses lines of the form: Key = "text";  with \" \\ \n escapes.
Catalog LoadCatalog(const std::string& iPath) {
  Catalog cat;
  std::ifstream in(iPath);
  std::string line;
  while (std::getline(in, line)) {
    size_t p = line.find_first_not_of(" \t");
    // Blank lines and lines starting with '#' are skipped.
    if (p == std::string::npos || line[p] == '#') continue;
    size_t eq = line.find('=', p);
    if (eq == std::string::npos) continue;
    std::string key = line.substr(p, eq - p);
    while (!key.empty() && (key.back() == ' ' || key.back() == '\t')) key.pop_back();
    // The text starts at the first quote after '='. Anything after the closing quote is ignored.
    size_t q = line.find('"', eq);
    if (q == std::string::npos || key.empty()) continue;
    std::string text;
    bool closed = false;
    for (size_t i = q + 1; i < line.size(); ++i) {
      char c = line[i];
      if (c == '\\' && i + 1 < line.size()) {
        char n = line[++i];
        // Any escaped character other than n is kept as is, which covers \" and \\.
        text += n == 'n' ? '\n' : n;
      } else if (c == '"') {
        closed = true;
        break;
      } else {
        text += c;
      }
    }
    // A line without a closing quote is dropped. A repeated key keeps its last text.
    if (closed) cat.keys[key] = ZEPUnicodeString::Shared(std::move(text));
  }
  static const char* const kSuffixes[ZEPMsgCatalog::WidgetTextCount] = {"Title", "Help", "ShortHelp", "LongHelp"};
  // Each key yields at most one widget, so doubling the size past twice the key count keeps the
  // table at most half full. For example, 20 keys give 16, then 32, then 64.
  std::size_t size = 16;
  while (size < 2 * cat.keys.size()) size *= 2;
  cat.widgets.resize(size);
  for (const auto& [key, text] : cat.keys) {
    // The suffix follows the last dot, so "a.b.Help" belongs to widget "a.b".
    const size_t dot = key.rfind('.');
    if (dot == std::string::npos) continue;
    for (int k = 0; k < ZEPMsgCatalog::WidgetTextCount; ++k)
      if (key.compare(dot + 1, std::string::npos, kSuffixes[k]) == 0) {
        const std::string_view name(key.data(), dot);
        Catalog::Widget& widget = cat.Add(name, ZEPMsgCatalog::WidgetHash(name));
        widget.texts[static_cast<size_t>(k)] = &text;
        widget.strings[static_cast<size_t>(k)] = &text.str();
      }
  }
  return cat;
}

const Catalog& GetCatalog(const std::string& iName) {
  auto it = Catalogs().find(iName);
  if (it != Catalogs().end()) return it->second;
  Catalog cat;
  // Catalog names are identifiers; anything else would reach outside the folder.
  bool safe = !iName.empty() && iName.find_first_of("/\\.") == std::string::npos;
  if (safe) cat = LoadCatalog(ZEPMsgCatalog::ResourceDir() + "/catalogs/" + iName + ".msg");
  return Catalogs().emplace(iName, std::move(cat)).first->second;
}
} // namespace

const ZEPMsgCatalog::Loaded& ZEPMsgCatalog::Get(const ZEPString& iCatalog) { return GetCatalog(iCatalog); }

const std::string* const* ZEPMsgCatalog::FindWidget(const Loaded& iCatalog, const std::string& iName) {
  return FindWidget(iCatalog, iName, WidgetHash(iName));
}

const std::string* const* ZEPMsgCatalog::FindWidget(const Loaded& iCatalog, std::string_view iName,
                                                    std::size_t iHash) {
  // Find does not modify the table; the const_cast only reaches its non-const signature.
  const Loaded::Widget* w = const_cast<Loaded&>(iCatalog).Find(iName, iHash);
  return w ? w->strings.data() : nullptr;
}

const ZEPUnicodeString* const* ZEPMsgCatalog::FindWidgetTexts(const Loaded& iCatalog, std::string_view iName,
                                                             std::size_t iHash) {
  const Loaded::Widget* w = const_cast<Loaded&>(iCatalog).Find(iName, iHash);
  return w ? w->texts.data() : nullptr;
}

// Eight characters at a time, then mixed so that the low bits (the table's) depend on all of them:
// every new widget's name is hashed once.
std::size_t ZEPMsgCatalog::WidgetHash(std::string_view iName) {
  constexpr std::uint64_t kMultiplier = 0xff51afd7ed558ccdull;
  // The length is folded into the seed, so names that differ only by trailing zero bytes still
  // hash apart.
  std::uint64_t h = 0x9e3779b97f4a7c15ull ^ iName.size();
  const char* p = iName.data();
  std::size_t n = iName.size();
  for (; n >= 8; p += 8, n -= 8) {
    std::uint64_t word;
    // memcpy reads eight bytes without relying on alignment.
    std::memcpy(&word, p, 8);
    h = (h ^ word) * kMultiplier;
    h ^= h >> 32;
  }
  if (n > 0) {
    std::uint64_t word = 0;
    for (std::size_t i = 0; i < n; ++i) word |= static_cast<std::uint64_t>(static_cast<unsigned char>(p[i])) << (8 * i);
    h = (h ^ word) * kMultiplier;
  }
  h ^= h >> 29;
  h *= 0xc4ceb9fe1a85ec53ull;
  h ^= h >> 32;
  return static_cast<std::size_t>(h);
}

// The value changes on each Reset, so a holder of catalog pointers can compare it to learn that
// they were dropped.
unsigned ZEPMsgCatalog::Generation() { return CatalogGeneration(); }

namespace {
bool HasCatalogs(const std::string& iDir) {
  std::error_code ec;
  return !iDir.empty() && std::filesystem::is_directory(iDir + "/catalogs", ec);
}

// The folder of the running program; empty when it cannot be told.
std::string ProgramDir() {
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : exe.parent_path().string();
}
} // namespace

// ZEP_RESOURCES when set; else the first folder that holds catalogs: beside an installed program
// (<prefix>/bin/../share/drafting-options), the source tree the host was built from, the
// installation folder it was configured for. Looked up once.
std::string ZEPMsgCatalog::ResourceDir() {
  // The variable is read on every call; only the search of folders is cached.
  if (const char* env = ZEPGetEnv("ZEP_RESOURCES")) return env;
  static const std::string found = [] {
    std::vector<std::string> candidates;
    const std::string program = ProgramDir();
    if (!program.empty()) candidates.push_back(program + "/../share/drafting-options");
#ifdef ZEP_RESOURCE_DIR
    candidates.push_back(ZEP_RESOURCE_DIR);
#endif
#ifdef ZEP_INSTALL_RESOURCE_DIR
    candidates.push_back(ZEP_INSTALL_RESOURCE_DIR);
#endif
    for (const std::string& dir : candidates)
      if (HasCatalogs(dir)) return std::filesystem::path(dir).lexically_normal().string();
    // When no candidate holds catalogs, the last candidate is answered, or "resources" if there is
    // none.
    return candidates.empty() ? std::string("resources") : candidates.back();
  }();
  return found;
}

void ZEPMsgCatalog::Reset() {
  Catalogs().clear();
  // Bumping the generation lets holders of earlier catalog pointers detect that those pointers are
  // stale.
  ++CatalogGeneration();
}

bool ZEPMsgCatalog::Find(const ZEPString& iCatalog, const ZEPString& iKey, ZEPUnicodeString& oText) {
  const Catalog& cat = GetCatalog(iCatalog);
  auto it = cat.keys.find(iKey);
  if (it == cat.keys.end()) return false;
  oText = it->second;
  return true;
}

ZEPUnicodeString ZEPMsgCatalog::BuildMessage(const ZEPString& iCatalog, const ZEPString& iKey,
                                             const ZEPUnicodeString* iParams, int iParamCount,
                                             const ZEPUnicodeString& iDefault, void*) {
  ZEPUnicodeString text;
  // A missing key answers iDefault. With no parameters, the text comes back with any /pN tags left
  // in place.
  if (!Find(iCatalog, iKey, text)) return iDefault;
  if (!iParams || iParamCount <= 0) return text;
  // Parameters replace /p1, /p2, ... in order.
  std::string s = text.str();
  // Tags are replaced from the highest number down, so /p1 cannot consume the start of /p10 and
  // leave a stray "0".
  for (int i = iParamCount; i >= 1; --i) {
    std::string tag = "/p" + std::to_string(i);
    // Searching resumes after the inserted text, so a parameter that contains its own tag is not
    // replaced again.
    for (size_t at = s.find(tag); at != std::string::npos; at = s.find(tag, at + iParams[i - 1].str().size()))
      s.replace(at, tag.size(), iParams[i - 1].str());
  }
  return ZEPUnicodeString(s);
}
