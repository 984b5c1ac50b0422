#include "ZEPStdServices.h"
#include "ZEPSystem.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <system_error>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cstring>

namespace {
struct StdState {
  std::string folder;
  // Explicit answers by type; a null entry stands for "no list".
  std::map<std::string, std::unique_ptr<std::vector<ZEPUnicodeString>>> lists;
};
StdState& State() {
  static StdState state;
  return state;
}

// Standard types are identifiers; anything else would reach outside the folder.
bool SafeType(const std::string& iType) {
  return !iType.empty() && iType != "." && iType != ".." &&
         iType.find_first_of("/\\") == std::string::npos;
}

// The regular files of a folder (symbolic links followed), sorted; null when the folder cannot
// be read whole. Read straight from the directory into a buffer on the stack: the main page
// lists its standards at each opening.
ZEPListValZEPUnicodeString* ListFolder(const std::string& iType) {
  if (!SafeType(iType)) return nullptr;
  const std::string dir = (std::filesystem::path(ZEPStdSetup::GetStandardsFolder()) / iType).string();
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  std::vector<std::string> names;
  bool failed = false;
  alignas(8) char buffer[8192];
  for (;;) {
    const ssize_t size = ::getdents64(fd, buffer, sizeof buffer);
    if (size <= 0) {
      failed = size < 0;
      break;
    }
    for (ssize_t at = 0; at < size;) {
      const auto* entry = reinterpret_cast<const struct dirent64*>(buffer + at);
      at += entry->d_reclen;
      const char* name = entry->d_name;
      if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
      bool regular = entry->d_type == DT_REG;
      if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
        struct stat st;
        if (::fstatat(fd, name, &st, 0) != 0) {
          failed = true; // a link to nothing: the folder cannot be told whole
          break;
        }
        regular = S_ISREG(st.st_mode);
      }
      if (regular) names.emplace_back(name);
    }
    if (failed) break;
  }
  ::close(fd);
  if (failed) return nullptr;
  std::sort(names.begin(), names.end());
  auto* list = new ZEPListValZEPUnicodeString;
  for (const std::string& n : names)
    list->Append(ZEPUnicodeString(n));
  return list;
}
} // namespace

ZEPListValZEPUnicodeString* ZEPStdServices::GetStandardFiles(ZEPUnicodeString& iType) {
  auto it = State().lists.find(iType.str());
  if (it == State().lists.end()) return ListFolder(iType.str());
  if (!it->second) return nullptr;
  auto* list = new ZEPListValZEPUnicodeString;
  for (const ZEPUnicodeString& n : *it->second)
    list->Append(n);
  return list;
}

void ZEPStdSetup::SetStandardsFolder(const std::string& iFolder) { State().folder = iFolder; }

std::string ZEPStdSetup::GetStandardsFolder() {
  return State().folder.empty() ? ZEPMsgCatalog::ResourceDir() + "/standards" : State().folder;
}

void ZEPStdSetup::SetStandardFiles(const ZEPUnicodeString& iType,
                                   const std::vector<ZEPUnicodeString>& iFiles) {
  State().lists[iType.str()] = std::make_unique<std::vector<ZEPUnicodeString>>(iFiles);
}

void ZEPStdSetup::SetNoList(const ZEPUnicodeString& iType) { State().lists[iType.str()].reset(); }

void ZEPStdSetup::Reset() {
  State().folder.clear();
  State().lists.clear();
}
