/*
 * Gathers the administrator's policy: it locates the admin.d folder beside admin.json, lists that
 * folder's JSON drop-ins in byte order, and merges policy files that are already read into one
 * ZEPAppPolicy that records which file each entry came from. MergePolicy walks the settings and
 * then the preferences of each file in turn, so the caller's order of files decides which default
 * wins. Lock conflicts are collected as placed faults and do not stop the merge.
 */
#include "ZEPAppAdminFiles.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace zepapp {

std::string DropInFolder(const std::string& iAdminPath) {
  fs::path folder = fs::path(iAdminPath).parent_path();
  // For example "/etc/x/admin.json" gives "/etc/x/admin.d"; a bare "admin.json" has no parent, so
  // the folder is the relative "admin.d".
  return (folder.empty() ? fs::path(kDropInFolderName) : folder / kDropInFolderName).string();
}

bool DropInFiles(const std::string& iAdminPath, std::vector<std::string>& oFiles, std::string& oError) {
  oFiles.clear();
  const std::string folder = DropInFolder(iAdminPath);
  std::error_code ec;
  const fs::file_status st = fs::status(folder, ec);
  if (ec || st.type() == fs::file_type::not_found) {
    // A missing folder, or a path that runs through something that is not a folder, means there
    // are no drop-ins. Any other status error is a failure.
    if (!ec || ec == std::errc::no_such_file_or_directory || ec == std::errc::not_a_directory) return true;
    oError = folder + ": cannot be read: " + ec.message();
    return false;
  }
  if (st.type() != fs::file_type::directory) {
    oError = folder + ": not a folder; the drop-in policy files go in a folder of that name";
    return false;
  }
  std::vector<std::string> names;
  fs::directory_iterator it(folder, ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    // The length test keeps a name of just ".json" out, and names starting with a dot are skipped.
    if (name.size() > 5 && name[0] != '.' && name.compare(name.size() - 5, 5, ".json") == 0) names.push_back(name);
  }
  if (ec) {
    oError = folder + ": cannot be listed: " + ec.message();
    return false;
  }
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) oFiles.push_back((fs::path(folder) / name).string());
  return true;
}

std::vector<ZEPAppFileError> MergePolicy(const std::vector<const ZEPAppPolicyFile*>& iFiles, ZEPAppPolicy& oPolicy) {
  oPolicy = ZEPAppPolicy();
  std::vector<ZEPAppFileError> faults;
  for (const ZEPAppPolicyFile* file : iFiles) {
    std::vector<ZEPAppPlacedMessage> conflicts;
    for (ZEPAppRepoKind kind : {ZEPAppRepoKind::Setting, ZEPAppRepoKind::Preference}) {
      const char* section = kind == ZEPAppRepoKind::Setting ? "settings" : "preferences";
      for (const auto& [repo, entries] : file->doc.Of(kind))
        for (const auto& [attr, entry] : entries) {
          // operator[] creates an entry for every attribute seen, even one that gives neither a
          // value nor a lock; the pass below removes those.
          ZEPAppAttrEntry& merged = oPolicy.doc.Of(kind)[repo][attr];
          std::string& from = oPolicy.from[{kind, repo, attr}];
          // Example: if file A locks x at 1 and file B locks x at 2, B gets a fault naming A and x
          // stays 1. If B only gave a default, that default is ignored without a fault.
          if (merged.locked) {
            if (entry.locked && entry.value != merged.value)
              conflicts.push_back({JsonPointer({section, repo, attr}), true,
                                   std::string(section) + "/" + repo + "/" + attr +
                                       " is locked at another value in " + from +
                                       "; two files cannot lock one setting at different values (the lock of " +
                                       from + " holds)"});
            continue; // a lock holds whatever later files say
          }
          if (entry.locked) {
            merged = entry;
            from = file->path;
          } else if (entry.value) {
            merged.value = entry.value;
            from = file->path;
          }
        }
    }
    std::vector<ZEPAppFileError> placed = PlaceMessages(file->text, file->path, conflicts);
    faults.insert(faults.end(), placed.begin(), placed.end());
  }
  // Entries that gave nothing (neither a value nor a lock) are not part of the policy.
  for (ZEPAppRepoKind kind : {ZEPAppRepoKind::Setting, ZEPAppRepoKind::Preference}) {
    auto& repos = oPolicy.doc.Of(kind);
    for (auto repo = repos.begin(); repo != repos.end();) {
      for (auto e = repo->second.begin(); e != repo->second.end();) {
        if (!e->second.value && !e->second.locked) {
          oPolicy.from.erase({kind, repo->first, e->first});
          e = repo->second.erase(e);
        } else ++e;
      }
      // A repository left with no entries is dropped as well.
      repo = repo->second.empty() ? repos.erase(repo) : std::next(repo);
    }
  }
  return faults;
}

} // namespace zepapp
