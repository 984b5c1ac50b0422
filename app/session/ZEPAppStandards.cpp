/*
 * Finds where the drafting standards come from and hands them to the host's standards setup. Both
 * resolvers take an explicit option, else a non-empty environment variable, else a path under the
 * resources folder. UseStandardsFolder registers the folder, then the byte-sorted regular files of
 * its "drafting" folder whose names can be kept as text, and answers a sentence when some or all
 * are not offered. LoadPLMRepository empties the PLM repository first, then reads, bounds, parses
 * and checks the JSON file member by member, and installs the standards only once every entry has
 * passed.
 */
#include "ZEPAppStandards.h"

#include "ZEPAppAtomicFile.h"
#include "ZEPAppSettingsFormat.h"
#include "ZEPAppText.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>

namespace zepapp {

namespace {
// A repository file is a short list: anything larger is not one.
constexpr std::size_t kMaxRepositorySize = 16u << 20;

// An empty option falls through to the variable, and a variable that is set but empty counts as
// unset, so both answer "" and the caller uses its default.
std::string FromOptionOrEnv(const std::string& iOption, const char* iVariable) {
  if (!iOption.empty()) return iOption;
  const char* value = std::getenv(iVariable);
  return value && *value ? value : "";
}
} // namespace

std::string ResolveStandardsFolder(const std::string& iOption) {
  const std::string given = FromOptionOrEnv(iOption, kStandardsFolderEnv);
  return given.empty() ? ZEPMsgCatalog::ResourceDir() + "/standards" : given;
}

std::string ResolvePLMRepository(const std::string& iOption) {
  const std::string given = FromOptionOrEnv(iOption, kPLMRepositoryEnv);
  return given.empty() ? ZEPMsgCatalog::ResourceDir() + "/plm/standards.json" : given;
}

std::string UseStandardsFolder(const std::string& iFolder) {
  namespace fs = std::filesystem;
  // The folder is set and "drafting" marked before any check, so the setup points at iFolder even
  // when the sentences below report it missing.
  ZEPStdSetup::SetStandardsFolder(iFolder);
  // Listed here once: the pages are opened many times (the live dialog, on every request) and
  // never list the folder themselves.
  ZEPStdSetup::SetNoList("drafting");
  std::error_code ec;
  if (!fs::is_directory(iFolder, ec))
    return "no standards folder " + iFolder + ": no folder standard is offered";
  if (!fs::is_directory(iFolder + "/drafting", ec))
    return "the standards folder " + iFolder +
           " has no \"drafting\" folder: no folder standard is offered";
  // A standard's name is its file's name, which the settings keep as a text: a name that is not
  // UTF-8 or holds control characters could not be kept nor shown, so it is not offered.
  std::vector<ZEPUnicodeString> offered;
  std::string refused;
  // A listing error stops the loop with ec set. Printable returns a name unchanged only when it is
  // valid UTF-8 with no control character other than line feed and tab, and the find then excludes
  // those two.
  for (fs::directory_iterator it(iFolder + "/drafting", ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    const std::string name = it->path().filename().string();
    if (Printable(name) == name && name.find_first_of("\n\t") == std::string::npos) offered.emplace_back(name);
    else refused += (refused.empty() ? "" : ", ") + Printable(name);
  }
  if (ec) return "";
  // Sorted by the bytes of each name, so the order offered does not depend on the folder's listing
  // order.
  std::sort(offered.begin(), offered.end(),
            [](const ZEPUnicodeString& a, const ZEPUnicodeString& b) { return a.str() < b.str(); });
  ZEPStdSetup::SetStandardFiles("drafting", offered);
  // Refused names are listed in their printable form, comma separated, in listing order.
  if (refused.empty()) return "";
  return "the standards folder " + iFolder + "/drafting has files whose names are not UTF-8 text without "
         "control characters; they are not offered as standards (rename them): " + refused;
}

bool LoadPLMRepository(const std::string& iPath, std::string& oError) {
  // Emptied first so that every failing return below leaves the chooser with nothing to list.
  ZEPPLMSetup::SetRepository({});
  std::string text, why;
  bool exists = false;
  // The read is capped at kMaxRepositorySize (16 MiB); a missing file reads as success with exists
  // false and is reported separately.
  if (!ReadRegularFile(iPath, kMaxRepositorySize, text, exists, why)) {
    oError = iPath + " " + why;
    return false;
  }
  if (!exists) {
    oError = iPath + ": no such PLM repository file";
    return false;
  }
  // Nesting is bounded before parsing: a file nested thousands deep is no repository.
  if (const std::size_t deep = JsonTooDeep(text); deep != std::string::npos) {
    ZEPAppFileError error;
    error.path = iPath;
    LineAndColumn(text, deep, error.line, error.column);
    error.message = "nested more than " + std::to_string(kAppMaxJsonDepth) + " levels deep";
    oError = error.Text();
    return false;
  }
  nlohmann::json doc;
  try {
    doc = nlohmann::json::parse(text);
  } catch (const nlohmann::json::parse_error& e) {
    ZEPAppFileError error;
    error.path = iPath;
    // The parser's byte count becomes a zero-based offset, clamped at 0, for the line and column;
    // the message keeps only the part from "syntax error" on when that phrase is present.
    LineAndColumn(text, e.byte > 0 ? e.byte - 1 : 0, error.line, error.column);
    const std::string what = e.what();
    const auto at = what.find("syntax error");
    error.message = "not JSON: " + (at == std::string::npos ? what : what.substr(at));
    oError = error.Text();
    return false;
  }
  // The first fault, placed at its member.
  auto fault = [&](const std::vector<std::string>& iKeys, bool iAtKey, const std::string& iWhy) {
    // iAtKey places the message at the member's key rather than its value; only the first fault is
    // reported, and the lambda answers false so callers can return it.
    oError = PlaceMessages(text, iPath, {{JsonPointer(iKeys), iAtKey, iWhy}}).front().Text();
    return false;
  };
  if (!doc.is_object() || !doc.contains("standards"))
    return fault({}, false, "expected an object with a \"standards\" array");
  // Any top-level member other than "standards" is refused, placed at its key.
  for (const auto& [key, value] : doc.items())
    if (key != "standards") return fault({key}, true, "unknown member \"" + key + "\"");
  const nlohmann::json& list = doc["standards"];
  if (!list.is_array()) return fault({"standards"}, false, "\"standards\" must be an array");
  std::vector<ZEPPLMSetup::Standard> standards;
  std::set<std::string> keys;
  for (std::size_t i = 0; i < list.size(); ++i) {
    const std::string at = std::to_string(i);
    const nlohmann::json& entry = list[i];
    if (!entry.is_object())
      return fault({"standards", at}, false,
                   "a standard is an object with \"name\", \"key\" and \"unicity\"");
    ZEPPLMSetup::Standard standard;
    // Members are checked in the order they come; a missing "unicity" leaves the Standard's own
    // default.
    for (const auto& [member, value] : entry.items()) {
      if (member == "name" || member == "key") {
        // A name or key that is not a string reads as empty and fails the same check as an empty
        // text; every byte below 0x20 counts as a control character.
        const std::string text = value.is_string() ? value.get<std::string>() : std::string();
        const bool control = std::any_of(text.begin(), text.end(),
                                         [](char c) { return static_cast<unsigned char>(c) < 0x20; });
        if (text.empty() || control)
          return fault({"standards", at, member}, false,
                       "\"" + member + "\" must be a text that is not empty, without control characters");
        (member == "name" ? standard.name : standard.key) = value.get<std::string>();
      } else if (member == "unicity") {
        // Bounding the value to ±1000000 before get<int> keeps it inside int; a fractional or
        // out-of-range number gets the same message.
        if (!value.is_number_integer() || value.get<long long>() < -1000000 ||
            value.get<long long>() > 1000000)
          return fault({"standards", at, member}, false, "\"unicity\" must be a whole number");
        standard.unicity = value.get<int>();
      } else {
        return fault({"standards", at, member}, true, "unknown member \"" + member + "\"");
      }
    }
    if (standard.name.empty())
      return fault({"standards", at}, false, "this standard has no \"name\"");
    if (standard.key.empty())
      return fault({"standards", at}, false, "this standard has no \"key\"");
    // Keys are what the settings keep: two standards with one key could not be told apart.
    if (!keys.insert(standard.key).second)
      return fault({"standards", at, "key"}, false,
                   "the key \"" + standard.key + "\" is given twice");
    standards.push_back(std::move(standard));
  }
  // Installed only here, after every entry has passed, so the repository is all or nothing.
  ZEPPLMSetup::SetRepository(std::move(standards));
  return true;
}

} // namespace zepapp
