// The pages of the application's drafting options dialog, bound to the settings store.
#pragma once

#include "ZEPAppBinding.h"

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace zepapp {

// How one attribute of a page's table is stored, and whether a check button shows it (stored as
// 0 or 1): known when compiling.
struct ZEPAppStoredAttr {
  std::string_view attribute;
  ZEPAppStored stored;
  bool flag;
};
// A page's table of them.
struct ZEPAppStoredTable {
  const ZEPAppStoredAttr* rows = nullptr;
  std::size_t count = 0;
  // The attribute's row; null when the page's table has none.
  const ZEPAppStoredAttr* Find(std::string_view iAttribute) const;
  // The same, looked for from row ioHint on (then from the first), which then follows the row
  // found: attributes asked for in the table's order are found at once.
  const ZEPAppStoredAttr* Find(std::string_view iAttribute, std::size_t& ioHint) const;
};

struct ZEPAppPage {
  std::string name;  // command-line name: "grid"
  std::string title; // "Grid"
  std::string table; // the page's name in ZEPAppSettings.def: "Grid"
  // Constructs the page on iParent, builds and initialises it.
  std::function<ZEPDlgFrame*(ZEPDialog* iParent)> open;
  // How each attribute of the page is stored, from the page's table.
  ZEPAppStoredTable stored;
  // The push buttons that open sub-dialogs, in screen order.
  std::vector<std::string> dialogButtons;
  // Pages embedded in this one, by table name: their controls keep their own settings.
  std::vector<std::string> embedded;

  // Whether a row of ZEPAppSettings.def belongs to a control shown on this page.
  bool Shows(const ZEPAppSetting& iSetting) const;
};

const std::vector<ZEPAppPage>& AppPages();
const ZEPAppPage* FindPage(const std::string& iName);
// The page whose table holds a row of ZEPAppSettings.def (pages sharing a table store their
// rows alike); null when none.
const ZEPAppPage* TablePage(const ZEPAppSetting& iSetting);
// How a row is stored, as its page's table says; Unsupported when no page says.
ZEPAppStored StoredKindOf(const ZEPAppSetting& iSetting);

// The repositories the pages use, each opened once.
std::vector<std::string> AppRepositories();

// Settings that must agree with each other and do not, as sentences (the main page's PLM
// names and keys go in pairs: lists of different sizes show no PLM standard at all, and the
// next change of them replaces both). Call once the files are loaded.
std::vector<std::string> DisagreeingSettings();

// Puts the application's default of every setting into its repository, unless the
// administrator's file gave one. Call once the files are loaded.
void ApplyDefaults();

} // namespace zepapp
