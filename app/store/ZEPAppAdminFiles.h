// The administrator's files taken together: admin.json, then the drop-in policy files of the
// admin.d/ folder beside it, so that several teams (or configuration management roles) can each
// own a file of the site's policy.
#pragma once

#include "ZEPAppSettingsFormat.h"

#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace zepapp {

inline constexpr const char* kDropInFolderName = "admin.d";

// The drop-in folder of an administrator's file: admin.d/ in the file's folder.
std::string DropInFolder(const std::string& iAdminPath);
// The drop-in files of an administrator's file in name order (byte order of the names): every
// name ending in ".json" that does not start with a dot. None when the folder does not exist;
// false with oError when it exists but cannot be listed (its policy would be missed).
bool DropInFiles(const std::string& iAdminPath, std::vector<std::string>& oFiles, std::string& oError);

// One administrator's file as read: its text (for the places of faults) and what of it applies
// (an entry that cannot be used keeps its lock without a value).
struct ZEPAppPolicyFile {
  std::string path;
  std::string text;
  ZEPAppSettingsDoc doc;
};

using ZEPAppAttrKey = std::tuple<ZEPAppRepoKind, std::string, std::string>;

// What the administrator's files say together, and which file says it.
struct ZEPAppPolicy {
  ZEPAppSettingsDoc doc;
  // The file each entry of doc comes from: the file that locks it, else the last that gives
  // it a default.
  std::map<ZEPAppAttrKey, std::string> from;
  const std::string* From(ZEPAppRepoKind iKind, const std::string& iRepo, const std::string& iAttr) const {
    auto it = from.find({iKind, iRepo, iAttr});
    return it == from.end() ? nullptr : &it->second;
  }
};

// Merges the files in the order given: a later file's default replaces an earlier one's; a lock
// in any file holds at its value, whatever the defaults of the others. Two files locking one
// setting at different values is a fault (placed in the later file, naming both); the earlier
// lock then holds. Answers the faults.
std::vector<ZEPAppFileError> MergePolicy(const std::vector<const ZEPAppPolicyFile*>& iFiles, ZEPAppPolicy& oPolicy);

} // namespace zepapp
