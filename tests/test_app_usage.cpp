// The command line as a newcomer meets it: the README's examples as written, scale ranges by
// number or name, and the parser's complaints in the program's own words.
#include "SettingsFileSupport.h"

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

// The lines of the README's example block: the first sh block of "Using the application".
std::vector<std::string> ReadmeExamples() {
  const std::string readme = ReadBytes(fs::path(ZEP_SOURCE_DIR) / "README.md");
  const std::size_t section = readme.find("## Using the application");
  const std::size_t begin = readme.find("```sh\n", section);
  const std::size_t end = readme.find("```", begin + 6);
  std::vector<std::string> lines;
  if (section == std::string::npos || begin == std::string::npos || end == std::string::npos) return lines;
  std::istringstream block(readme.substr(begin + 6, end - begin - 6));
  for (std::string line; std::getline(block, line);)
    if (!line.empty()) lines.push_back(line);
  return lines;
}

// Every example, in the order written, on a fresh settings folder that holds what the README
// says the examples assume (a standards folder ~/standards, a PLM repository plm.json), with
// the administrator's files in the test's folder rather than the machine's /etc/xdg.
TEST_F(SettingsFolderTest, ReadmeExamplesRunAsWritten) {
  const std::vector<std::string> examples = ReadmeExamples();
  ASSERT_GE(examples.size(), 30u) << "the README's example block was not found";
  const fs::path home = _dir / "home", bin = _dir / "bin", resources = ZEP_SOURCE_DIR "/resources";
  fs::create_directories(bin);
  fs::create_directories(home / "standards");
  fs::copy(resources / "standards", home / "standards", fs::copy_options::recursive);
  fs::copy_file(resources / "plm" / "standards.json", _dir / "plm.json");
  fs::create_symlink(ZEP_APP_BINARY, bin / "drafting-options");
  WriteBytes(bin / "xdg-open", "#!/bin/sh\nexit 0\n"); // serve asks the desktop to open its page
  fs::permissions(bin / "xdg-open", fs::perms::owner_all);
  const std::string env = "env -u DRAFTING_OPTIONS_SETTINGS -u DRAFTING_OPTIONS_ADMIN -u DRAFTING_OPTIONS_STANDARDS "
                          "-u DRAFTING_OPTIONS_PLM HOME=" + ShellQuote(home.string()) +
                          " XDG_CONFIG_HOME=" + ShellQuote((home / ".config").string()) +
                          " XDG_CONFIG_DIRS=" + ShellQuote((_dir / "xdg").string()) + " PATH=" +
                          ShellQuote(bin.string() + ":" + std::getenv("PATH"));
  for (const std::string& line : examples) {
    // serve runs until stopped, and then ends with 0: stopped once it says it serves.
    std::string script = line;
    if (line.find(" serve") != std::string::npos)
      script = line.substr(0, line.find(" #")) + " >serve.out 2>&1 & p=$!; for i in $(seq 300); do "
               "grep -q Ctrl+C serve.out && break; sleep 0.1; done; kill -TERM $p; wait $p";
    const CliResult r = RunShell("cd " + ShellQuote(_dir.string()) + " && " + env + " sh -c " + ShellQuote(script), _dir);
    EXPECT_EQ(r.code, 0) << line << "\n" << r.err << ReadBytes(_dir / "serve.out");
  }
  EXPECT_TRUE(fs::exists(home / ".config" / "drafting-options" / "settings.json"));
  EXPECT_TRUE(fs::exists(_dir / "xdg" / "drafting-options" / "admin.json"));
}

// Ranges by number or name, and a reset that refuses one in words that say why.
TEST_F(SettingsFolderTest, ScaleRangesByNumberOrName) {
  const std::vector<std::string> files = {"--settings", _user.string(), "--admin", _admin.string()};
  auto run = [&files](std::vector<std::string> iArgs) {
    iArgs.insert(iArgs.end(), files.begin(), files.end());
    return RunInProcess(iArgs);
  };
  ASSERT_EQ(run({"set", "grid", "editorGridSpacing", "7mm", "--range", "extra-large"}).code, 0);
  EXPECT_EQ(run({"get", "grid", "editorGridSpacing", "--range", "3"}).out, "7 mm\n");
  EXPECT_EQ(run({"get", "grid", "editorGridSpacing", "--range", "Extra large"}).out, "7 mm\n");
  EXPECT_NE(run({"get", "grid", "editorGridSpacing", "--range", "Normal"}).out, "7 mm\n");

  const CliResult unknown = run({"show", "grid", "--range", "Huge"});
  EXPECT_EQ(unknown.code, 2);
  EXPECT_EQ(unknown.err, "error: --range: no scale range \"Huge\": give its number or its name (1 Normal, 2 Large, "
                         "3 Extra large, 4 Small, 5 Extra small)\n");
  const CliResult reset = run({"reset", "grid", "editorGridSpacing", "--range", "2"});
  EXPECT_EQ(reset.code, 2);
  EXPECT_NE(reset.err.find("every scale range: --range does not apply"), std::string::npos) << reset.err;
  const CliResult unranged = run({"show", "general", "--range", "2"});
  EXPECT_EQ(unranged.code, 2);
  EXPECT_EQ(unranged.err, "error: --range applies to the pages with a scale range only (main, grid, geometry)\n");
  const CliResult rendered = run({"render", "--html", "-", "general", "--range", "2"});
  EXPECT_EQ(rendered.code, 2);
  EXPECT_EQ(rendered.err, unranged.err); // every command names the same pages
  // The help names every page with scale ranges, and the ranges.
  const CliResult help = run({"set", "--help"});
  EXPECT_NE(help.out.find("the pages main, grid, geometry have scale ranges"), std::string::npos) << help.out;
}

// What the parser finds wrong is said in the program's words, with the command's help named.
TEST_F(SettingsFolderTest, ParserMessagesInTheProgramsOwnWords) {
  const struct {
    std::vector<std::string> args;
    const char* said;
  } cases[] = {
      {{"show"}, "error: the page name (see 'drafting-options pages') is missing after show\n"},
      {{"get", "grid", "checkGrid", "on", "off"}, "error: too many or too few words for the setting"},
      {{"serve", "--port", "http"}, "error: --port takes a whole number from 0 to 65535 (0: a free one)\n"},
      {{"completion", "fish"}, "error: completion writes a script for bash only\n"},
      {{"render"}, "error: --html is missing after render\n"},
      {{"show", "grid", "--range"}, "error: --range needs a value\n"},
      {{"pages", "extra"}, "error: unexpected word after pages: extra\n"},
  };
  for (const auto& c : cases) {
    const CliResult r = RunInProcess(c.args);
    EXPECT_EQ(r.code, 2) << c.args.front();
    EXPECT_EQ(r.err.rfind(c.said, 0), 0u) << r.err;
    EXPECT_NE(r.err.find("--help' for its usage."), std::string::npos) << r.err;
    for (const char* parserWords : {"Run with --help", "required but received", "could not be converted", "not in {",
                                    "The following argument"})
      EXPECT_EQ(r.err.find(parserWords), std::string::npos) << r.err;
  }
}

} // namespace
