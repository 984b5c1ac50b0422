// One description of a setting: what every front end says about it (the command line's show,
// get and list, the live dialog), built in one place from the page, its controls, the control
// and the row of the settings table it keeps.
#pragma once

#include "ZEPAppControls.h"
#include "ZEPAppPages.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace zepapp {

class ZEPAppSettingsFile;

// Where the value in effect comes from.
enum class ZEPAppOrigin {
  None,     // the control keeps no setting
  User,     // the user's file
  Admin,    // the administrator's default (not a lock)
  Locked,   // the administrator's lock
  BuiltIn,  // the application's own default
};

// The word of an origin in JSON and in show --origin: user, admin, locked, built-in ("-" for None).
const char* OriginName(ZEPAppOrigin iOrigin);

struct ZEPAppDescription {
  std::string page, control, key; // key: "page.control"
  std::string attribute;          // the stored attribute; empty for a control that stores nothing
  std::string repository;
  std::string title, kind, section;
  std::string shown; // as the control shows it
  // What the user's file holds (null when it holds nothing, also when that value is not used),
  // the value in effect, and the application's own default; null without a setting.
  nlohmann::json stored, effective, defaultValue;
  ZEPAppOrigin origin = ZEPAppOrigin::None;
  bool locked = false;
  std::string lockedBy;
  // The user's file holds a value of its own that the lock overrides: kept there, it applies
  // again once the lock is lifted (reset removes it).
  bool overriddenByLock = false;
  // Whether the user can operate the control, and why not: one comes from the other.
  bool enabled = true;
  std::string whyNot;
  std::vector<std::string> choices; // a combo's lines, a group's choices

  // The JSON form show, get, list and the live dialog give.
  nlohmann::json Json() const;
  // The stored value as text, or when the user's file holds none, the value in effect.
  std::string RawText() const;
};

// The description of a control of an opened page (iControls: the page's controls, for the
// controls it depends on). iSetting: which of the control's settings (its first when null).
// iFile: the store the files were read into, for what the user's file holds and whether the
// administrator's file gives the value; without it, the user's value in the repository counts.
ZEPAppDescription Describe(const ZEPAppPage& iPage, const std::vector<ZEPAppControl>& iControls,
                           const ZEPAppControl& iControl, const ZEPAppSetting* iSetting = nullptr,
                           const ZEPAppSettingsFile* iFile = nullptr);

} // namespace zepapp
