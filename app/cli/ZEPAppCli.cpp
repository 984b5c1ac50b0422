/*
 * Runs the command-line form of the drafting options: CLI11 parses the words into a Request, and
 * Run hands it to one function per command (pages, show, get, set, reset, lock, unlock, default,
 * locks, list, render, serve, sketcher, gui, completion and the administrator's dump, load and
 * check). Most command functions build a Session, which loads the settings files, prints what
 * loading reported, finds the page and control a key names and prints a page as aligned lines.
 * RunCli wraps both streams in PrintableLines, turns exceptions into exit code kExitFailure, and
 * closes the repositories unless a session was left to the process's exit. Every function answers
 * one of the kExit codes, 0 when done.
 */
#include "ZEPAppCli.h"

#include "ZEPAppCliAdmin.h"
#include "ZEPAppInfo.h"
#include "ZEPAppKeys.h"
#include "ZEPAppPages.h"
#include "ZEPAppRender.h"
#include "ZEPAppServe.h"
#include "ZEPAppSession.h"
#include "ZEPAppSettingsFile.h"
#include "ZEPAppSettingsRules.h"
#include "ZEPAppSketcher.h"
#include "ZEPAppStandards.h"
#include "ZEPAppText.h"

// Handed to UseLimitsText by RunCli before any command runs.
extern const char ZEPAppLimitsText[]; // generated from tools/ZEPAppLimitsProbe.cpp

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <sstream>

#include <unistd.h>

namespace zepapp {

namespace {

// Every command, as the completion script offers them.
constexpr const char* kCommands[] = {"pages", "show",   "get",      "set",      "reset",      "lock",
                                     "unlock", "default", "locks",  "list",     "render",     "serve",
                                     "sketcher", "gui", "completion", "dump", "load", "check"};

std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

// Pads by the width TextWidth reports rather than the byte count, so columns of non-ASCII titles
// still line up; a text of width 3 padded to 5 gains two spaces, one already at least iWidth wide
// comes back unchanged.
std::string Pad(const std::string& s, std::size_t iWidth) {
  const std::size_t w = TextWidth(s);
  return w >= iWidth ? s : s + std::string(iWidth - w, ' ');
}

// What the command line asked for.
struct Request {
  // The global file options; each stays empty when its option is not given.
  std::string settings, admin, standards, plm;
  // page, control, value and attribute are filled by TakeKey from args; pages and html belong to
  // render.
  std::string page, control, value, attribute, html;
  std::vector<std::string> pages;
  std::vector<std::string> args; // a setting's key, then its value where one is taken
  bool hasValue = false;
  int range = 0; // 0: the range the grid page opens on
  std::string rangeText; // --range as given: a number or a name
  // The --all, --json, --raw and --remove flags.
  bool all = false, json = false, raw = false, remove = false;
  bool origin = false; // show: where each value in effect comes from
  int port = 0;       // serve: 0 for a free port
  bool noOpen = false; // serve: do not ask the desktop to open the page
};

// gui: the desktop dialog is a program of its own beside this one, so that no other command
// loads Qt; it takes the same files.
int RunGui(const Request& r, std::ostream& err) {
  std::error_code ec;
  // The companion program is looked for in the folder of this executable, read through
  // /proc/self/exe.
  const std::filesystem::path program =
      std::filesystem::read_symlink("/proc/self/exe", ec).parent_path() / "drafting-options-gui";
  // Neither a failed link read nor a program that is not executable starts anything: the answer is
  // an error naming what to build.
  if (ec || ::access(program.c_str(), X_OK) != 0) {
    err << "error: the desktop dialog (" << program.string() << ") is not built: it needs Qt 6 Widgets. Install "
        << "them (apt-get install qt6-base-dev), then build again (make test, or cmake --build build --target "
        << "drafting-options-gui).\n";
    return kExitFailure;
  }
  std::vector<std::string> words{program.string()};
  const std::pair<const char*, const std::string*> options[] = {
      {"--settings", &r.settings}, {"--admin", &r.admin}, {"--standards", &r.standards}, {"--plm-repository", &r.plm}};
  // Only the file options actually given are passed on, each as the option followed by its value.
  for (const auto& [option, value] : options)
    if (!value->empty()) words.insert(words.end(), {option, *value});
  std::vector<char*> argv;
  // argv points into the strings of words, which must stay alive until execv.
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  ::execv(argv[0], argv.data());
  // execv returns only when it failed, so errno still holds its reason here.
  err << "error: cannot start " << program.string() << ": " << std::strerror(errno) << "\n";
  return kExitFailure;
}

// Takes the setting named at the start of the request's arguments (PAGE CONTROL, PAGE.CONTROL
// or its stored attribute) and between iMin and iMax values after it.
int TakeKey(Request& ioRequest, std::size_t iMin, std::size_t iMax, std::ostream& err) {
  ZEPAppKey key;
  std::size_t used = 0;
  std::string error;
  // ResolveKey says how many leading words the key took in used: one for PAGE.CONTROL or an
  // attribute, two for PAGE CONTROL.
  if (!ResolveKey(ioRequest.args, key, used, error)) {
    err << "error: " << error << "\n";
    return kExitUsage;
  }
  // The words after the key are the values; for "set grid editorGridSpacing 2.5cm" the key takes
  // two of three words, leaving one value, which set's limits of 1 to 1 accept.
  const std::size_t values = ioRequest.args.size() - used;
  if (values < iMin || values > iMax) {
    err << "error: " << (values < iMin ? "a value is needed after " : "too many values after ") << key.page->name
        << "." << key.control << "\n";
    return kExitUsage;
  }
  // Only the first value is kept; callers allow at most one.
  ioRequest.page = key.page->name;
  ioRequest.control = key.control;
  ioRequest.hasValue = values > 0;
  ioRequest.value = values > 0 ? ioRequest.args[used] : "";
  // Empty when the key names a control that keeps no setting of its own.
  ioRequest.attribute = key.setting ? key.setting->stored : "";
  return kExitOk;
}

} // namespace

namespace {

bool gExitAfterCommand = false; // ExitAfterCommand: the process ends once RunCli answers
bool gSessionLeft = false;      // a session of this run was left to the exit

// One run of the application: the session, with what it reports said on the error stream.
class Session {
public:
  // _session refers to *_owned, so _owned must stay declared before _session for it to exist when
  // the reference is bound.
  Session(std::ostream& out, std::ostream& err)
      : _out(out), _err(err), _owned(std::make_unique<ZEPAppSession>()), _session(*_owned) {}
  // Left to the process's exit when that comes next: what a command changes is saved before it
  // answers, and taking its pages down writes nothing.
  ~Session() {
    // release hands the session to the process's exit: its destructor never runs, and gSessionLeft
    // makes RunCli skip closing the repositories afterwards.
    if (gExitAfterCommand) {
      (void)_owned.release();
      gSessionLeft = true;
    }
  }
  // A copy's _session would refer to the other object's session.
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Loads the files. Values that are not used are reported; a faulty file is reported and a
  // command that writes stops there (a faulty administrator's file stops every write).
  int Start(const Request& iRequest, bool iWrites) {
    std::vector<ZEPAppReport> report;
    // The four paths go in as given; an empty one is left to the session to resolve. The return
    // code is passed on unchanged after every report line is printed.
    const int rc = _session.Start({iRequest.settings, iRequest.admin, iRequest.standards, iRequest.plm}, iWrites, report);
    for (const ZEPAppReport& r : report) _err << (r.error ? "error: " : "warning: ") << r.text << "\n";
    return rc;
  }

  // Loads the administrator's file alone, for what it gives whatever the user chose.
  int StartAdministrator(const Request& iRequest) {
    std::vector<ZEPAppReport> report;
    // Same reporting as Start, but only the administrator's file is loaded.
    const int rc =
        _session.StartAdministrator({iRequest.settings, iRequest.admin, iRequest.standards, iRequest.plm}, report);
    for (const ZEPAppReport& r : report) _err << (r.error ? "error: " : "warning: ") << r.text << "\n";
    return rc;
  }

  // The page of that name, or null after listing the valid ones.
  const ZEPAppPage* Page(const std::string& iName) { return Said(_session.Page(iName, _error)); }
  ZEPDlgFrame* Open(const ZEPAppPage& iPage, bool iAfresh = false) { return _session.Open(iPage, iAfresh); }
  // The controls of an opened page showing iRange (0: as it opened).
  int Controls(const ZEPAppPage& iPage, int iRange, std::vector<ZEPAppControl>& oControls) {
    // On failure the session's error text is printed before the code is passed on.
    const int rc = _session.Controls(iPage, iRange, oControls, _error);
    if (rc != kExitOk) _err << "error: " << _error << "\n";
    return rc;
  }

  // Loads the files, then finds the request's page (showing its range) and, when asked, its
  // control; a non-zero exit code after reporting what was wrong.
  int Target(const Request& iRequest, bool iWrites, const ZEPAppPage*& oPage,
             std::vector<ZEPAppControl>& oControls, const ZEPAppControl** oControl) {
    // Each step stops at its first failure and answers its code; every error has been printed by
    // then.
    if (int rc = Start(iRequest, iWrites)) return rc;
    oPage = Page(iRequest.page);
    if (!oPage) return kExitUsage;
    if (int rc = Controls(*oPage, iRequest.range, oControls)) return rc;
    // A null oControl (as show passes) asks for the page and its controls only.
    if (!oControl) return kExitOk;
    *oControl = Control(*oPage, oControls, iRequest.control);
    return *oControl ? kExitOk : kExitUsage;
  }

  const ZEPAppControl* Control(const ZEPAppPage& iPage, const std::vector<ZEPAppControl>& iControls,
                               const std::string& iName) {
    return Said(ZEPAppSession::Control(iPage, iControls, iName, _error));
  }

  // The page as lines: section titles, then each control's title, value and marks; iOrigin:
  // each line starts with where the value in effect comes from.
  void Print(const ZEPAppPage& iPage, const std::vector<ZEPAppControl>& iControls,
             bool iWithNames, bool iOrigin = false) {
    // A page whose controls show a scale range names it in the heading; ShownRange answers 0 for a
    // page without ranges.
    _out << iPage.title << "  [" << iPage.name << "]";
    if (int range = ShownRange(iControls))
      _out << "  scale range " << range << ": " << ScaleName(range);
    _out << "\n";
    // A first pass over every control measures each column so the second pass can align them;
    // origins are measured only when asked, as each needs a Describe.
    std::size_t nameWidth = 0, titleWidth = 0, valueWidth = 0, attributeWidth = 0, originWidth = 0;
    auto origin = [&](const ZEPAppControl& c) { return OriginName(_session.Describe(iPage, iControls, c).origin); };
    // "-" marks a control that keeps no setting.
    auto attribute = [&iPage](const ZEPAppControl& c) {
      const ZEPAppSetting* s = SettingOf(iPage, c.name);
      return s ? s->stored : std::string("-");
    };
    for (const ZEPAppControl& c : iControls) {
      nameWidth = std::max(nameWidth, c.name.size());
      titleWidth = std::max(titleWidth, TextWidth(c.Title()));
      valueWidth = std::max(valueWidth, TextWidth(c.Shown()));
      attributeWidth = std::max(attributeWidth, attribute(c).size());
      if (iOrigin) originWidth = std::max(originWidth, std::string(origin(c)).size());
    }
    // A value no section has, so the first control always starts a section; an empty section then
    // prints no heading.
    std::string section = "\x01"; // no section yet
    for (const ZEPAppControl& c : iControls) {
      if (c.section != section) {
        section = c.section;
        if (!section.empty()) {
          _out << "  " << section;
          // A dialog whose button cannot be pressed now: its controls are greyed, and this says why.
          if (c.opener && !c.opener->IsEffectivelyEnabled())
            for (const ZEPAppControl& button : iControls)
              if (button.inner == c.opener || button.widget == c.opener)
                _out << "  (cannot be opened now: " << WhyRefused(iControls, button) << ")";
          _out << "\n";
        }
      }
      std::string marks;
      if (c.Kind() == ZEPAppKind::Push)
        marks += c.name == "pusStandardPLMAdd"      ? "  (button: give it a PLM standard's name or key to add)"
                 : c.name == "pusStandardPLMRemove" ? "  (button: give it a listed PLM standard to remove)"
                                                    : "  (button: opens a dialog)";
      // A locked control shows its lock text instead of "(disabled)"; the note about overriding
      // appears only when the lock hides a value of the user's own.
      if (c.Locked()) {
        marks += "  \xF0\x9F\x94\x92 " + c.LockText();
        if (_session.Describe(iPage, iControls, c).overriddenByLock)
          marks += " (overrides your own value, kept for when it is unlocked; reset removes it)";
      }
      else if (c.Disabled())
        marks += "  (disabled)";
      // Value and attribute are padded only when marks follow them, so a line without marks ends
      // without trailing spaces.
      std::string line = "    ";
      if (iOrigin) line += Pad(origin(c), originWidth) + "  ";
      if (iWithNames) line += Pad(c.name, nameWidth) + "  ";
      line += Pad(c.Title(), titleWidth) + "  ";
      if (iWithNames)
        line += Pad(c.Shown(), valueWidth) + "  " + (marks.empty() ? attribute(c) : Pad(attribute(c), attributeWidth));
      else
        line += marks.empty() ? c.Shown() : Pad(c.Shown(), valueWidth);
      _out << line + marks << "\n";
    }
  }

  ZEPAppSession& Core() { return _session; }
  ZEPAppSettingsFile& File() { return _session.File(); }
  const ZEPAppSettingsPaths& Paths() const { return _session.Paths(); }

  // Reads the PLM repository for the chooser, before a control that opens it is operated; a
  // non-zero exit code after saying why the file cannot be used.
  int PrepareChooser(const ZEPAppControl& iControl) {
    ZEPAppOutcome outcome;
    // On failure the outcome's own code is the exit code, after its message.
    if (_session.PrepareChooser(iControl, outcome)) return kExitOk;
    _err << "error: " << outcome.message << "\n";
    return outcome.code;
  }

private:
  // Says the error of a look-up that found nothing.
  template <class T> T* Said(T* iFound) {
    // _error holds the text of the look-up that just failed.
    if (!iFound) _err << "error: " << _error << "\n";
    return iFound;
  }

  std::ostream& _out;
  std::ostream& _err;
  std::unique_ptr<ZEPAppSession> _owned;
  ZEPAppSession& _session;
  std::string _error;
};

// std::filesystem::exists with an error code answers false when it fails, so an unreadable path is
// also described as having no file yet.
std::string Described(const std::string& iPath, const char* iNone) {
  if (iPath.empty()) return iNone;
  std::error_code ec;
  return iPath + (std::filesystem::exists(iPath, ec) ? "" : " (no file yet: defaults)");
}

// ---- commands -----------------------------------------------------------------------------------
int Overview(const Request& iRequest, std::ostream& out, std::ostream& err) {
  Session session(out, err);
  // Nothing is written, so the files are opened with iWrites false.
  if (int rc = session.Start(iRequest, false)) return rc;
  out << "Drafting options\n";
  out << "  settings: " << Described(session.Paths().user, "none (nothing can be saved)") << "\n";
  out << "  administrator's settings: "
      << (session.Paths().admin.empty() ? "none" : session.Paths().admin) << "\n";
  for (const ZEPAppPage& page : AppPages()) {
    std::vector<ZEPAppControl> controls;
    // Each page is shown at range 0, as it opens; one page that fails stops the overview with its
    // code.
    if (int rc = session.Controls(page, 0, controls)) return rc;
    out << "\n";
    session.Print(page, controls, false);
  }
  out << "\n'" << kAppName << " show PAGE' lists the control names that get, set and reset take.\n";
  return kExitOk;
}

int ListPages(const Request& iRequest, std::ostream& out) {
  // The page list needs no settings files: no session is started.
  if (iRequest.json) {
    nlohmann::json all = nlohmann::json::array();
    for (const ZEPAppPage& p : AppPages()) all.push_back({{"page", p.name}, {"title", p.title}});
    out << all.dump(2) << "\n";
    return kExitOk;
  }
  std::size_t width = 0;
  for (const ZEPAppPage& p : AppPages())
    width = std::max(width, p.name.size());
  for (const ZEPAppPage& p : AppPages())
    out << Pad(p.name, width) << "  " << p.title << "\n";
  return kExitOk;
}

// What the sketcher reads from the same repositories (the grid page writes part of it).
int Sketcher(const Request& iRequest, std::ostream& out, std::ostream& err) {
  Session session(out, err);
  if (int rc = session.Start(iRequest, false)) return rc;
  session.Core().PrintSketcher(out);
  return kExitOk;
}

int Show(const Request& iRequest, std::ostream& out, std::ostream& err) {
  Session session(out, err);
  const ZEPAppPage* page = nullptr;
  std::vector<ZEPAppControl> controls;
  // No control is asked for: show takes only a page.
  if (int rc = session.Target(iRequest, false, page, controls, nullptr)) return rc;
  if (!iRequest.json) {
    session.Print(*page, controls, true, iRequest.origin);
    return kExitOk;
  }
  // range is 0 for a page without scale ranges.
  nlohmann::json j = {{"page", page->name}, {"title", page->title}, {"range", ShownRange(controls)}};
  j["controls"] = nlohmann::json::array();
  for (const ZEPAppControl& c : controls) j["controls"].push_back(session.Core().Describe(*page, controls, c).Json());
  out << j.dump(2) << "\n";
  return kExitOk;
}

int Get(const Request& iRequest, std::ostream& out, std::ostream& err) {
  Session session(out, err);
  const ZEPAppPage* page = nullptr;
  std::vector<ZEPAppControl> controls;
  const ZEPAppControl* control = nullptr;
  if (int rc = session.Target(iRequest, false, page, controls, &control)) return rc;
  // RowOf picks the setting the request's attribute names, which may be a further setting of the
  // control rather than its own; ownRow tells the two apart.
  const ZEPAppSetting* setting = RowOf(*page, control->name, iRequest.attribute);
  const bool ownRow = setting && setting == SettingOf(*page, control->name);
  const ZEPAppDescription described = session.Core().Describe(*page, controls, *control, setting);
  if (iRequest.json)
    out << described.Json().dump(2) << "\n";
  else if (iRequest.raw && setting) // what the user's file holds, else the value in effect
    out << described.RawText() << "\n";
  else if (!ownRow && setting) // a further setting of the control: the value in effect
    out << ValueText(described.effective) << "\n";
  else
    out << control->Shown() << "\n"; // a control without setting stores nothing
  return kExitOk;
}

// Every setting of every page, its dialogs' included: one line each, or JSON.
int List(const Request& iRequest, std::ostream& out, std::ostream& err) {
  Session session(out, err);
  // Only reads, so iWrites is false; every page is taken at range 0.
  if (int rc = session.Start(iRequest, false)) return rc;
  nlohmann::json all = nlohmann::json::array();
  for (const ZEPAppPage& page : AppPages()) {
    std::vector<ZEPAppControl> controls;
    if (int rc = session.Controls(page, 0, controls)) return rc;
    for (const ZEPAppControl& c : controls)
      for (const ZEPAppSetting* setting : RowsOf(page, c.name)) {
        if (setting->page != page.table) break; // an embedded page's: listed on its own page
        if (iRequest.json) {
          all.push_back(session.Core().Describe(page, controls, c, setting).Json());
          continue;
        }
        // A further setting of the control: what it holds, as JSON.
        out << page.name << "." << c.name << "  " << setting->stored << "  "
            << (setting == SettingOf(page, c.name) ? c.Shown() : EffectiveJson(*setting).dump());
        if (c.Locked()) out << "  (locked: " << c.LockText() << ")";
        else if (c.Disabled()) out << "  (disabled)";
        out << "\n";
      }
  }
  if (iRequest.json) out << all.dump(2) << "\n";
  return kExitOk;
}

int Set(const Request& iRequest, std::ostream& out, std::ostream& err) {
  Session session(out, err);
  const ZEPAppPage* page = nullptr;
  std::vector<ZEPAppControl> controls;
  const ZEPAppControl* control = nullptr;
  // iWrites true: a faulty settings file stops the change before anything is operated.
  if (int rc = session.Target(iRequest, true, page, controls, &control)) return rc;
  // The range is read before Change, for the message about which range changed.
  const int range = ShownRange(controls);
  const ZEPAppOutcome outcome = session.Core().Change(controls, *control, iRequest.value);
  if (outcome.code != kExitOk) {
    // A file error does not claim that nothing was changed.
    err << "error: " << outcome.message << (outcome.code == kExitFile ? "\n" : "\nnothing was changed\n");
    return outcome.code;
  }
  if (!outcome.warning.empty()) err << "warning: " << outcome.warning << "\n";
  out << outcome.message;
  const ZEPAppSetting* setting = SettingOf(*page, control->name);
  // A setting with more than one default keeps one value per scale range, so the range changed is
  // named.
  if (setting && setting->defaults.size() > 1 && range)
    out << "  (scale range " << range << ": " << ScaleName(range) << ")";
  // A control without a setting, that opens no dialog and is no push button, changes only what
  // this run shows.
  if (!setting && !control->opensNewerDialog && control->Kind() != ZEPAppKind::Push)
    out << "  (only for this run: it stores nothing; --range N chooses a range)";
  out << "\n";
  return kExitOk;
}

int Reset(const Request& iRequest, std::ostream& out, std::ostream& err) {
  // Refuses both --all with a key and neither; a page given without a control is refused too.
  // "reset --all grid x" and a bare "reset" both stop here.
  if (iRequest.all == !iRequest.page.empty() ||
      (!iRequest.page.empty() && iRequest.control.empty())) {
    err << "error: reset takes PAGE CONTROL, or --all\n";
    return kExitUsage;
  }
  // A reset clears every range at once, so --range is refused in words of this program rather than
  // ignored.
  if (iRequest.range) {
    err << "error: reset puts a setting back to its default in every scale range: --range does not apply "
           "(set KEY VALUE --range N changes one range)\n";
    return kExitUsage;
  }
  Session session(out, err);
  if (int rc = session.Start(iRequest, true)) return rc;
  if (iRequest.all) {
    if (FAILED(session.File().ResetAll())) {
      err << "error: " << session.File().LastError() << "\n";
      return kExitFile;
    }
    out << "Every setting is back to its default";
    int kept = 0;
    // Counts settings whose stored attribute is locked; a repository that cannot be found counts
    // as not locked.
    for (const ZEPAppSetting& s : AppSettings()) {
      ZEPSysSettingRepository* repo = ZEPSysSettingRepository::GetRepository(s.repository.c_str());
      kept += repo && repo->IsLocked(s.stored) ? 1 : 0;
    }
    if (kept) out << ", except " << kept << " locked by the administrator";
    out << ".\n";
    return kExitOk;
  }
  const ZEPAppPage* page = session.Page(iRequest.page);
  if (!page) return kExitUsage;
  std::vector<ZEPAppControl> controls;
  if (int rc = session.Controls(*page, 0, controls)) return rc;
  const ZEPAppControl* control = session.Control(*page, controls, iRequest.control);
  if (!control) return kExitUsage;
  const ZEPAppSetting* setting = SettingOf(*page, control->name);
  if (!setting) {
    err << "error: " << Quoted(control->Title()) << " (" << control->name
        << ") keeps no setting of its own\n";
    return kExitUsage;
  }
  // A control of a dialog that cannot be opened now is out of reach for a reset as for a change.
  if (control->opener && !control->opener->IsEffectivelyEnabled()) {
    err << "error: " << WhyRefused(controls, *control) << "\nnothing was changed\n";
    return kExitRefused;
  }
  // Every setting the control shows goes back together. Under a lock, only the user's own value
  // the file keeps can go: without one there is nothing to reset.
  const std::vector<const ZEPAppSetting*> rows = RowsOf(*page, control->name);
  std::string lockText;
  bool ownValue = false;
  // The first lock text found is kept, a generic one when the lock gives none; ownValue turns true
  // once any row has a value in the user's file.
  for (const ZEPAppSetting* row : rows) {
    ZEPSysSettingRepository* repo = ZEPSysSettingRepository::GetRepository(row->repository.c_str());
    ZEPSettingInfo info;
    if (repo && repo->IsLocked(row->stored) && SUCCEEDED(repo->GetLockInfo(row->stored, info)) && lockText.empty())
      lockText = info.GetLockText().empty() ? "Locked by an administrator" : info.GetLockText();
    ownValue = ownValue || session.File().UserFileValue(row->repository, row->stored);
  }
  // A locked group with no user value of its own has nothing to remove, so the reset is refused.
  if (!lockText.empty() && !ownValue) {
    err << "error: " << Quoted(control->Title()) << " is locked: " << lockText << "\nnothing was changed\n";
    return kExitRefused;
  }
  // Copied now: the next call refills controls, and control points into the vector being replaced.
  const std::string name = control->name, title = control->Title();
  for (const ZEPAppSetting* row : rows) {
    ZEPSysSettingRepository* repo = ZEPSysSettingRepository::GetRepository(row->repository.c_str());
    // A locked row with no user value is left alone; the other rows of the group are still reset.
    if (repo && repo->IsLocked(row->stored) && !session.File().UserFileValue(row->repository, row->stored)) continue;
    if (FAILED(session.File().Reset(row->repository, row->stored))) {
      err << "error: " << session.File().LastError() << "\n";
      return kExitFile;
    }
  }
  // Reopening afresh makes the controls show the values just reset.
  controls = PageControls(session.Open(*page, true), page->dialogButtons); // shows the default now
  const ZEPAppControl* shown = FindPageControl(controls, name);
  if (!lockText.empty()) {
    out << title << ": your own value was removed; the lock holds it at " << (shown ? shown->Shown() : "") << " ("
        << lockText << ")\n";
    return kExitOk;
  }
  out << title << ": " << (shown ? shown->Shown() : "") << " (default";
  if (setting->defaults.size() > 1) out << ", every scale range";
  out << ")\n";
  return kExitOk;
}

// lock KEY [VALUE], unlock KEY, default KEY VALUE and default --remove KEY: the administrator's
// file. A value is taken as set takes it, by operating the control on this run only (nothing is
// written to the user's file), then recorded in the administrator's file.
int Administer(const Request& iRequest, ZEPAppAdminAction iAction, std::ostream& out, std::ostream& err) {
  Session session(out, err);
  const ZEPAppPage* page = nullptr;
  std::vector<ZEPAppControl> controls;
  const ZEPAppControl* control = nullptr;
  if (int rc = session.Target(iRequest, true, page, controls, &control)) return rc;
  // Checked after Target so that a bad key is reported first.
  if (session.Paths().admin.empty()) {
    err << "error: no administrator's file: give --admin FILE or set " << kAdminFileEnv << "\n";
    return kExitUsage;
  }
  const ZEPAppSetting* setting = SettingOf(*page, control->name);
  if (!setting) {
    err << "error: " << Quoted(control->Title()) << " (" << control->name << ") keeps no setting of its own\n";
    return kExitUsage;
  }
  // Every setting the control shows is administered together (the standard's name with its
  // source flag and the PLM lists): a lock on part of them would leave the rest to disagree.
  const std::vector<const ZEPAppSetting*> rows = RowsOf(*page, control->name);
  // One value per row; each stays empty unless a VALUE was given and the row's repository then has
  // an effective value.
  std::vector<std::optional<ZEPAppValue>> values(rows.size());
  const std::string key = page->name + "." + control->name;
  auto refuseLocked = [&](const std::string& iLockText) {
    err << "error: " << key << " is locked (" << iLockText << "): a default does not change a locked value; "
        << "change it with '" << kAppName << " lock " << key << " VALUE', or unlock it first\nnothing was changed\n";
    return kExitRefused;
  };
  // A default, set or removed, is refused on the first locked row of the group; the value stays
  // governed by the lock.
  if (iAction == ZEPAppAdminAction::Default || iAction == ZEPAppAdminAction::RemoveDefault)
    for (const ZEPAppSetting* row : rows)
      if (ZEPSysSettingRepository* repo = ZEPSysSettingRepository::GetRepository(row->repository.c_str()))
        if (ZEPSettingInfo info; repo->IsLocked(row->stored) && SUCCEEDED(repo->GetLockInfo(row->stored, info)))
          return refuseLocked(info.GetLockText());
  if (iRequest.hasValue) {
    bool wasLocked = false; // a new value for a lock: the control must take it first
    // The lock is lifted in the loaded repository so that operating the control with the new value
    // is not refused.
    for (const ZEPAppSetting* row : rows)
      if (ZEPSysSettingRepository* repo = ZEPSysSettingRepository::GetRepository(row->repository.c_str()))
        if (repo->IsLocked(row->stored)) {
          repo->SetLock(row->stored, false);
          wasLocked = true;
        }
    if (wasLocked) {
      const std::string name = control->name;
      // The page is rebuilt afresh and the control found again by name, since controls is refilled
      // and the old pointer would point into replaced storage.
      session.Open(*page, true);
      if (int rc = session.Controls(*page, iRequest.range, controls)) return rc;
      control = FindPageControl(controls, name);
      if (!control) return kExitFailure;
    }
    // Controls that open the PLM chooser need its repository read first; a failure stops with the
    // chooser's code.
    if (int rc = session.PrepareChooser(*control)) return rc;
    const ZEPAppOutcome outcome = OperateControl(controls, *control, iRequest.value);
    // The dialog a control opened is closed whatever the outcome, before any error returns.
    CloseSubDialog(*control);
    if (outcome.code != kExitOk) {
      err << "error: " << outcome.message << "\nnothing was changed\n";
      return outcome.code;
    }
    if (!outcome.warning.empty()) err << "warning: " << outcome.warning << "\n";
    // The values recorded are what the repositories hold once the control has taken the value, so
    // the administrator's file stores the same form set would.
    for (std::size_t i = 0; i < rows.size(); ++i)
      if (const ZEPSysSettingRepository* repo = ZEPSysSettingRepository::GetRepository(rows[i]->repository.c_str()))
        if (const ZEPAppValue* now = repo->Effective(rows[i]->stored)) values[i] = *now;
  }
  std::string attribute; // the stored attributes, for the messages
  for (const ZEPAppSetting* row : rows) attribute += (attribute.empty() ? "" : ", ") + row->stored;
  // In one write: should it fail, no part of the group has changed.
  std::vector<ZEPAppAdminEdit> edits;
  // Every row gets the same action, and all go to the file in one call.
  for (std::size_t i = 0; i < rows.size(); ++i) edits.push_back({iAction, rows[i]->repository, rows[i]->stored, values[i]});
  const long rc = session.File().Administer(edits);
  // The administrator's file holds a lock it did not hold when the session loaded it.
  if (rc == kAdminLockedRefusal) return refuseLocked("locked meanwhile in " + session.File().AdminPath());
  if (FAILED(rc)) {
    err << "error: " << session.File().LastError() << "\n";
    return kExitFile;
  }
  if (const std::string why = WhyNotReadableByOthers(session.File().AdminPath()); !why.empty())
    err << "warning: " << why << "\n";
  // 1 from Administer means nothing to do: no default to remove or no lock to lift.
  if (rc == 1) {
    out << attribute
        << (iAction != ZEPAppAdminAction::Unlock ? " had no default" : rows.size() > 1 ? " were not locked" : " was not locked")
        << "; nothing changed\n";
    return kExitOk;
  }
  // What the page shows now, padlock included.
  const std::string name = control->name;
  session.Open(*page, true);
  if (int rc2 = session.Controls(*page, iRequest.range, controls)) return rc2;
  const ZEPAppControl* shown = FindPageControl(controls, name);
  // Indexed by the action's value, so its order follows that of ZEPAppAdminAction.
  static const char* const kDone[] = {"Locked ", "Unlocked ", "Default for everyone of ", "Removed the default of "};
  out << kDone[static_cast<int>(iAction)] << attribute << " (" << page->name << "." << name << ") in "
      << session.File().AdminPath() << "\n";
  // A removed default is not shown as a value: the application's own one takes over only on the
  // next command.
  if (iAction == ZEPAppAdminAction::RemoveDefault)
    out << "  the application's own default applies from the next command on\n";
  else if (shown)
    out << "  " << shown->Title() << " = " << shown->Shown() << "\n";
  return kExitOk;
}

// Every lock and default of the administrator's file, one line per control: its value as set
// takes it, and who locked it where.
int Locks(const Request& iRequest, std::ostream& out, std::ostream& err) {
  Session session(out, err);
  // Only the administrator's file is loaded: the user's own values play no part in the locks.
  if (int rc = session.StartAdministrator(iRequest)) return rc;
  const std::vector<ZEPAppAdminRow> rows = session.Core().AdminRows();
  if (iRequest.json) {
    nlohmann::json all = nlohmann::json::array();
    // JSON lists each entry of each row on its own, so a control with several attributes gives
    // several objects.
    for (const ZEPAppAdminRow& row : rows)
      for (const nlohmann::json& e : row.entries) all.push_back(e);
    out << all.dump(2) << "\n";
    return kExitOk;
  }
  out << "Administrator's file: " << (session.Paths().admin.empty() ? "none" : session.Paths().admin) << "\n";
  for (const std::string& dropin : session.File().DropInPaths()) out << "Drop-in policy file: " << dropin << "\n";
  if (rows.empty()) out << "  no lock and no default\n";
  // A row without a control key is named by the repository and attribute of each of its entries.
  auto named = [](const ZEPAppAdminRow& iRow) {
    if (!iRow.key.empty()) return iRow.key;
    std::string attributes;
    for (const nlohmann::json& e : iRow.entries)
      attributes += e["repository"].get<std::string>() + "/" + e["attribute"].get<std::string>();
    return attributes + " (no control)";
  };
  auto state = [](const ZEPAppAdminRow& iRow) {
    return iRow.locked ? "locked by " + (iRow.by.empty() ? std::string("an administrator") : iRow.by)
                       : std::string("default");
  };
  std::size_t keyWidth = 0, valueWidth = 0, stateWidth = 0;
  for (const ZEPAppAdminRow& row : rows) {
    keyWidth = std::max(keyWidth, TextWidth(named(row)));
    // An empty value is printed as "" so that its column is not blank.
    valueWidth = std::max(valueWidth, TextWidth(row.shown.empty() ? "\"\"" : row.shown));
    stateWidth = std::max(stateWidth, TextWidth(state(row)));
  }
  for (const ZEPAppAdminRow& row : rows)
    out << "  " << Pad(named(row), keyWidth) << "  " << Pad(row.shown.empty() ? "\"\"" : row.shown, valueWidth)
        << "  " << Pad(state(row), stateWidth) << "  " << row.file << "\n";
  return kExitOk;
}

// A bash completion script: commands, pages, each page's controls and the stored attributes.
int Completion(std::ostream& out) {
  std::string pages, keys, commands;
  std::ostringstream perPage;
  for (const char* command : kCommands) commands += std::string(commands.empty() ? "" : " ") + command;
  // No files are given, so the pages open on the application's defaults, under a root window made
  // only for this.
  ZEPAppSettingsFile file; // no files: the application's defaults
  for (const std::string& name : AppRepositories()) file.OpenSettings(name);
  ApplyDefaults();
  ZEPDlgWindow root(nullptr, "DraftingOptions", 0);
  for (const ZEPAppPage& page : AppPages()) {
    pages += " " + page.name;
    std::string controls;
    // The control names come from the pages as they open, dialog buttons included.
    for (const ZEPAppControl& c : PageControls(page.open(&root), page.dialogButtons)) {
      controls += " " + c.name;
      keys += " " + page.name + "." + c.name;
    }
    // substr drops the leading space; an empty control list stays empty.
    perPage << "    " << page.name << ") words=\"" << controls.substr(controls.empty() ? 0 : 1) << "\" ;;\n";
  }
  // Stored attributes are offered as keys too, since get, set and the other key commands take
  // them.
  for (const ZEPAppSetting& s : AppSettings()) keys += " " + s.stored;
  ZEPDlgDriver::Idle();
  out << "# bash completion for " << kAppName << ": source it, or put it in ~/.local/share/bash-completion/completions/\n"
      << "_drafting_options() {\n"
      << "  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]} words\n"
      << "  local commands=\"" << commands << "\"\n"
      << "  local pages=\"" << pages.substr(1) << "\"\n"
      << "  local keys=\"" << keys.substr(1) << "\"\n"
      << "  case \"$prev\" in\n"
      << "    drafting-options) words=\"$commands\" ;;\n"
      << "    show|render) words=\"$pages\" ;;\n"
      << "    get|set|reset|lock|unlock|default) words=\"$pages $keys\" ;;\n"
      << perPage.str() << "    *) words=\"\" ;;\n"
      << "  esac\n"
      << "  case \"$prev\" in load|check) COMPREPLY=($(compgen -f -- \"$cur\")); return ;; esac\n"
      << "  COMPREPLY=($(compgen -W \"$words\" -- \"$cur\"))\n"
      << "}\n"
      << "complete -F _drafting_options " << kAppName << "\n";
  return kExitOk;
}

int Render(const Request& iRequest, std::ostream& out, std::ostream& err) {
  Session session(out, err);
  if (int rc = session.Start(iRequest, false)) return rc;
  std::vector<const ZEPAppPage*> pages;
  // Pages are drawn in the order given, each once: "render --html x grid grid" draws grid once.
  for (const std::string& name : iRequest.pages) {
    const ZEPAppPage* page = session.Page(name);
    if (!page) return kExitUsage;
    if (std::find(pages.begin(), pages.end(), page) == pages.end()) pages.push_back(page);
  }
  if (pages.empty())
    for (const ZEPAppPage& p : AppPages())
      pages.push_back(&p);
  std::vector<ZEPAppRenderPage> rendered;
  bool ranged = false;
  for (const ZEPAppPage* page : pages) {
    std::vector<ZEPAppControl> controls;
    // Each page is first opened at range 0 to learn whether it has ranges; only those are opened
    // again at the requested range.
    if (int rc = session.Controls(*page, 0, controls)) return rc;
    if (ShownRange(controls)) {
      if (int rc = session.Controls(*page, iRequest.range, controls)) return rc;
      ranged = true;
    }
    rendered.push_back(RenderedPage(*page, session.Open(*page), controls));
  }
  // A --range that no drawn page can use is refused rather than ignored.
  if (iRequest.range && !ranged) {
    err << "error: " << RangeOnlyOnRangedPages() << "\n";
    return kExitUsage;
  }
  ZEPAppRenderContext context{session.Paths().user, session.Paths().admin,
                              std::string(kAppName) + " " + kAppVersion,
                              session.File().AdminFault() ? session.File().AdminFault()->Text() : ""};
  const std::string html = RenderHtml(rendered, context);
  // "-" sends the HTML to standard output with no "Wrote" line.
  if (iRequest.html == "-") {
    out << html;
    return kExitOk;
  }
  ZEPAppPosixFileOps ops;
  std::string error;
  // The file is written whole or not at all, through the POSIX file operations.
  if (FAILED(WriteFileAtomically(ops, iRequest.html, html, error))) {
    err << "error: " << error << "\n";
    return kExitFile;
  }
  out << "Wrote " << iRequest.html << " (" << rendered.size()
      << (rendered.size() == 1 ? " page" : " pages") << ")\n";
  return kExitOk;
}

// What the command line parser found wrong, in the program's own words. iCommand: the command
// given, empty when none.
std::string ParseErrorText(const CLI::ParseError& iError, const std::string& iCommand) {
  const std::string what = iError.what();
  // Each call passes a null pointer of the wanted type only to carry that type to the
  // dynamic_cast.
  auto is = [&iError](auto* iKind) { return dynamic_cast<decltype(iKind)>(&iError) != nullptr; };
  // The parser's messages start with the name of what they are about: "--port: ...".
  const std::size_t colon = what.find(": ");
  // Empty when the parser's message has no ": ".
  const std::string subject = colon == std::string::npos ? std::string() : what.substr(0, colon);
  const std::string in = iCommand.empty() ? std::string() : " after " + iCommand;
  auto named = [](const std::string& iName) {
    if (iName == "key") return std::string("the setting (PAGE CONTROL, PAGE.CONTROL or its stored attribute)");
    if (iName == "page") return std::string("the page name (see '") + kAppName + " pages')";
    if (iName == "shell") return std::string("the shell (bash)");
    return iName;
  };
  if (is(static_cast<const CLI::RequiredError*>(nullptr))) {
    // A missing value's name is the first word of the message; the names key, page and shell get
    // descriptions of their own.
    std::string name = what.substr(0, what.find(' '));
    return named(name) + " is missing" + in;
  }
  if (is(static_cast<const CLI::ExtrasError*>(nullptr))) {
    const std::size_t at = what.find(": ");
    // The parser says "arguments" for several extra words, so "words" is used then.
    return "unexpected " + std::string(what.find("arguments") != std::string::npos ? "words" : "word") + in + ": " +
           (at == std::string::npos ? what : what.substr(at + 2));
  }
  if (is(static_cast<const CLI::ArgumentMismatch*>(nullptr))) {
    // A subject starting with '-' is an option, which lacks its value; any other is a positional
    // with a wrong word count.
    if (!subject.empty() && subject[0] == '-') return subject + " needs a value";
    return "too many or too few words for " + named(subject) + in;
  }
  if (is(static_cast<const CLI::ConversionError*>(nullptr)) || is(static_cast<const CLI::ValidationError*>(nullptr))) {
    if (subject == "--port") return "--port takes a whole number from 0 to 65535 (0: a free one)";
    if (subject == "shell") return "completion writes a script for bash only";
    return "the value of " + named(subject) + " is not taken" + (colon == std::string::npos ? "" : ": " + what.substr(colon + 2));
  }
  if (is(static_cast<const CLI::ExcludesError*>(nullptr)) || is(static_cast<const CLI::RequiresError*>(nullptr)) || is(static_cast<const CLI::OptionNotFound*>(nullptr)))
    return "these options do not go together" + in;
  return "the command line could not be read" + in;
}

// The command a command line names, when it names one of kCommands and asks for no help: only
// that command's options need to be known to the parser. Empty otherwise.
std::string NamedCommand(int argc, const char* const* argv) {
  std::string named;
  // For "--settings show show grid" the first "show" is skipped as the file's value and the second
  // is the command.
  for (int i = 1; i < argc; ++i) {
    const std::string word = argv[i];
    if (word == "--help" || word == "-h") return std::string();
    if (word == "--settings" || word == "--admin" || word == "--standards" || word == "--plm-repository") {
      ++i;
      continue;
    }
    // Once a command is found, later words are its arguments and are not checked.
    if (!named.empty() || word.empty() || word[0] == '-') continue;
    for (const char* command : kCommands)
      if (word == command) named = word;
    // A first word that is no command gives an empty answer, so every command is registered and
    // the error can suggest the one meant.
    if (named.empty()) return std::string(); // a mistyped command: every command is listed
  }
  return named;
}

int Run(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
  CLI::App app{
      "The drafting options dialog of the CAD host on its settings files: show the pages,\n"
      "change a setting through its control as a user would, lock settings, render the pages.",
      kAppName};
  // fallthrough lets the file options follow the command, as in "show grid --settings f".
  app.fallthrough(); // global options also after the command
  // No command is allowed and gives the overview.
  app.require_subcommand(0, 1);
  app.set_version_flag("--version", std::string(kAppName) + " " + kAppVersion +
                                        "\nresources: " + ZEPMsgCatalog::ResourceDir());
  Request r;
  app.add_option("--settings", r.settings,
                 "The user's settings file (default: $" + std::string(kSettingsFileEnv) +
                     ", else $XDG_CONFIG_HOME or ~/.config, drafting-options/settings.json)");
  app.add_option("--admin", r.admin,
                 "The administrator's settings file: defaults and locks (default: $" +
                     std::string(kAdminFileEnv) + ", else drafting-options/admin.json in $XDG_CONFIG_DIRS, "
                     "/etc/xdg by default)");
  app.add_option("--standards", r.standards,
                 "The standards folder: its drafting/ folder holds the folder standards (default: $" +
                     std::string(kStandardsFolderEnv) + ", else the sample standards of the resources)");
  app.add_option("--plm-repository", r.plm,
                 "The PLM repository file whose standards the PLM chooser lists (default: $" +
                     std::string(kPLMRepositoryEnv) + ", else the sample plm/standards.json of the resources)");
  std::string rangeNames, rangedPages;
  for (int range = 1; range <= 5; ++range) rangeNames += (range > 1 ? ", " : "") + std::to_string(range) + " " + ScaleName(range);
  for (const std::string& name : RangedPages()) rangedPages += (rangedPages.empty() ? "" : ", ") + name;
  const std::string rangeHelp = "The scale range to work on, by number or name (" + rangeNames + "); the pages " +
                                rangedPages + " have scale ranges";
  // --range is kept as text; ParseRange turns it into a number after parsing.
  auto rangeOption = [&r, &rangeHelp](CLI::App* cmd) { cmd->add_option("--range", r.rangeText, rangeHelp); };

  const std::string keyHelp = "The setting: PAGE CONTROL, PAGE.CONTROL or its stored attribute (see show)";
  const std::string valueHelp =
      "on/off for a check box; a number with an optional unit (25mm, 2.5cm, 1in, 15deg) for a spinner; a line "
      "number from 1 or a line's text for a combo or a group of radio buttons; a text for an editor (a scale "
      "ratio as 1:50 for edtScaleRatio); a PLM standard's name or key for the main page's add and remove buttons";
  auto keyArgs = [&r](CLI::App* cmd, const std::string& iHelp, int iMin, int iMax) {
    // expected counts the words of key and values together: set takes 2 or 3, as PAGE.CONTROL
    // VALUE or PAGE CONTROL VALUE.
    cmd->add_option("key", r.args, iHelp)->expected(iMin, iMax);
  };
  auto jsonFlag = [&r](CLI::App* cmd) { cmd->add_flag("--json", r.json, "Machine-readable output (JSON)"); };

  // Only the command named gets its options: building the parser's tables for every command
  // would cost a short command more than its work.
  const std::string named = NamedCommand(argc, argv);
  // With no command named, every command is registered so that help and errors can list them all.
  auto wanted = [&named](const char* iCommand) { return named.empty() || named == iCommand; };
  std::string shell;
  CLI::App* pages = nullptr;
  if (wanted("pages")) {
    pages = app.add_subcommand("pages", "List the pages");
    jsonFlag(pages);
  }
  CLI::App* show = nullptr;
  if (wanted("show")) {
    show =
        app.add_subcommand("show", "Show a page: each control's name, title, value, attribute and padlock");
    show->add_option("page", r.page, "Page name")->required();
    rangeOption(show);
    jsonFlag(show);
    show->add_flag("--origin", r.origin,
                   "Start each line with where the value comes from: user, admin (the administrator's default), "
                   "locked or built-in");
    show->footer("Examples:\n  " + std::string(kAppName) + " show grid --range 2\n  " + kAppName +
                 " show geometry --json");
  }
  CLI::App* get = nullptr;
  if (wanted("get")) {
    get = app.add_subcommand("get", "Print the value a control shows");
    keyArgs(get, keyHelp, 1, 2);
    rangeOption(get);
    jsonFlag(get);
    get->add_flag("--raw", r.raw,
                  "What the user's file holds (millimetres, degrees, codes) rather than what is shown; the value in "
                  "effect when the file holds none");
    get->footer("Examples:\n  " + std::string(kAppName) + " get general cmbPaperLengthUnit\n  " + kAppName +
                " get general.spinnerViewAxisSize --raw\n  " + kAppName + " get DrwPaperLengthUnit --json");
  }
  CLI::App* set = nullptr;
  if (wanted("set")) {
    set = app.add_subcommand("set", "Operate a control with a value, as a user would, and save");
    keyArgs(set, keyHelp + ", then the value: " + valueHelp, 2, 3);
    rangeOption(set);
    set->footer("Examples:\n  " + std::string(kAppName) + " set grid editorGridSpacing 2.5cm --range 2\n  " +
                kAppName + " set general.checkViewFrame off\n  " + kAppName + " set DrwPaperLengthUnit inch\n  " +
                kAppName + " set main pusStandardPLMAdd \"Supplier drafting standard\"\n  " + kAppName +
                " set main edtScaleRatio 1:50 --range 2");
  }
  CLI::App* reset = nullptr;
  if (wanted("reset")) {
    reset = app.add_subcommand("reset", "Put a setting back to its default (every scale range), or all");
    keyArgs(reset, keyHelp, 0, 2);
    rangeOption(reset); // taken so that it can be refused in words of ours
    reset->add_flag("--all", r.all, "Every setting the administrator has not locked");
    reset->footer("Examples:\n  " + std::string(kAppName) + " reset grid editorGridSpacing\n  " + kAppName +
                  " reset --all");
  }
  CLI::App* lock = nullptr;
  if (wanted("lock")) {
    lock = app.add_subcommand(
        "lock", "Lock a setting for everyone in the administrator's file, at VALUE or at its current value");
    keyArgs(lock, keyHelp + ", then an optional value: " + valueHelp, 1, 3);
    rangeOption(lock);
    lock->footer("Examples:\n  " + std::string(kAppName) + " lock general cmbPaperLengthUnit mm\n  " + kAppName +
                 " lock DrwViewFrame");
  }
  CLI::App* unlock = nullptr;
  if (wanted("unlock")) {
    unlock = app.add_subcommand("unlock", "Unlock a setting; the administrator's value stays as a default");
    keyArgs(unlock, keyHelp, 1, 2);
    unlock->footer("Example:\n  " + std::string(kAppName) + " unlock general.checkViewFrame");
  }
  CLI::App* defaults = nullptr;
  if (wanted("default")) {
    defaults = app.add_subcommand(
        "default", "Set the default of a setting for everyone, without locking it (or --remove it)");
    keyArgs(defaults, keyHelp + ", then the value (not with --remove): " + valueHelp, 1, 3);
    defaults->add_flag("--remove", r.remove, "Remove the administrator's default");
    rangeOption(defaults);
    defaults->footer("Examples:\n  " + std::string(kAppName) + " default general cmbPaperLengthUnit inch\n  " +
                     kAppName + " default --remove DrwPaperLengthUnit");
  }
  CLI::App* locks = nullptr;
  if (wanted("locks")) {
    locks = app.add_subcommand("locks", "List every lock and default of the administrator's file");
    jsonFlag(locks);
  }
  CLI::App* list = nullptr;
  if (wanted("list")) {
    list = app.add_subcommand("list", "List every setting: key, attribute, value, padlock");
    jsonFlag(list);
  }
  CLI::App* sketcher = nullptr;
  if (wanted("sketcher")) {
    sketcher = app.add_subcommand("sketcher", "Print the sketcher settings read from the same files");
  }
  CLI::App* render = nullptr;
  if (wanted("render")) {
    render = app.add_subcommand("render", "Draw pages as a self-contained HTML file");
    render->add_option("--html", r.html, "Output file, - for standard output")->required();
    render->add_option("pages", r.pages, "Pages to draw (default: all)");
    rangeOption(render);
  }
  CLI::App* serve = nullptr;
  if (wanted("serve")) {
    serve = app.add_subcommand(
        "serve", "Serve the pages as a live dialog in the browser: each change applies and is saved at once");
    serve->add_option("--port", r.port, "Port on 127.0.0.1 (default: a free one)")->check(CLI::Range(0, 65535));
    serve->add_flag("--no-open", r.noOpen, "Only print the address; do not ask the desktop to open it");
    serve->footer("Runs until interrupted (Ctrl+C). The address it prints carries a token that every request needs.");
  }
  CLI::App* gui = nullptr;
  if (wanted("gui"))
    gui = app.add_subcommand("gui", "Open the options dialog in a desktop window (Qt); changes are saved at once");
  CLI::App* completion = nullptr;
  if (wanted("completion")) {
    completion = app.add_subcommand("completion", "Print a completion script for a shell");
    completion->add_option("shell", shell, "bash")->required()->check(CLI::IsMember({"bash"}));
  }
  ZEPAppAdminCommands adminCommands;
  // The administrator's commands are added only when one of them may be asked for.
  if (wanted("dump") || wanted("load") || wanted("check")) AddAdminCommands(app, adminCommands);
  app.footer("Exit codes: 0 done; 1 unexpected (or the output could not be written, or the catalogs are missing); "
             "2 bad command line or unknown name; 3 refused (locked or disabled); 4 a value the control does not "
             "take; 5 a settings file that cannot be read or written. serve: 0 once interrupted; 1 when it cannot listen.");

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // A parse "error" with exit code 0 is --help or --version, printed by CLI11 itself.
    if (e.get_exit_code() == 0) return app.exit(e, out, err) == 0 ? kExitOk : kExitUsage; // --help, --version
    // A mistyped command reads as unexpected arguments: name the command meant instead.
    std::vector<std::string> commands;
    // Every command registered on this run: all of them when NamedCommand found none.
    for (const CLI::App* sub : app.get_subcommands([](CLI::App*) { return true; })) commands.push_back(sub->get_name());
    std::string command; // the command given, when one was
    // The first word that is neither an option nor a file option's value decides: a known command
    // is named in the message, any other is reported as an unknown command with a suggestion.
    for (int i = 1; i < argc; ++i) {
      const std::string word = argv[i];
      if (word == "--settings" || word == "--admin" || word == "--standards" || word == "--plm-repository") {
        ++i;
        continue;
      }
      if (word.empty() || word[0] == '-') continue;
      if (std::find(commands.begin(), commands.end(), word) != commands.end()) {
        command = word;
        break;
      }
      err << "error: unknown command " << Quoted(word) << "." << DidYouMean(word, commands)
          << " Run with --help for the commands.\n";
      return kExitUsage;
    }
    err << "error: " << ParseErrorText(e, command) << "\nRun '" << kAppName << (command.empty() ? "" : " " + command)
        << " --help' for its usage.\n";
    return kExitUsage;
  }
  // --range is checked only after parsing succeeded, whichever command took it.
  if (!r.rangeText.empty()) {
    std::string error;
    if (!ParseRange(r.rangeText, r.range, error)) {
      err << "error: --range: " << error << "\n";
      return kExitUsage;
    }
  }
  // A command that was registered and also used on this command line.
  auto given = [](const CLI::App* iCommand) { return iCommand && *iCommand; };
  if (given(pages)) return ListPages(r, out);
  if (given(show)) return Show(r, out, err);
  if (given(list)) return List(r, out, err);
  if (given(locks)) return Locks(r, out, err);
  if (given(render)) return Render(r, out, err);
  if (given(serve)) return RunServe(ResolveSettingsPaths(r.settings, r.admin), {r.port, !r.noOpen, r.standards, r.plm}, out, err);
  if (given(sketcher)) return Sketcher(r, out, err);
  if (given(gui)) return RunGui(r, err);
  if (given(completion)) return Completion(out);
  // get and unlock take the key alone; set takes exactly one value after it and lock at most one.
  if (given(get)) return TakeKey(r, 0, 0, err) ? kExitUsage : Get(r, out, err);
  if (given(set)) return TakeKey(r, 1, 1, err) ? kExitUsage : Set(r, out, err);
  if (given(reset)) {
    // Without words, reset must be --all; Reset refuses otherwise.
    if (r.args.empty()) return Reset(r, out, err);
    return TakeKey(r, 0, 0, err) ? kExitUsage : Reset(r, out, err);
  }
  if (given(lock)) return TakeKey(r, 0, 1, err) ? kExitUsage : Administer(r, ZEPAppAdminAction::Lock, out, err);
  if (given(unlock)) return TakeKey(r, 0, 0, err) ? kExitUsage : Administer(r, ZEPAppAdminAction::Unlock, out, err);
  if (given(defaults)) {
    // default takes one value, none with --remove.
    if (int rc = TakeKey(r, r.remove ? 0 : 1, r.remove ? 0 : 1, err)) return rc;
    return Administer(r, r.remove ? ZEPAppAdminAction::RemoveDefault : ZEPAppAdminAction::Default, out, err);
  }
  // A negative answer means none of the administrator's commands was given, so the overview
  // follows.
  if (int rc = RunAdminCommands(adminCommands, r.settings, r.admin, out, err); rc >= 0) return rc;
  return Overview(r, out, err);
}

// What the program prints goes through this: whole lines, each made Printable, so that a text
// from a file (a folder with escape sequences, a name with control characters) cannot drive the
// terminal it is printed on.
class PrintableLines : public std::streambuf {
public:
  explicit PrintableLines(std::ostream& ioTarget) : _target(ioTarget) {}
  // The last line, even without a newline, still reaches the target.
  ~PrintableLines() override { Flush(); }

protected:
  // No put area is set, so each single character arrives here and is held until its newline.
  int_type overflow(int_type iChar) override {
    // End of file is not stored; not_eof answers success.
    if (traits_type::eq_int_type(iChar, traits_type::eof())) return traits_type::not_eof(iChar);
    _line += traits_type::to_char_type(iChar);
    if (_line.back() == '\n') Flush();
    return iChar;
  }
  std::streamsize xsputn(const char* iText, std::streamsize iCount) override {
    _line.append(iText, static_cast<std::size_t>(iCount));
    // Everything up to the last newline is printed and the rest kept: "a\nb" prints "a\n" and
    // holds "b".
    if (_line.find('\n') != std::string::npos) {
      const std::size_t end = _line.rfind('\n') + 1;
      _target << Printable(_line.substr(0, end));
      _line.erase(0, end);
    }
    return iCount;
  }
  // A flush also prints a partial line; -1 when the target stream has failed.
  int sync() override {
    Flush();
    _target.flush();
    return _target ? 0 : -1;
  }

private:
  void Flush() {
    if (_line.empty()) return;
    _target << Printable(_line);
    _line.clear();
  }
  std::ostream& _target;
  std::string _line;
};


} // namespace

void ExitAfterCommand() { gExitAfterCommand = true; }

int RunCli(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
  gSessionLeft = false;
  // Done before any command, so each one reads the limits from the text built in.
  UseLimitsText(ZEPAppLimitsText); // read from the pages when the program was built
  CloseRepositories();
  int rc = kExitFailure;
  // Without its catalogs every page would show without a single text: stop at once.
  std::error_code ec;
  const std::string resources = ZEPMsgCatalog::ResourceDir();
  // Checked before the streams are wrapped, so this error goes to err directly.
  if (!std::filesystem::is_directory(resources + "/catalogs", ec)) {
    err << "error: the message catalogs are missing: no folder " << resources
        << "/catalogs (ZEP_RESOURCES names the resources folder)\n";
    return kExitFailure;
  }
  {
    // The block destroys the wrappers, printing any partial line, before out is flushed and
    // checked.
    PrintableLines outLines(out), errLines(err);
    std::ostream printedOut(&outLines), printedErr(&errLines);
    try {
      rc = Run(argc, argv, printedOut, printedErr);
    } catch (const std::exception& ex) {
      printedErr << "error: " << ex.what() << "\n";
      rc = kExitFailure;
    }
    printedOut.flush();
    printedErr.flush();
  }
  // A session left to the exit still needs its repositories open.
  if (!gSessionLeft) CloseRepositories();
  out.flush();
  if (!out) { // a script must not take a truncated answer for a complete one
    err << "error: the output could not be written\n";
    // An unwritten answer turns success into failure; any other code is kept.
    return rc == kExitOk ? kExitFailure : rc;
  }
  return rc;
}

} // namespace zepapp
