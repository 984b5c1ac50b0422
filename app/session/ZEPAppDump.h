// The settings as an administrator's (drop-in) file, and such a file applied to the user's
// settings: a policy made from a reference workstation, or settings carried to another one.
#pragma once

#include "ZEPAppSettingsFile.h"

#include <string>
#include <vector>

namespace zepapp {

// The value in effect of every setting of the table as an administrator's file: as defaults,
// or locked by the current user (iAsLocks). iChanged: only those whose value is not the
// application's own default. False with oError when it cannot be written.
bool DumpSettings(bool iChanged, bool iAsLocks, std::string& oText, std::string& oError);

struct ZEPAppLoadResult {
  int changed = 0;                    // settings written
  std::vector<std::string> lockedOut; // locked settings left as they are, each said
  std::vector<std::string> errors;    // why nothing was loaded
};

// Applies the file iPath (an administrator's file, as DumpSettings writes it) to the user's
// settings of the loaded store: each value that is not already in effect becomes the user's, in
// one save; the file's locks are not taken, and locked settings keep their lock. A file with a
// fault loads nothing. An exit code (kExitOk, kExitFile, kExitBadValue).
int LoadDump(ZEPAppSettingsFile& ioFile, const std::string& iPath, ZEPAppLoadResult& oResult);

} // namespace zepapp
