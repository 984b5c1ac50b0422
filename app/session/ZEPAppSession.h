// The session beneath every front end (the command line, the rendered and the live dialog):
// the settings files loaded into the repositories the pages use, the pages opened on them, one
// description of each setting and one way to change it. Front ends format and check nothing
// of their own: they ask the session and show what it answers.
#pragma once

#include "ZEPAppControls.h"
#include "ZEPAppDescription.h"
#include "ZEPAppKeys.h"
#include "ZEPAppPages.h"
#include "ZEPAppSettingsFile.h"

#include <nlohmann/json.hpp>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace zepapp {

// One control's entries in the administrator's file, as the locks command lists them.
struct ZEPAppAdminRow {
  std::string key;   // "page.control"; empty for an attribute that no control shows
  std::string title; // the control's
  // The administrator's value as the control shows it, the text set takes back (every scale
  // range, "1 Small: ...; 2 Normal: ...", when the ranges differ). For an attribute without a
  // control, its stored value as text.
  std::string shown;
  bool locked = false; // any of the control's attributes
  std::string by;      // who locked it
  std::string file;    // the administrator's file it comes from
  // One object per stored attribute: repository, attribute, key, locked, by, value (the stored
  // codes), shown, title, file.
  nlohmann::json entries = nlohmann::json::array();
};

// Where the session's files and standards come from, as options give them (empty: the
// environment's or the default).
struct ZEPAppSessionOptions {
  std::string settings, admin, standards, plm;
  bool useStandards = true; // list the standards folder for the main page (once per process is enough)
};

// One line to tell the user about loading: a warning, or an error that stopped the command.
struct ZEPAppReport {
  bool error = false;
  std::string text;
};

class ZEPAppSession {
public:
  // Starts with no repository open: nothing of an earlier session is seen.
  ZEPAppSession();
  // The pages go before the repositories they are bound to, which are closed.
  ~ZEPAppSession();
  ZEPAppSession(const ZEPAppSession&) = delete;
  ZEPAppSession& operator=(const ZEPAppSession&) = delete;

  // Loads both files, the application's defaults under them. Values that are not used are
  // reported as warnings. A faulty file stops a session that writes (iWrites), and any
  // session when it cannot be read at all: then kExitFile, with the errors in oReport.
  int Start(const ZEPAppSessionOptions& iOptions, bool iWrites, std::vector<ZEPAppReport>& oReport);
  // The same on files already resolved (the options' settings and admin are not used).
  int Start(const ZEPAppSettingsPaths& iPaths, const ZEPAppSessionOptions& iOptions, bool iWrites,
            std::vector<ZEPAppReport>& oReport);
  // Loads the administrator's file alone: the pages then show the administrator's values (or
  // the application's own) whatever the user's file holds. For AdminRows.
  int StartAdministrator(const ZEPAppSessionOptions& iOptions, std::vector<ZEPAppReport>& oReport);
  // Every lock and default of the administrator's file, one row per control, in key order (the
  // attributes no control shows last). The values are those the pages show: start the session
  // with StartAdministrator.
  std::vector<ZEPAppAdminRow> AdminRows();
  // The text the control that keeps an attribute shows for its value in effect, as set takes it
  // back; empty when no control of a page keeps it. iRange: the scale range (0: as it opens).
  std::string ShownOf(const std::string& iRepository, const std::string& iAttribute, int iRange = 0);
  // What the sketcher reads from the same files, its choices as the pages show them.
  void PrintSketcher(std::ostream& oOut);

  // The files loaded without a fault (a session that does not write goes on despite one).
  bool Loaded() const { return _loaded; }

  // The page of that name (case-insensitive); null with oError listing the valid ones.
  const ZEPAppPage* Page(const std::string& iName, std::string& oError) const;
  // Builds and initialises the page once; a page opened again afresh reads the repositories anew.
  ZEPDlgFrame* Open(const ZEPAppPage& iPage, bool iAfresh = false);
  // The controls of the opened page showing scale range iRange (0: the one it shows). kExitOk,
  // or an exit code with oError.
  int Controls(const ZEPAppPage& iPage, int iRange, std::vector<ZEPAppControl>& oControls, std::string& oError);
  // A control of the page by name; null with oError listing the page's controls.
  static const ZEPAppControl* Control(const ZEPAppPage& iPage, const std::vector<ZEPAppControl>& iControls,
                                      const std::string& iName, std::string& oError);

  // The one description of a control's setting (iSetting: which of its settings; its first
  // when null), on the files this session read.
  ZEPAppDescription Describe(const ZEPAppPage& iPage, const std::vector<ZEPAppControl>& iControls,
                             const ZEPAppControl& iControl, const ZEPAppSetting* iSetting = nullptr) const {
    return zepapp::Describe(iPage, iControls, iControl, iSetting, &_file);
  }

  // The set command's change: operates the control with iValue as a user would (or refuses),
  // closes the sub-dialog it is in, and saves under the files' lock when the control changed.
  // Adding a PLM standard first reads the PLM repository file for the chooser.
  ZEPAppOutcome Change(const std::vector<ZEPAppControl>& iControls, const ZEPAppControl& iControl,
                       const std::string& iValue);
  // Reads the PLM repository for the chooser before a control that opens it is operated;
  // false, with kExitFile and the reason in oOutcome, when the file cannot be used.
  bool PrepareChooser(const ZEPAppControl& iControl, ZEPAppOutcome& oOutcome) const;

  ZEPAppSettingsFile& File() { return _file; }
  const ZEPAppSettingsFile& File() const { return _file; }
  const ZEPAppSettingsPaths& Paths() const { return _paths; }
  const std::string& PLMRepository() const { return _plmPath; }
  // The faults of the files: {"errors": [...], "warnings": [...]}.
  nlohmann::json Problems() const;

private:
  ZEPAppSettingsPaths _paths;
  std::string _plmPath;
  ZEPAppSettingsFile _file;
  bool _loaded = false;
  std::unique_ptr<ZEPDlgWindow> _pRoot;
  std::map<std::string, ZEPDlgFrame*> _opened;
};

// Closes every repository of the host: a session starts and ends with none.
void CloseRepositories();

// Loads both files into the repositories the pages use, the application's defaults under
// them: the status of ZEPAppSettingsFile::Load.
long LoadSettingsFiles(ZEPAppSettingsFile& ioFile, const ZEPAppSettingsPaths& iPaths);

// ---- descriptions -------------------------------------------------------------------------------
// The kind's word in descriptions: check, spinner, combo, choice, button, editor, other.
const char* KindName(ZEPAppKind iKind);
// Every row of the settings table a control of the page shows, its first row first (the
// standard combo shows the name, its source flag and the two PLM lists); empty for a control
// that stores nothing.
std::vector<const ZEPAppSetting*> RowsOf(const ZEPAppPage& iPage, const std::string& iControl);
// The settings the controls of a page keep (iControls: its controls), as "repository/attribute":
// a page that shows another page's settings (the geometry page the grid page's) names them too.
std::set<std::string> SettingsShown(const ZEPAppPage& iPage, const std::vector<ZEPAppControl>& iControls);
// The row of a control with that stored attribute, else the control's first.
const ZEPAppSetting* RowOf(const ZEPAppPage& iPage, const std::string& iControl, const std::string& iAttribute);
// Whether a row holds one text rather than numbers or a list of texts.
bool IsSingleText(const ZEPAppSetting& iSetting);
// A value as JSON: numbers in an array, one text as a string, a list of texts as an array.
nlohmann::json ValueJson(const ZEPAppValue& iValue, bool iSingleText);
// The value in effect of a row, as JSON; null when its repository has none.
nlohmann::json EffectiveJson(const ZEPAppSetting& iSetting);
// The application's default of a row, as JSON.
nlohmann::json DefaultJson(const ZEPAppSetting& iSetting);
// A JSON value as text: numbers in their shortest exact form on one line, texts one a line.
std::string ValueText(const nlohmann::json& iValue);
// The name of scale range iRange (1 to 5) as the scales service gives it.
std::string ScaleName(int iRange);
// A scale range as a user names it: its number, 1 to 5, or its name in any case ("Large",
// "extra small", "extra-small"). False with oError saying what is taken.
bool ParseRange(const std::string& iText, int& oRange, std::string& oError);
// The pages that show a setting kept per scale range (their own or an embedded page's), by name.
std::vector<std::string> RangedPages();
// What a range given for a page without one is refused with: the pages that take it.
std::string RangeOnlyOnRangedPages();

} // namespace zepapp
