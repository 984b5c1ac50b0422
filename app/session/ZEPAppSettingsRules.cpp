#include "ZEPAppSettingsRules.h"

#include "ZEPAppControls.h"
#include "ZEPAppKeys.h"
#include "ZEPAppPages.h"
#include "ZEPAppSession.h"
#include "ZEPAppText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <variant>

namespace zepapp {

namespace {

// What the control of a stored attribute takes, as its page gives it: a spinner's limits (one
// per value where the value follows the scale range, else one for all) with the factor from
// the spinner's internal unit to the stored one, or the codes of a combo's lines or a group's
// choices.
struct Limits {
  std::vector<ZEPAppSpinnerLimits> spinner;
  std::vector<double> factor; // stored = internal * factor, beside each spinner limits
  std::vector<double> oneOf;  // a combo or a choice: the codes the page stores
};

// The number a repository holds at index iIndex of an attribute; false when it holds none.
bool StoredNumber(const ZEPAppSetting& iSetting, std::size_t iIndex, double& oValue) {
  const ZEPSysSettingRepository* rep = ZEPSysSettingRepository::GetRepository(iSetting.repository.c_str());
  const ZEPAppValue* value = rep ? rep->Effective(iSetting.stored) : nullptr;
  if (!value) return false;
  return std::visit(
      [&](const auto& values) {
        using T = typename std::decay_t<decltype(values)>::value_type;
        if constexpr (std::is_same_v<T, std::string>) return false;
        else {
          if (iIndex >= values.size()) return false;
          oValue = static_cast<double>(values[iIndex]);
          return true;
        }
      },
      *value);
}

// The spinner's limits as the page shows them now, beside the factor from its value to the
// stored value at iIndex (the application's default is shown).
void ReadSpinner(const ZEPAppControl& iControl, const ZEPAppSetting& iSetting, std::size_t iIndex, Limits& ioLimits) {
  const auto* spinner = ZEPSysDynamicCast<ZEPDlgSpinner>(iControl.inner);
  double stored = 0;
  const double shown = spinner->GetValue();
  double factor = 1.0;
  if (StoredNumber(iSetting, iIndex, stored) && stored != 0.0 && shown != 0.0 && std::isfinite(stored / shown))
    factor = stored / shown;
  else
    factor = spinner->ToDisplay(1.0); // a length shown in millimetres, as stored
  ioLimits.spinner.push_back(SpinnerLimits(iControl));
  ioLimits.factor.push_back(factor);
}

// The codes a combo's lines or a group's choices store: each picked as the user does.
std::vector<double> ReadCodes(const std::vector<ZEPAppControl>& iControls, const ZEPAppControl& iControl,
                              const ZEPAppSetting& iSetting) {
  std::vector<double> codes;
  const std::vector<std::string> choices = iControl.ChoiceTexts();
  for (std::size_t i = 0; i < choices.size(); ++i) {
    double code = 0;
    if (OperateControl(iControls, iControl, std::to_string(i + 1)).code != kExitOk || // not operable now
        !StoredNumber(iSetting, 0, code)) {
      codes.clear();
      break;
    }
    if (std::find(codes.begin(), codes.end(), code) == codes.end()) codes.push_back(code);
  }
  // Back to the default, so that the pages probed after this one show the application's
  // defaults (the paper unit changes what the dimension page shows).
  if (ZEPSysSettingRepository* rep = ZEPSysSettingRepository::GetRepository(iSetting.repository.c_str()))
    rep->ResetAttr(iSetting.stored);
  std::sort(codes.begin(), codes.end());
  return codes;
}

// Every page opened once on the application's defaults, alone: the limits of each control
// that stores numbers, by stored attribute. The repositories are closed again afterwards.
// The key of a stored attribute in the limits read: its repository and its name.
std::string KeyOf(const ZEPAppSetting& iSetting) { return iSetting.repository + "/" + iSetting.stored; }

std::map<std::string, Limits> ReadControls() {
  std::map<std::string, Limits> found;
  CloseRepositories();
  {
    ZEPAppSettingsFile scratch; // no files: the application's defaults, changes kept in memory
    for (const std::string& name : AppRepositories()) scratch.OpenSettings(name);
    scratch.OpenPreferences("DraftingOptions");
    ApplyDefaults();
    ZEPDlgWindow root(nullptr, "LimitsProbe", 0);
    for (const ZEPAppPage& page : AppPages()) {
      ZEPDlgFrame* frame = page.open(&root);
      std::vector<ZEPAppControl> controls = PageControls(frame, page.dialogButtons);
      const int ranges = ShownRange(controls) ? 5 : 0;
      // Spinners first, at each scale range, before any choice changes what the page shows.
      for (const ZEPAppControl& c : controls) {
        const ZEPAppSetting* s = SettingOf(page, c.name);
        if (!s || c.Kind() != ZEPAppKind::Spinner || found.count(KeyOf(*s))) continue;
        Limits& limits = found[KeyOf(*s)];
        if (s->defaults.size() > 1 && ranges) {
          for (int r = 1; r <= ranges; ++r) {
            SelectRange(controls, r);
            ReadSpinner(c, *s, static_cast<std::size_t>(r - 1), limits);
          }
          SelectRange(controls, 1);
        } else {
          ReadSpinner(c, *s, 0, limits);
        }
      }
      std::vector<std::string> pickable;
      for (const ZEPAppControl& c : controls) {
        const ZEPAppSetting* s = SettingOf(page, c.name);
        const ZEPAppKind kind = c.Kind();
        if (s && (kind == ZEPAppKind::Combo || kind == ZEPAppKind::Choice) && !found.count(KeyOf(*s)) &&
            !ZEPSysDynamicCast<ZEPComboColor>(c.inner) && !s->text && s->defaults.size() == 1 &&
            RowsOf(page, c.name).size() == 1)
          pickable.push_back(c.name);
      }
      for (const std::string& name : pickable) {
        // A change closes the sub-dialog it was made in: the page's controls are listed anew.
        controls = PageControls(frame, page.dialogButtons);
        const ZEPAppControl* c = FindPageControl(controls, name);
        const ZEPAppSetting* s = c ? SettingOf(page, name) : nullptr;
        if (!s || found.count(KeyOf(*s))) continue;
        std::vector<double> codes = ReadCodes(controls, *c, *s);
        CloseSubDialog(*c);
        ZEPDlgDriver::Idle();
        if (!codes.empty()) found[KeyOf(*s)].oneOf = std::move(codes);
      }
      ZEPDlgDriver::Idle();
    }
  }
  ZEPDlgDriver::Idle();
  CloseRepositories();
  return found;
}

// The limits as text, one stored attribute a line: its key, then for each spinner limits
// "S bounded min max step minExcluded unit precision factor", then "C" and the codes.
// Numbers in the shortest form that reads back exactly.
std::string LimitsText(const std::map<std::string, Limits>& iLimits) {
  std::string text;
  for (const auto& [key, limits] : iLimits) {
    text += key;
    for (std::size_t i = 0; i < limits.spinner.size(); ++i) {
      const ZEPAppSpinnerLimits& s = limits.spinner[i];
      text += "\tS " + std::to_string(s.bounded) + " " + FormatNumber(s.min) + " " + FormatNumber(s.max) + " " +
              FormatNumber(s.step) + " " + std::to_string(s.minExcluded) + " " + std::to_string(s.unit) + " " +
              std::to_string(s.precision) + " " + FormatNumber(limits.factor[i]);
    }
    if (!limits.oneOf.empty()) {
      text += "\tC";
      for (double code : limits.oneOf) text += " " + FormatNumber(code);
    }
    text += "\n";
  }
  return text;
}

// The words of a field, one at a time: separated by spaces.
class Words {
public:
  explicit Words(std::string_view iText) : _rest(iText) {}
  // The next word; false when there is none left.
  bool Next(std::string_view& oWord) {
    const std::size_t start = _rest.find_first_not_of(' ');
    if (start == std::string_view::npos) return false;
    _rest.remove_prefix(start);
    const std::size_t end = std::min(_rest.find(' '), _rest.size());
    oWord = _rest.substr(0, end);
    _rest.remove_prefix(end);
    return true;
  }
  // The next word as a number; false, and oValue untouched, when it is none.
  template <class T> bool Next(T& oValue) {
    std::string_view word;
    if (!Next(word)) return false;
    if constexpr (std::is_same_v<T, bool>) {
      int v = 0;
      if (std::from_chars(word.data(), word.data() + word.size(), v).ec != std::errc() || (v != 0 && v != 1)) return false;
      oValue = v != 0;
      return true;
    } else {
      T v{};
      const auto r = std::from_chars(word.data(), word.data() + word.size(), v);
      if (r.ec != std::errc() || r.ptr != word.data() + word.size()) return false;
      oValue = v;
      return true;
    }
  }

private:
  std::string_view _rest;
};

// The text LimitsText wrote: each line a key, then its fields after tabs.
std::map<std::string, Limits> ParseLimits(std::string_view iText) {
  std::map<std::string, Limits> found;
  while (!iText.empty()) {
    const std::size_t end = std::min(iText.find('\n'), iText.size());
    std::string_view line = iText.substr(0, end);
    iText.remove_prefix(std::min(end + 1, iText.size()));
    std::size_t tab = std::min(line.find('\t'), line.size());
    Limits& limits = found[std::string(line.substr(0, tab))];
    while (tab < line.size()) {
      line.remove_prefix(tab + 1);
      tab = std::min(line.find('\t'), line.size());
      Words words(line.substr(0, tab));
      std::string_view kind;
      words.Next(kind);
      if (kind == "S") {
        ZEPAppSpinnerLimits s;
        double factor = 1;
        // Each number read in turn; the first that does not read stops the rest, which keep
        // their defaults.
        (void)(words.Next(s.bounded) && words.Next(s.min) && words.Next(s.max) && words.Next(s.step) &&
               words.Next(s.minExcluded) && words.Next(s.unit) && words.Next(s.precision) && words.Next(factor));
        limits.spinner.push_back(s);
        limits.factor.push_back(factor);
      } else {
        for (double code; words.Next(code);) limits.oneOf.push_back(code);
      }
    }
  }
  return found;
}

const char* gLimitsText = nullptr; // read from the pages when the program was built

// Once per process, lazily: the limits read from the pages when the program was built, else
// read now from every page opened on the application's defaults.
const std::map<std::string, Limits>& ControlLimits() {
  static const std::map<std::string, Limits> limits = gLimitsText ? ParseLimits(gLimitsText) : ReadControls();
  return limits;
}

// The limits of one stored attribute (KeyOf): only its line of the text read when the program
// was built; none when its control has no limits to check.
std::optional<Limits> LimitsOf(const std::string& iKey) {
  if (!gLimitsText) {
    auto known = ControlLimits().find(iKey);
    if (known == ControlLimits().end()) return std::nullopt;
    return known->second;
  }
  const std::string_view text(gLimitsText);
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(at, end - at);
    if (line.size() >= iKey.size() && line.compare(0, iKey.size(), iKey) == 0 &&
        (line.size() == iKey.size() || line[iKey.size()] == '\t')) {
      std::map<std::string, Limits> one = ParseLimits(line);
      return one.empty() ? std::nullopt : std::optional<Limits>(std::move(one.begin()->second));
    }
    at = end + 1;
  }
  return std::nullopt;
}

// Why one value is refused; empty when accepted.
std::string Refusal(const Limits& iLimits, double iValue, std::size_t iIndex) {
  if (!iLimits.oneOf.empty()) {
    if (std::find(iLimits.oneOf.begin(), iLimits.oneOf.end(), iValue) != iLimits.oneOf.end()) return "";
    std::string text = FormatNumber(iValue) + " is outside the control's limits (one of";
    for (double v : iLimits.oneOf) text += " " + FormatNumber(v);
    return text + ")";
  }
  if (iLimits.spinner.empty()) return "";
  const std::size_t at = std::min(iIndex, iLimits.spinner.size() - 1);
  if (LimitRefusal(iLimits.spinner[at], iValue / iLimits.factor[at]).empty()) return "";
  // The stored number as the file holds it; the limits as the control shows them.
  return FormatNumber(iValue) + " is outside the control's limits (" + LimitsText(iLimits.spinner[at]) + ")";
}

template <class Values> std::string CheckEach(const Values& iValues, const Limits& iLimits, bool iFlag) {
  for (std::size_t i = 0; i < iValues.size(); ++i) {
    const double v = static_cast<double>(iValues[i]);
    std::string why;
    if (iFlag) {
      if (v != 0.0 && v != 1.0) why = FormatNumber(v) + " is not a check state (0 or 1)";
    } else {
      why = Refusal(iLimits, v, i);
    }
    if (why.empty()) continue;
    return iValues.size() == 1 ? why : "value " + std::to_string(i + 1) + ": " + why;
  }
  return "";
}

constexpr std::size_t kText = 3; // the alternative of ZEPAppValue that holds texts
static_assert(std::is_same_v<std::variant_alternative_t<kText, ZEPAppValue>, std::vector<std::string>>);

// The alternative of ZEPAppValue a stored kind is kept as; npos when the page does not say.
// Every kind that is not a number is a list of texts.
std::size_t TypeIndex(ZEPAppStored iKind) {
  if (iKind == ZEPAppStored::Double) return 0;
  if (iKind == ZEPAppStored::Int) return 1;
  if (iKind == ZEPAppStored::UInt) return 2;
  if (iKind == ZEPAppStored::Unsupported) return std::size_t(-1);
  return kText;
}

} // namespace

std::string FormatNumber(double iValue) {
  // Plain digits where people read them so, exponents for the very large and very small; the
  // shortest digits that read back to the same double either way.
  const double magnitude = std::fabs(iValue);
  const bool plain = magnitude == 0.0 || (magnitude >= 1e-6 && magnitude < 1e21);
  char buffer[128]; // a plain number below 1e21 or an exponent form needs far less
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, iValue,
                                    plain ? std::chars_format::fixed : std::chars_format::scientific);
  return result.ec == std::errc() ? std::string(buffer, result.ptr) : std::to_string(iValue);
}

namespace {

// The rule of one row of the table.
ZEPAppAttrRule RuleOf(const ZEPAppSetting& s) {
  const ZEPAppPage* page = TablePage(s);
  const ZEPAppStored kind = StoredKindOf(s);
  ZEPAppAttrRule rule;
  rule.repository = s.repository;
  rule.attribute = s.stored;
  rule.count = s.defaults.size();
  rule.type = TypeIndex(kind); // any kind when the page does not say
  if (rule.type == kText) {
    // One text, or a list of any length. No control takes a text with control characters
    // (a folder, a standard's name or key): such a stored text is not shown.
    rule.count = kind == ZEPAppStored::TextList ? kAnyCount : 1;
    rule.check = [](const ZEPAppValue& iValue) -> std::string {
      const auto* texts = std::get_if<std::vector<std::string>>(&iValue);
      if (!texts) return "";
      for (const std::string& text : *texts)
        if (Printable(text) != text || text.find_first_of("\n\t") != std::string::npos)
          return "\"" + Printable(text) + "\" holds control characters, which no control takes";
      return "";
    };
    return rule;
  }
  const ZEPAppStoredAttr* row = page ? page->stored.Find(s.attribute) : nullptr;
  const bool flag = row && row->flag;
  std::optional<Limits> known = LimitsOf(KeyOf(s));
  if (flag || known) {
    rule.check = [limits = known ? std::move(*known) : Limits{}, flag](const ZEPAppValue& iValue) {
      return std::visit(
          [&](const auto& values) -> std::string {
            using T = typename std::decay_t<decltype(values)>::value_type;
            if constexpr (std::is_same_v<T, std::string>) return "a text where a number is expected";
            else return CheckEach(values, limits, flag);
          },
          iValue);
    };
  }
  return rule;
}

// The rules of the table, each built when first asked for. Rows are found through an index of
// their stored names, built at the first question; rows of one attribute in several pages'
// tables give the first row's rule, as a table of every rule would.
class AppRuleBook : public ZEPAppRuleBook {
public:
  bool Names(ZEPAppRepoKind iKind, const std::string& iRepository) const override {
    if (iKind != ZEPAppRepoKind::Setting) return false;
    for (const ZEPAppSetting& s : AppSettings())
      if (s.repository == iRepository) return true;
    return false;
  }
  const ZEPAppAttrRule* Find(ZEPAppRepoKind iKind, const std::string& iRepository,
                             const std::string& iAttribute) const override {
    if (iKind != ZEPAppRepoKind::Setting) return nullptr;
    std::lock_guard<std::mutex> lock(_mutex); // the live dialog checks values on threads of its own
    const std::vector<ZEPAppSetting>& rows = AppSettings();
    // A few questions (a command's file holds a few values) are answered by a search; the index
    // is built for a run that asks more.
    if (_index.empty() && ++_searched > kSearchedBeforeIndex) {
      _index.reserve(rows.size());
      for (std::size_t r = 0; r < rows.size(); ++r) _index.emplace(rows[r].stored, r); // the first row of each name
    }
    std::size_t row = rows.size();
    if (_index.empty()) {
      for (std::size_t r = 0; r < rows.size() && row == rows.size(); ++r)
        if (rows[r].stored == iAttribute) row = r;
    } else if (auto at = _index.find(iAttribute); at != _index.end()) {
      row = at->second;
    }
    if (row == rows.size()) return nullptr;
    if (rows[row].repository != iRepository) { // one name in two repositories: rare, searched
      row = rows.size();
      for (std::size_t r = 0; r < rows.size() && row == rows.size(); ++r)
        if (rows[r].stored == iAttribute && rows[r].repository == iRepository) row = r;
      if (row == rows.size()) return nullptr;
    }
    auto built = _built.find(row);
    if (built == _built.end()) built = _built.emplace(row, RuleOf(rows[row])).first;
    return &built->second;
  }

private:
  static constexpr int kSearchedBeforeIndex = 16;
  mutable std::mutex _mutex;
  mutable int _searched = 0;
  mutable std::unordered_map<std::string_view, std::size_t> _index; // stored name: its first row
  mutable std::map<std::size_t, ZEPAppAttrRule> _built;
};

} // namespace

std::vector<ZEPAppAttrRule> AppSettingRules() {
  std::vector<ZEPAppAttrRule> rules;
  for (const ZEPAppSetting& s : AppSettings()) rules.push_back(RuleOf(s));
  return rules;
}

std::shared_ptr<const ZEPAppRuleBook> AppSettingRuleBook() {
  // Without the limits read when the program was built, the pages are opened for them now,
  // before the files are loaded: opening them later, at the first value checked, would close
  // the repositories of the very files being read or saved.
  if (!gLimitsText) ControlLimits();
  static const std::shared_ptr<const ZEPAppRuleBook> book = std::make_shared<AppRuleBook>();
  return book;
}

std::string ProbedLimitsText() { return LimitsText(ReadControls()); }

void UseLimitsText(const char* iText) { gLimitsText = iText; }

} // namespace zepapp
