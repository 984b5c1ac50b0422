// The peers of the store benchmark, on the data of BenchStore.h: GLib's GKeyFile and Qt's
// QSettings (INI), each when the build found it.
#include "BenchStore.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#ifdef ZEP_BENCH_GKEYFILE
#include <glib.h>
#endif
#ifdef ZEP_BENCH_QSETTINGS
#include <QSettings>
#include <QString>
#include <QVariant>
#include <fcntl.h>
#include <sys/stat.h>
#endif

namespace zepbench {
namespace {

#ifdef ZEP_BENCH_GKEYFILE
// Writes every attribute into the key file's group kBenchRepository, by the kind KindOf gives its
// index: doubles, integers, or lists of five doubles. iRound changes the values, so each round of
// a save benchmark stores something new. Round 0 is the starting sample.
void SetAll(GKeyFile* ioFile, int iCount, int iRound) {
  for (int i = 0; i < iCount; ++i) {
    const std::string name = AttributeName(i);
    switch (KindOf(i)) {
    case BenchKind::Double: g_key_file_set_double(ioFile, kBenchRepository, name.c_str(), DoubleValue(i, iRound)); break;
    case BenchKind::Int: g_key_file_set_integer(ioFile, kBenchRepository, name.c_str(), IntValue(i, iRound)); break;
    case BenchKind::Array: {
      double v[5];
      ArrayValue(i, iRound, v);
      // The Array case is the last one of the switch, so it needs no break.
      g_key_file_set_double_list(ioFile, kBenchRepository, name.c_str(), v, 5);
    }
    }
  }
}

// Writes the whole key file to iPath. On failure it marks the benchmark skipped with GLib's
// message (or a fixed text when no GError came back), frees the GError and returns false, so that
// the caller's loop can stop.
bool Save(GKeyFile* iFile, const std::string& iPath, benchmark::State& state) {
  GError* error = nullptr;
  if (g_key_file_save_to_file(iFile, iPath.c_str(), &error)) return true;
  state.SkipWithError(error ? error->message : "g_key_file_save_to_file failed");
  if (error) g_error_free(error);
  return false;
}

// Writes the round-0 sample into the benchmark's temporary folder and frees the in-memory key
// file, so every benchmark starts by parsing the file. A failed save has already marked the state
// skipped. The path is still returned.
std::string WriteSample(const BenchFolder& iFolder, int iCount, benchmark::State& state) {
  const std::string path = (iFolder.path / "settings.ini").string();
  GKeyFile* file = g_key_file_new();
  SetAll(file, iCount, 0);
  Save(file, path, state);
  g_key_file_free(file);
  return path;
}

// Parses iPath into a new GKeyFile, which the caller owns and frees with g_key_file_free. The key
// file is returned even when loading failed, so the caller frees it on both paths. A failure marks
// the state skipped with GLib's message.
GKeyFile* Load(const std::string& iPath, benchmark::State& state) {
  GKeyFile* file = g_key_file_new();
  GError* error = nullptr;
  if (!g_key_file_load_from_file(file, iPath.c_str(), G_KEY_FILE_NONE, &error)) {
    state.SkipWithError(error ? error->message : "g_key_file_load_from_file failed");
    if (error) g_error_free(error);
  }
  return file;
}

// Reads every value back, as a program that loads its settings does.
double ReadAll(GKeyFile* iFile, int iCount) {
  double sum = 0;
  for (int i = 0; i < iCount; ++i) {
    const std::string name = AttributeName(i);
    switch (KindOf(i)) {
    // With a null GError pointer, a missing or malformed key reads as 0 and adds nothing to the
    // sum.
    case BenchKind::Double: sum += g_key_file_get_double(iFile, kBenchRepository, name.c_str(), nullptr); break;
    case BenchKind::Int: sum += g_key_file_get_integer(iFile, kBenchRepository, name.c_str(), nullptr); break;
    case BenchKind::Array: {
      gsize count = 0;
      // GLib allocates the list and g_free releases it. Only the fifth element is summed, as the
      // store's own ReadAll does. A list of any other length adds 0.
      if (gdouble* v = g_key_file_get_double_list(iFile, kBenchRepository, name.c_str(), &count, nullptr)) {
        sum += count == 5 ? v[4] : 0;
        g_free(v);
      }
    }
    }
  }
  return sum;
}

// Each timed iteration parses the file and reads all n values back. Freeing the key file is paused
// out of the timing, so teardown is not measured, as for the store. n is the single Arg given by
// Register.
void GKeyFile_Load(benchmark::State& state) {
  BenchFolder folder;
  const int n = static_cast<int>(state.range(0));
  const std::string path = WriteSample(folder, n, state);
  for (auto _ : state) {
    GKeyFile* file = Load(path, state);
    benchmark::DoNotOptimize(ReadAll(file, n));
    state.PauseTiming();
    g_key_file_free(file);
    state.ResumeTiming();
  }
}

// One key file stays loaded across iterations. Each round overwrites all n values with that
// round's values and rewrites the whole file. round is incremented before use, so the first save
// already differs from the round-0 sample.
void GKeyFile_SaveAll(benchmark::State& state) {
  BenchFolder folder;
  const int n = static_cast<int>(state.range(0));
  const std::string path = WriteSample(folder, n, state);
  GKeyFile* file = Load(path, state);
  int round = 0;
  for (auto _ : state) {
    SetAll(file, n, ++round);
    // A benchmark marked with SkipWithError must leave its loop, hence the break on a failed save.
    if (!Save(file, path, state)) break;
  }
  g_key_file_free(file);
}

void GKeyFile_ChangeOneAndSave(benchmark::State& state) {
  BenchFolder folder;
  const int n = static_cast<int>(state.range(0));
  const std::string path = WriteSample(folder, n, state);
  GKeyFile* file = Load(path, state);
  // The integer divisions give an index one past a multiple of three near the middle, the same
  // attribute the store benchmarks change. For example, n = 1000 gives 1000/2 = 500, 500/3 = 166,
  // 166*3 = 498, plus 1 = 499.
  const std::string name = AttributeName(n / 2 / 3 * 3 + 1);
  int round = 0;
  for (auto _ : state) {
    g_key_file_set_integer(file, kBenchRepository, name.c_str(), ++round);
    if (!Save(file, path, state)) break;
  }
  g_key_file_free(file);
}

// Each iteration is a complete set command: load the file, set one integer, save. The key file is
// freed with timing paused, and the break comes only after the free, so a failed save does not
// leave the key file allocated.
void GKeyFile_OpenChangeOneAndSave(benchmark::State& state) {
  BenchFolder folder;
  const int n = static_cast<int>(state.range(0));
  const std::string path = WriteSample(folder, n, state);
  const std::string name = AttributeName(n / 2 / 3 * 3 + 1);
  int round = 0;
  for (auto _ : state) {
    GKeyFile* file = Load(path, state);
    g_key_file_set_integer(file, kBenchRepository, name.c_str(), ++round);
    const bool saved = Save(file, path, state);
    state.PauseTiming();
    g_key_file_free(file);
    state.ResumeTiming();
    if (!saved) break;
  }
}
#endif

#ifdef ZEP_BENCH_QSETTINGS
// QSettings treats a slash in a key as a group separator, so each attribute lands in the INI
// section named kBenchRepository, as in the GKeyFile sample.
QString Key(int iIndex) { return QString::fromLatin1(kBenchRepository) + '/' + QString::fromStdString(AttributeName(iIndex)); }

// Same data as the GKeyFile SetAll. Arrays are stored as a QVariantList of five doubles, which
// QSettings writes to the INI file in its own list form.
void SetAll(QSettings& ioSettings, int iCount, int iRound) {
  for (int i = 0; i < iCount; ++i) {
    switch (KindOf(i)) {
    case BenchKind::Double: ioSettings.setValue(Key(i), DoubleValue(i, iRound)); break;
    case BenchKind::Int: ioSettings.setValue(Key(i), IntValue(i, iRound)); break;
    case BenchKind::Array: {
      double v[5];
      ArrayValue(i, iRound, v);
      ioSettings.setValue(Key(i), QVariantList{v[0], v[1], v[2], v[3], v[4]});
    }
    }
  }
}

// sync writes the sample before the QSettings object goes out of scope. A failure is not reported
// here. The path is returned as a QString for the benchmarks' constructors.
QString WriteSample(const BenchFolder& iFolder, int iCount) {
  const QString path = QString::fromStdString((iFolder.path / "settings.ini").string());
  QSettings settings(path, QSettings::IniFormat);
  SetAll(settings, iCount, 0);
  settings.sync();
  return path;
}

// sync flushes pending changes to the file, and status reports whether that write succeeded. On
// failure the state is marked skipped and false is returned, so the loop can break.
bool Saved(QSettings& iSettings, benchmark::State& state) {
  iSettings.sync();
  if (iSettings.status() == QSettings::NoError) return true;
  state.SkipWithError("QSettings::sync failed");
  return false;
}

// QSettings keeps recently parsed files in memory while they are unchanged on disk: a new
// modification time for each round makes every load read the file.
void Touch(const QString& iPath, long iRound) {
  // The access and modification times are both set to iRound whole seconds since the epoch. The
  // counters start at 1000000 and grow by one each round, so every load sees a time it has not
  // seen before.
  const struct timespec times[2] = {{iRound, 0}, {iRound, 0}};
  ::utimensat(AT_FDCWD, iPath.toLocal8Bit().constData(), times, 0);
}

// The touch is paused out of the timing. The QSettings object is created on the heap so that its
// deletion can be paused out too. toList().value(4) gives an invalid QVariant, which reads as 0.0,
// when the list is shorter than five.
void QSettings_Load(benchmark::State& state) {
  BenchFolder folder;
  const int n = static_cast<int>(state.range(0));
  const QString path = WriteSample(folder, n);
  long round = 1000000;
  for (auto _ : state) {
    state.PauseTiming();
    Touch(path, ++round);
    state.ResumeTiming();
    auto* settings = new QSettings(path, QSettings::IniFormat);
    double sum = 0;
    for (int i = 0; i < n; ++i) {
      const QVariant v = settings->value(Key(i));
      sum += KindOf(i) == BenchKind::Array ? v.toList().value(4).toDouble() : v.toDouble();
    }
    benchmark::DoNotOptimize(sum);
    state.PauseTiming();
    delete settings;
    state.ResumeTiming();
  }
}

// A single QSettings object stays open across rounds. Each round sets all n values and syncs them
// to the file.
void QSettings_SaveAll(benchmark::State& state) {
  BenchFolder folder;
  const int n = static_cast<int>(state.range(0));
  QSettings settings(WriteSample(folder, n), QSettings::IniFormat);
  int round = 0;
  for (auto _ : state) {
    SetAll(settings, n, ++round);
    if (!Saved(settings, state)) break;
  }
}

void QSettings_ChangeOneAndSave(benchmark::State& state) {
  BenchFolder folder;
  const int n = static_cast<int>(state.range(0));
  QSettings settings(WriteSample(folder, n), QSettings::IniFormat);
  const QString key = Key(n / 2 / 3 * 3 + 1);
  int round = 0;
  for (auto _ : state) {
    settings.setValue(key, ++round);
    if (!Saved(settings, state)) break;
  }
}

// A new QSettings object per round makes each iteration a full open, change and save. The round
// counter, cast to int, is the new value, so each save changes the file.
void QSettings_OpenChangeOneAndSave(benchmark::State& state) {
  BenchFolder folder;
  const int n = static_cast<int>(state.range(0));
  const QString path = WriteSample(folder, n);
  const QString key = Key(n / 2 / 3 * 3 + 1);
  long round = 1000000;
  for (auto _ : state) {
    state.PauseTiming();
    Touch(path, ++round);
    state.ResumeTiming();
    auto* settings = new QSettings(path, QSettings::IniFormat);
    settings->setValue(key, static_cast<int>(round));
    const bool saved = Saved(*settings, state);
    state.PauseTiming();
    delete settings;
    state.ResumeTiming();
    if (!saved) break;
  }
}
#endif

// It is marked [[maybe_unused]] because, when the build found neither library, nothing calls it.
// Each peer gets one Arg, the attribute count, and reports in milliseconds like the store's
// figures.
[[maybe_unused]] void Register(const std::string& iName, void (*iFunction)(benchmark::State&), int iCount) {
  benchmark::RegisterBenchmark(iName.c_str(), iFunction)->Arg(iCount)->Unit(benchmark::kMillisecond);
}

} // namespace

// Registers the peers of one operation and size under names of the form operation/library, next to
// the store's operation/Store. An operation name that matches nothing registers nothing. The void
// casts keep both parameters used when neither library was found.
void RegisterPeers(const std::string& iOperation, int iCount) {
#ifdef ZEP_BENCH_GKEYFILE
  if (iOperation == "Load") Register("Load/GKeyFile", GKeyFile_Load, iCount);
  if (iOperation == "SaveAll") Register("SaveAll/GKeyFile", GKeyFile_SaveAll, iCount);
  if (iOperation == "ChangeOneAndSave") Register("ChangeOneAndSave/GKeyFile", GKeyFile_ChangeOneAndSave, iCount);
  if (iOperation == "OpenChangeOneAndSave") Register("OpenChangeOneAndSave/GKeyFile", GKeyFile_OpenChangeOneAndSave, iCount);
#endif
#ifdef ZEP_BENCH_QSETTINGS
  if (iOperation == "Load") Register("Load/QSettings", QSettings_Load, iCount);
  if (iOperation == "SaveAll") Register("SaveAll/QSettings", QSettings_SaveAll, iCount);
  if (iOperation == "ChangeOneAndSave") Register("ChangeOneAndSave/QSettings", QSettings_ChangeOneAndSave, iCount);
  if (iOperation == "OpenChangeOneAndSave") Register("OpenChangeOneAndSave/QSettings", QSettings_OpenChangeOneAndSave, iCount);
#endif
  (void)iOperation, (void)iCount;
}

} // namespace zepbench
