// Whether the settings files changed since a front end last read them: a stamp that moves
// whenever the user's file, the administrator's file or one of its drop-ins is written, added
// or removed. A front end that stays open (the desktop dialog) polls it.
#pragma once

#include "ZEPAppSettingsFile.h"

#include <string>

namespace zepapp {

std::string FilesStamp(const ZEPAppSettingsPaths& iPaths);

} // namespace zepapp
