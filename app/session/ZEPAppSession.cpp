/*
 * Runs one drafting options session. It loads the user and administrator settings files, opens the
 * repositories the pages use, and builds a root window on which pages are opened. Start must run
 * first: it fills _file, _paths, _plmPath and _pRoot, which Page, Controls, Change, ShownOf and
 * AdminRows all rely on. Pages are opened once each and kept in _opened by page name, so later
 * reads see the same controls, and Change saves every file after a change that took effect. The
 * free functions describe rows and values as JSON or text, parse scale ranges and list the pages
 * that have them.
 */
#include "ZEPAppSession.h"

#include "ZEPAppSettingsRules.h"
#include "ZEPAppSketcher.h"
#include "ZEPAppStandards.h"

#include <algorithm>
#include <cctype>
#include <cerrno>

#include <unistd.h>

namespace zepapp {

namespace {

// Scale ranges of the drafting scales service, numbered from 1.
constexpr int kScaleRangeCount = 5;

std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

// Each char goes through unsigned char because std::tolower is undefined for negative values other
// than EOF, which a signed char holds for bytes above 127.
std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

} // namespace

// Used at construction and after destruction, so each session opens its repositories afresh rather
// than reading ones an earlier session left open.
void CloseRepositories() {
  ZEPSysSettingRepository::CloseAll();
  ZEPSysPreferenceRepository::CloseAll();
}

// The rule book is set before Load so it applies while the files are parsed. The repositories are
// opened and defaults applied even when Load fails, and Load's code is returned for the caller to
// judge.
long LoadSettingsFiles(ZEPAppSettingsFile& ioFile, const ZEPAppSettingsPaths& iPaths) {
  ioFile.SetRules(AppSettingRuleBook());
  const long rc = ioFile.Load(iPaths.user, iPaths.admin);
  for (const std::string& name : AppRepositories()) ioFile.OpenSettings(name);
  ioFile.OpenPreferences("DraftingOptions"); // where dialogs keep their places
  ApplyDefaults();
  return rc;
}

// ---- the session --------------------------------------------------------------------------------
ZEPAppSession::ZEPAppSession() { CloseRepositories(); }

ZEPAppSession::~ZEPAppSession() {
  _pRoot.reset(); // the pages go before the repositories they are bound to
  ZEPDlgDriver::Idle();
  CloseRepositories();
}

// Resolves the file paths from the options, then does the real work in the overload below.
int ZEPAppSession::Start(const ZEPAppSessionOptions& iOptions, bool iWrites, std::vector<ZEPAppReport>& oReport) {
  return Start(ResolveSettingsPaths(iOptions.settings, iOptions.admin), iOptions, iWrites, oReport);
}

// Each report pairs a flag that stops the request with its text. Warnings and disagreements never
// stop the request and are reported before any load error is looked at.
int ZEPAppSession::Start(const ZEPAppSettingsPaths& iPaths, const ZEPAppSessionOptions& iOptions, bool iWrites,
                         std::vector<ZEPAppReport>& oReport) {
  _paths = iPaths;
  const long rc = LoadSettingsFiles(_file, _paths);
  _loaded = SUCCEEDED(rc);
  _plmPath = ResolvePLMRepository(iOptions.plm);
  if (iOptions.useStandards)
    if (const std::string why = UseStandardsFolder(ResolveStandardsFolder(iOptions.standards)); !why.empty())
      oReport.push_back({false, why});
  _pRoot = std::make_unique<ZEPDlgWindow>(nullptr, "DraftingOptions", 0);
  for (const ZEPAppFileError& w : _file.LoadWarnings()) oReport.push_back({false, w.Text()});
  for (const std::string& w : DisagreeingSettings()) oReport.push_back({false, w});
  if (_loaded) return kExitOk;
  // A file that cannot be read at all (a FIFO, a device, too large) is not shown around.
  bool userFaulty = false, unreadable = false;
  for (const ZEPAppFileError& e : _file.LoadErrors()) {
    userFaulty = userFaulty || e.path == _paths.user;
    unreadable = unreadable || e.unreadable;
  }
  // With a faulty file, a request that writes always stops, and an unreadable file stops any
  // request. For example, a read with a user file that has a bad value goes on, and the values
  // shown simply leave that file out.
  const bool stop = iWrites || unreadable;
  // An administrator's file this user may not read is no fault of its content: only the
  // administrator can make it readable.
  bool adminDenied = false, otherFault = false;
  for (const ZEPAppFileError& e : _file.LoadErrors()) {
    // The access check runs again now, and errno is read straight after it, so that a permission
    // refusal on the administrator's file can be told apart from other unreadable cases such as a
    // FIFO.
    const bool denied = e.unreadable && e.path == _paths.admin && ::access(e.path.c_str(), R_OK) != 0 && errno == EACCES;
    adminDenied = adminDenied || denied;
    otherFault = otherFault || !denied;
    oReport.push_back({stop, e.Text()});
  }
  if (adminDenied)
    oReport.push_back({stop, "you may not read the administrator's file (" + _paths.admin +
                                 "): a permission problem for the administrator, who must make it readable by every "
                                 "user (chmod 644 on the file, 755 on its folders); its locks hold until then"});
  // The advice to correct a file is given only when some error is not the administrator's
  // permission problem, which the user cannot correct.
  if (stop) {
    oReport.push_back({true, otherFault ? "nothing was changed; correct or remove the faulty file, then try again"
                                        : "nothing was changed"});
    return kExitFile;
  }
  if (userFaulty) oReport.push_back({false, "the values shown leave the faulty file out"});
  if (_file.AdminFault())
    oReport.push_back({false, "no change is accepted until the administrator's file is corrected; the locks "
                              "shown are those that could be read"});
  return kExitOk;
}

// The user path is emptied and iWrites is false, so only the administrator's file is considered,
// and only an unreadable file stops the session.
int ZEPAppSession::StartAdministrator(const ZEPAppSessionOptions& iOptions, std::vector<ZEPAppReport>& oReport) {
  ZEPAppSettingsPaths paths = ResolveSettingsPaths(iOptions.settings, iOptions.admin);
  paths.user.clear();
  return Start(paths, iOptions, false, oReport);
}

// Takes the first row stored under iRepository and iAttribute, opens its page (on range iRange
// when it is not 0) and returns what its control shows. The result is empty when no row, page or
// control matches, or when the range cannot be selected.
std::string ZEPAppSession::ShownOf(const std::string& iRepository, const std::string& iAttribute, int iRange) {
  for (const ZEPAppSetting& s : AppSettings()) {
    if (s.repository != iRepository || s.stored != iAttribute) continue;
    const ZEPAppPage* page = PageOf(s);
    std::vector<ZEPAppControl> controls;
    std::string error;
    if (!page || Controls(*page, iRange, controls, error) != kExitOk) return std::string();
    const ZEPAppControl* control = FindPageControl(controls, s.control);
    return control ? control->Shown() : std::string();
  }
  return std::string();
}

// Groups the administrator's entries by page and control, so that a control storing several
// attributes gives one row. The result follows the map's order, so unmatched entries come after
// every page row.
std::vector<ZEPAppAdminRow> ZEPAppSession::AdminRows() {
  std::map<std::string, ZEPAppAdminRow> byKey; // "page.control", or "\x7f" and the attribute: last
  for (const auto& [repository, entries] : _file.AdminDoc().settings)
    for (const auto& [attribute, entry] : entries) {
      const ZEPAppSetting* setting = nullptr;
      // There is no break, so the last matching row wins here, whereas ShownOf takes the first.
      for (const ZEPAppSetting& s : AppSettings())
        if (s.repository == repository && s.stored == attribute) setting = &s;
      const ZEPAppPage* page = setting ? PageOf(*setting) : nullptr;
      const std::string key = page ? page->name + "." + setting->control : std::string();
      ZEPAppAdminRow& row = byKey[key.empty() ? "\x7f" + repository + "/" + attribute : key];
      nlohmann::json value = entry.value ? ValueJson(*entry.value, setting && IsSingleText(*setting)) : nlohmann::json();
      // Only a row's first entry sets its key, file, title and shown text. Later entries only add
      // locks and their own entry.
      if (row.entries.empty()) {
        row.key = key;
        row.file = _file.AdminSource(repository, attribute);
        if (page) {
          std::vector<ZEPAppControl> controls;
          std::string error;
          if (Controls(*page, 0, controls, error) == kExitOk)
            if (const ZEPAppControl* c = FindPageControl(controls, setting->control)) row.title = c->Title();
          // Kept per scale range: each range as the page shows it, once when they agree.
          std::string ranges, first;
          bool differ = false;
          const int count = static_cast<int>(setting->defaults.size());
          // Runs only for rows with five defaults, one per scale range. If every range shows "10",
          // shown is "10"; if range 3 shows "5", shown lists all five ranges as "1 name: 10; 2
          // name: 10; 3 name: 5; …".
          for (int r = 1; count == 5 && r <= count; ++r) {
            const std::string shown = ShownOf(repository, attribute, r);
            if (r == 1) first = shown;
            differ = differ || shown != first;
            ranges += (r > 1 ? "; " : "") + std::to_string(r) + " " + ScaleName(r) + ": " + shown;
          }
          row.shown = count == 5 ? (differ ? ranges : first) : ShownOf(repository, attribute);
        } else {
          // An attribute that no page shows is described by its stored value alone.
          row.shown = value.is_null() ? std::string() : ValueText(value);
          for (char& c : row.shown)
            if (c == '\n') c = ','; // a list of texts on one line
        }
      }
      if (entry.locked) {
        row.locked = true;
        // Each locker's name is added once, comma-separated.
        if (row.by.find(entry.by) == std::string::npos || row.by.empty())
          row.by += (row.by.empty() ? "" : ", ") + entry.by;
      }
      // Each entry copies the row's shown text and title as they stand at that point, so all of a
      // row's entries carry the first entry's description.
      row.entries.push_back({{"repository", repository},
                             {"attribute", attribute},
                             {"key", key.empty() ? nlohmann::json(nullptr) : nlohmann::json(key)},
                             {"locked", entry.locked},
                             {"by", entry.by},
                             {"value", value},
                             {"shown", row.shown},
                             {"title", row.title},
                             {"file", row.file}});
    }
  std::vector<ZEPAppAdminRow> rows;
  for (auto& [key, row] : byKey) rows.push_back(std::move(row));
  return rows;
}

void ZEPAppSession::PrintSketcher(std::ostream& oOut) {
  PrintSketcherSettings(oOut, &_file, ShownOf(kSketcherGeneralRepository, "Drw_settings_DragModeR14"));
}

// The name is lowercased before the lookup. On failure, the error adds a suggestion and every page
// name.
const ZEPAppPage* ZEPAppSession::Page(const std::string& iName, std::string& oError) const {
  if (const ZEPAppPage* page = FindPage(Lower(iName))) return page;
  std::vector<std::string> names;
  for (const ZEPAppPage& p : AppPages()) names.push_back(p.name);
  oError = "unknown page " + Quoted(iName) + "." + DidYouMean(iName, names) + " The pages are:";
  for (const std::string& name : names) oError += " " + name;
  return nullptr;
}

// Lists the pages RangedPages finds, in the order AppPages gives them.
std::string RangeOnlyOnRangedPages() {
  std::string pages;
  for (const std::string& name : RangedPages()) pages += (pages.empty() ? "" : ", ") + name;
  return "--range applies to the pages with a scale range only (" + pages + ")";
}

// Returns the cached frame unless iAfresh is set. In that case the old frame is deleted, and
// pointers returned for it earlier must no longer be used.
ZEPDlgFrame* ZEPAppSession::Open(const ZEPAppPage& iPage, bool iAfresh) {
  auto it = _opened.find(iPage.name);
  if (it != _opened.end() && !iAfresh) return it->second;
  if (it != _opened.end()) delete it->second;
  return _opened[iPage.name] = iPage.open(_pRoot.get());
}

int ZEPAppSession::Controls(const ZEPAppPage& iPage, int iRange, std::vector<ZEPAppControl>& oControls,
                            std::string& oError) {
  // Uses the cached page, so a range selected by an earlier call may still be showing.
  oControls = PageControls(Open(iPage), iPage.dialogButtons);
  // A range of 0 asks for no selection. A page already on the range asked for needs no change, and
  // a page that shows no range refuses any range as a usage error.
  if (iRange == 0 || ShownRange(oControls) == iRange) return kExitOk;
  if (ShownRange(oControls) == 0) {
    oError = RangeOnlyOnRangedPages();
    return kExitUsage;
  }
  const ZEPAppOutcome outcome = SelectRange(oControls, iRange);
  if (outcome.code != kExitOk) oError = outcome.message;
  return outcome.code;
}

const ZEPAppControl* ZEPAppSession::Control(const ZEPAppPage& iPage, const std::vector<ZEPAppControl>& iControls,
                                            const std::string& iName, std::string& oError) {
  if (const ZEPAppControl* control = FindPageControl(iControls, iName)) return control;
  std::vector<std::string> names;
  for (const ZEPAppControl& c : iControls) names.push_back(c.name);
  oError = "unknown control " + Quoted(iName) + " on page " + iPage.name + "." + DidYouMean(iName, names) +
           " Its controls are:";
  // Control names are padded to the longest one, then two spaces, so the titles line up; with "a"
  // and "abc", "a" gets four spaces before its title.
  std::size_t width = 0;
  for (const ZEPAppControl& c : iControls) width = std::max(width, c.name.size());
  for (const ZEPAppControl& c : iControls)
    oError += "\n  " + c.name + std::string(width - c.name.size(), ' ') + "  " + c.Title();
  return nullptr;
}

// Only the PLM add button needs the PLM repository loaded before it is operated; every other
// control passes straight through.
bool ZEPAppSession::PrepareChooser(const ZEPAppControl& iControl, ZEPAppOutcome& oOutcome) const {
  if (iControl.name != "pusStandardPLMAdd") return true;
  std::string error;
  if (LoadPLMRepository(_plmPath, error)) return true;
  oOutcome.code = kExitFile;
  oOutcome.message = "the PLM repository cannot be used: " + error + "\nnothing was changed";
  return false;
}

// The sub-dialog is closed whatever the outcome. Files are saved only when the change succeeded
// and changed something, and a failed save turns the outcome into a file error even though the
// control was already operated.
ZEPAppOutcome ZEPAppSession::Change(const std::vector<ZEPAppControl>& iControls, const ZEPAppControl& iControl,
                                    const std::string& iValue) {
  ZEPAppOutcome outcome;
  if (!PrepareChooser(iControl, outcome)) return outcome;
  outcome = OperateControl(iControls, iControl, iValue);
  CloseSubDialog(iControl); // as the user closes the dialog the change was made in
  if (outcome.code == kExitOk && outcome.changed && FAILED(_file.SaveAll())) {
    outcome.code = kExitFile;
    outcome.message = "the change was not saved: " + _file.LastError();
  }
  return outcome;
}

// Errors and warnings from the last load, as two arrays of sentences.
nlohmann::json ZEPAppSession::Problems() const {
  nlohmann::json errors = nlohmann::json::array(), warnings = nlohmann::json::array();
  for (const ZEPAppFileError& e : _file.LoadErrors()) errors.push_back(e.Text());
  for (const ZEPAppFileError& w : _file.LoadWarnings()) warnings.push_back(w.Text());
  return {{"errors", errors}, {"warnings", warnings}};
}

// ---- descriptions -------------------------------------------------------------------------------
std::string ScaleName(int iRange) {
  // Falls back to the range's number when no scales service is available.
  ZEPICkeScalesServices_var scales = ZEPGlobalFunctions2::GetScalesServices();
  return scales ? scales->GetScaleName(static_cast<ZEPCkeScale>(iRange)).str() : std::to_string(iRange);
}

const char* KindName(ZEPAppKind iKind) {
  switch (iKind) {
  case ZEPAppKind::Check:
    return "check";
  case ZEPAppKind::Spinner:
    return "spinner";
  case ZEPAppKind::Combo:
    return "combo";
  case ZEPAppKind::Choice:
    return "choice";
  case ZEPAppKind::Push:
    return "button";
  case ZEPAppKind::Editor:
    return "editor";
  case ZEPAppKind::Other:
    break;
  }
  return "other";
}

// Whether a row of the settings table holds one text rather than a list of texts.
bool IsSingleText(const ZEPAppSetting& iSetting) {
  return StoredKindOf(iSetting) == ZEPAppStored::Text;
}

// A value as JSON: numbers in an array, one text as a string, a list of texts as an array of
// strings. iSingleText: the value is one text.
nlohmann::json ValueJson(const ZEPAppValue& iValue, bool iSingleText) {
  // A single text is the list's first element, or an empty string when the list is empty.
  if (const auto* texts = std::get_if<std::vector<std::string>>(&iValue); texts && iSingleText)
    return texts->empty() ? std::string() : texts->front();
  // Any other value becomes JSON of whichever alternative the variant holds.
  return std::visit([](const auto& v) { return nlohmann::json(v); }, iValue);
}

// The values a repository reads for an attribute, as JSON; null when it has none.
nlohmann::json EffectiveJson(const ZEPAppSetting& iSetting) {
  const ZEPSysSettingRepository* repo = ZEPSysSettingRepository::GetRepository(iSetting.repository.c_str());
  const ZEPAppValue* value = repo ? repo->Effective(iSetting.stored) : nullptr;
  if (!value) return nullptr;
  return ValueJson(*value, IsSingleText(iSetting));
}

// A value as text: numbers in the shortest forms that read back exactly, on one line; texts as
// they are, one a line.
std::string ValueText(const nlohmann::json& iValue) {
  // Texts are joined by newlines and numbers by spaces: ["a","b"] gives "a\nb", and [1, 2.5] gives
  // "1 2.5".
  if (iValue.is_string()) return iValue.get<std::string>();
  std::string text;
  for (const auto& v : iValue)
    text += v.is_string() ? (text.empty() ? "" : "\n") + v.get<std::string>()
                          : (text.empty() ? "" : " ") + FormatNumber(v.get<double>());
  return text;
}

// The application's default of a row, as JSON.
nlohmann::json DefaultJson(const ZEPAppSetting& iSetting) {
  // Rows that are not text return their numeric defaults as they stand.
  if (!iSetting.text) return iSetting.defaults;
  return ValueJson(iSetting.texts, IsSingleText(iSetting));
}

// Every row of the settings table a control of the page shows, its first row first: the
// standard combo shows the name, its source flag and the two PLM lists. Empty for a control
// that stores nothing.
std::vector<const ZEPAppSetting*> RowsOf(const ZEPAppPage& iPage, const std::string& iControl) {
  // The control's first row fixes the page and control that all its rows share, in the settings
  // table's order.
  std::vector<const ZEPAppSetting*> rows;
  const ZEPAppSetting* first = SettingOf(iPage, iControl);
  if (!first) return rows;
  for (const ZEPAppSetting& s : AppSettings())
    if (s.page == first->page && s.control == first->control) rows.push_back(&s);
  return rows;
}

// Keys read "repository/attribute", one for each row that any of the controls shows.
std::set<std::string> SettingsShown(const ZEPAppPage& iPage, const std::vector<ZEPAppControl>& iControls) {
  std::set<std::string> shown;
  for (const ZEPAppControl& c : iControls)
    for (const ZEPAppSetting* row : RowsOf(iPage, c.name)) shown.insert(row->repository + "/" + row->stored);
  return shown;
}

// The row a request names: its stored attribute when it gave one, else the control's first.
const ZEPAppSetting* RowOf(const ZEPAppPage& iPage, const std::string& iControl, const std::string& iAttribute) {
  // A request without an attribute, or with one the control does not store, gets the control's
  // first row.
  for (const ZEPAppSetting* s : RowsOf(iPage, iControl))
    if (s->stored == iAttribute) return s;
  return SettingOf(iPage, iControl);
}

namespace {
// A name as compared: lower case, spaces, hyphens and underscores left out.
std::string Folded(const std::string& iText) {
  // For example, "A_b c" and "a-B-C" both fold to "abc".
  std::string folded;
  for (char c : iText)
    if (c != ' ' && c != '-' && c != '_') folded += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return folded;
}
} // namespace

bool ParseRange(const std::string& iText, int& oRange, std::string& oError) {
  // A single digit from 1 to 5 is taken as the number; "0" or "12" fall through to matching by
  // name.
  if (iText.size() == 1 && iText[0] >= '1' && iText[0] <= '5') {
    oRange = iText[0] - '0';
    return true;
  }
  std::string names;
  for (int r = 1; r <= kScaleRangeCount; ++r) {
    // The empty check keeps an empty text from matching a scale name that folds to nothing.
    if (!iText.empty() && Folded(iText) == Folded(ScaleName(r))) {
      oRange = r;
      return true;
    }
    // The list is built as the loop goes, so after a failed match it names all five ranges.
    names += (r > 1 ? ", " : "") + std::to_string(r) + " " + ScaleName(r);
  }
  oError = "no scale range " + Quoted(iText) + ": give its number or its name (" + names + ")";
  return false;
}

// A page counts as ranged when it shows at least one row with one default per scale range. The
// break lists each page once.
std::vector<std::string> RangedPages() {
  std::vector<std::string> names;
  for (const ZEPAppPage& page : AppPages())
    for (const ZEPAppSetting& s : AppSettings())
      if (s.defaults.size() == static_cast<std::size_t>(kScaleRangeCount) && page.Shows(s)) {
        names.push_back(page.name);
        break;
      }
  return names;
}

} // namespace zepapp
