// The program's commands as whole processes, beside the command-line readers and writers of
// other settings systems doing the same on a file of their own: gsettings (GLib, through its
// key file back end, which reads and writes a file as we do) and kreadconfig5/kwriteconfig5
// (KDE), each when installed (scripts/install-bench-deps). ZEP_BENCH_BUILDS may name other
// builds of the program (an earlier version) to run beside them: "NAME=PATH NAME=PATH".
//
// Each iteration runs every program once, in an order that rotates, so that the load of the
// machine falls on all of them alike. The benchmark's time is our process's CPU time (user and
// system, from wait4); the counters give each program's CPU and wall time per run in
// milliseconds and our ratio to each peer, CPU and wall (below 1: we take less).
#include "BenchStore.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace zepbench {
namespace {

struct Usage {
  double cpu = 0, wall = 0; // seconds
  bool ok = true;
};

// Runs iArgs (the program's path first) with iEnv added to the environment, its output to
// /dev/null: its CPU time (user and system) and wall time.
Usage Spawn(const std::vector<std::string>& iArgs, const std::vector<std::string>& iEnv) {
  std::vector<char*> argv, envp;
  for (const std::string& a : iArgs) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  for (const std::string& e : iEnv) envp.push_back(const_cast<char*>(e.c_str()));
  for (char** e = environ; *e; ++e) envp.push_back(*e);
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  Usage usage;
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) {
    posix_spawn_file_actions_destroy(&actions);
    usage.ok = false;
    return usage;
  }
  int status = 0;
  struct rusage ru {};
  ::wait4(pid, &status, 0, &ru);
  usage.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  posix_spawn_file_actions_destroy(&actions);
  auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec * 1e-6; };
  usage.cpu = seconds(ru.ru_utime) + seconds(ru.ru_stime);
  usage.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return usage;
}

// The first of iNames that is an executable file; empty when none is.
std::string Installed(std::initializer_list<const char*> iNames) {
  for (const char* name : iNames)
    if (::access(name, X_OK) == 0) return name;
  return std::string();
}

void WriteText(const std::string& iPath, const std::string& iText) { std::ofstream(iPath) << iText; }

// One program's command, made to run with the files of a folder.
struct Program {
  std::string name;
  // The command line of iteration iRound (a set changes the value each time).
  std::function<std::vector<std::string>(int iRound)> args;
  std::vector<std::string> env;
};

// Our program (iProgram, named iName), reading its settings from the folder: a settings file of
// its own that a set wrote (each build writes its own file, so that every set of a round
// changes a value rather than finding it set by the build before), and no administrator's file.
Program Ours(const BenchFolder& iFolder, bool iSet, const std::string& iName = "drafting-options",
             const std::string& iProgram = ZEP_BENCH_PROGRAM) {
  std::string file = "settings-" + iName + ".json";
  std::replace(file.begin(), file.end(), '/', '_'); // a build named by its path
  const std::string settings = (iFolder.path / file).string();
  Program p{iName, nullptr,
            {"DRAFTING_OPTIONS_SETTINGS=" + settings, "DRAFTING_OPTIONS_ADMIN=" + (iFolder.path / "admin.json").string(),
             "XDG_CONFIG_DIRS=" + iFolder.path.string()}};
  // Measured as an installation has it: a copy. A program just written by the linker sits in
  // the page cache in many small pieces, and every start then takes more page faults than the
  // installed program does; a copy is written in one piece.
  std::string program = iProgram + ".bench";
  std::error_code failed;
  std::filesystem::copy_file(iProgram, program, std::filesystem::copy_options::overwrite_existing, failed);
  if (failed) program = iProgram; // a folder we may not write to: the program as it is
  p.args = [program, iSet](int iRound) {
    if (iSet) return std::vector<std::string>{program, "set", "grid", "editorGridSpacing", std::to_string(10 + iRound % 7) + "mm"};
    return std::vector<std::string>{program, "get", "grid", "editorGridSpacing"};
  };
  Spawn({program, "set", "grid", "editorGridSpacing", "25mm"}, p.env);
  Spawn({program, "set", "general", "checkViewFrame", "off"}, p.env);
  return p;
}

// gsettings on a schema of its own, its values in the key file back end's file.
bool GSettings(const BenchFolder& iFolder, bool iSet, Program& oProgram) {
  const std::string gsettings = Installed({"/usr/bin/gsettings"});
  const std::string compiler = Installed({"/usr/bin/glib-compile-schemas", "/usr/lib/x86_64-linux-gnu/glib-2.0/glib-compile-schemas"});
  if (gsettings.empty() || compiler.empty()) return false;
  const std::string schemas = (iFolder.path / "schemas").string();
  std::filesystem::create_directories(schemas);
  std::filesystem::create_directories(iFolder.path / "config" / "glib-2.0" / "settings");
  WriteText(schemas + "/org.zep.bench.gschema.xml",
            "<schemalist><schema id=\"org.zep.bench\" path=\"/org/zep/bench/\">"
            "<key name=\"grid-spacing\" type=\"d\"><default>10.0</default></key>"
            "<key name=\"view-frame\" type=\"b\"><default>true</default></key>"
            "</schema></schemalist>\n");
  if (!Spawn({compiler, schemas}, {}).ok) return false;
  WriteText((iFolder.path / "config" / "glib-2.0" / "settings" / "keyfile").string(),
            "[org/zep/bench]\ngrid-spacing=25.0\nview-frame=false\n");
  oProgram.name = "gsettings";
  oProgram.env = {"GSETTINGS_SCHEMA_DIR=" + schemas, "GSETTINGS_BACKEND=keyfile",
                  "XDG_CONFIG_HOME=" + (iFolder.path / "config").string()};
  oProgram.args = [gsettings, iSet](int iRound) {
    if (iSet) return std::vector<std::string>{gsettings, "set", "org.zep.bench", "grid-spacing", std::to_string(10 + iRound % 7)};
    return std::vector<std::string>{gsettings, "get", "org.zep.bench", "grid-spacing"};
  };
  return true;
}

// KDE's configuration reader and writer on a file of its own.
bool KConfig(const BenchFolder& iFolder, bool iSet, Program& oProgram) {
  const std::string program = Installed(iSet ? std::initializer_list<const char*>{"/usr/bin/kwriteconfig5"}
                                             : std::initializer_list<const char*>{"/usr/bin/kreadconfig5"});
  if (program.empty()) return false;
  const std::string file = (iFolder.path / "kbenchrc").string();
  WriteText(file, "[Grid]\nGridSpacing=25\nViewFrame=false\n");
  oProgram.name = iSet ? "kwriteconfig5" : "kreadconfig5";
  oProgram.env = {"XDG_CONFIG_HOME=" + (iFolder.path / "kconfig").string()};
  oProgram.args = [program, file, iSet](int iRound) {
    std::vector<std::string> args{program, "--file", file, "--group", "Grid", "--key", "GridSpacing"};
    if (iSet) args.push_back(std::to_string(10 + iRound % 7));
    return args;
  };
  return true;
}

void Command(benchmark::State& state, bool iSet) {
  BenchFolder folder;
  std::vector<Program> programs{Ours(folder, iSet)};
  // Other builds of the program to compare with in the same run (an earlier version):
  // ZEP_BENCH_BUILDS="NAME=PATH NAME=PATH".
  if (const char* builds = std::getenv("ZEP_BENCH_BUILDS")) {
    std::istringstream words(builds);
    for (std::string word; words >> word;) {
      const std::size_t eq = word.find('=');
      const std::string path = eq == std::string::npos ? word : word.substr(eq + 1);
      if (eq == 0 || ::access(path.c_str(), X_OK) != 0) continue;
      programs.push_back(Ours(folder, iSet, eq == std::string::npos ? path : word.substr(0, eq), path));
    }
  }
  Program peer;
  if (GSettings(folder, iSet, peer)) programs.push_back(peer);
  if (KConfig(folder, iSet, peer)) programs.push_back(peer);
  std::vector<Usage> total(programs.size());
  int round = 0;
  for (auto _ : state) {
    ++round;
    Usage ours;
    for (std::size_t k = 0; k < programs.size(); ++k) {
      const std::size_t i = (k + static_cast<std::size_t>(round)) % programs.size();
      const Usage u = Spawn(programs[i].args(round), programs[i].env);
      if (!u.ok) {
        state.SkipWithError((programs[i].name + " failed").c_str());
        return;
      }
      total[i].cpu += u.cpu;
      total[i].wall += u.wall;
      if (i == 0) ours = u;
    }
    state.SetIterationTime(ours.cpu);
  }
  const double runs = round ? round : 1;
  for (std::size_t i = 0; i < programs.size(); ++i) {
    state.counters[programs[i].name + " cpu_ms"] = total[i].cpu / runs * 1e3;
    state.counters[programs[i].name + " wall_ms"] = total[i].wall / runs * 1e3;
    if (i == 0) continue;
    state.counters["cpu x " + programs[i].name] = total[i].cpu > 0 ? total[0].cpu / total[i].cpu : 0;
    state.counters["wall x " + programs[i].name] = total[i].wall > 0 ? total[0].wall / total[i].wall : 0;
  }
}

void Command_Get(benchmark::State& state) { Command(state, false); }
void Command_Set(benchmark::State& state) { Command(state, true); }

// --version: the least a run of the program does (loading, start-up, exit).
void Command_Version(benchmark::State& state) {
  const std::string program = ZEP_BENCH_PROGRAM;
  double wall = 0;
  for (auto _ : state) {
    const Usage u = Spawn({program, "--version"}, {});
    state.SetIterationTime(u.cpu);
    wall += u.wall;
  }
  state.counters["wall_ms"] = state.iterations() ? wall / static_cast<double>(state.iterations()) * 1e3 : 0;
}

const int kRegistered = [] {
  benchmark::RegisterBenchmark("Command/get", Command_Get)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(100);
  benchmark::RegisterBenchmark("Command/set", Command_Set)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(60);
  benchmark::RegisterBenchmark("Command/version", Command_Version)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(100);
  return 0;
}();

} // namespace
} // namespace zepbench
