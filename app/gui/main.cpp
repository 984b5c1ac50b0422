// drafting-options-gui: the options dialog as a desktop window (Qt 6 Widgets). A program of its
// own, so that no other command loads Qt; `drafting-options gui` starts it.
#include "ZEPAppGuiWindow.h"

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QTabWidget>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Printed on stdout by --help, and on stderr after an unexpected argument.
const char kUsage[] =
    "Usage: drafting-options-gui [--settings FILE] [--admin FILE] [--standards DIR] "
    "[--plm-repository FILE]\n"
    "                            [--screenshots DIR]\n"
    "The drafting options dialog in a desktop window: every change is saved at once; changes made\n"
    "elsewhere show within a second. The options are those of drafting-options.\n"
    "--screenshots DIR saves a picture of every page, and of a sub-dialog, at 1280x900 in DIR and "
    "exits.\n";

// Every page, then the geometry page's smart pick dialog, as PNG files in iFolder.
int SaveScreenshots(zepapp::ZEPAppGuiWindow& ioWindow, const QString& iFolder) {
  // Whether the folder could be made is not checked; if it couldn't, the saves fail and are
  // counted.
  QDir().mkpath(iFolder);
  QTabWidget* tabs = ioWindow.Tabs();
  int failures = 0;
  // Pending events are processed before each grab so that the tab just selected, or the dialog
  // just opened, is laid out and painted. The path is printed whether or not the save worked.
  auto save = [&](QWidget* iWidget, const QString& iName) {
    QApplication::processEvents();
    const QString path = QDir(iFolder).filePath(iName + ".png");
    if (!iWidget->grab().save(path)) ++failures;
    std::printf("%s\n", path.toLocal8Bit().constData());
  };
  for (int i = 0; i < tabs->count(); ++i) {
    tabs->setCurrentIndex(i);
    // Tab i shows AppPages()[i] because the window adds one tab per page, in that order.
    const zepapp::ZEPAppPage& page = zepapp::AppPages().at(static_cast<std::size_t>(i));
    save(&ioWindow,
         QString("%1-%2").arg(i + 1, 2, 10, QChar('0')).arg(QString::fromStdString(page.name)));
    if (page.name != "geometry") continue;
    // The button is found through the page's widget tree and then its Qt peer; if it is missing,
    // that counts as a failure.
    auto* button = qobject_cast<QPushButton*>(
        ioWindow.Peers().PeerOf(ZEPDlgDriver::Find(ioWindow.PageFrame(i), "smartPickPushButton")));
    if (!button) {
      ++failures;
      continue;
    }
    button->click();
    // Every visible top-level widget other than the main window is taken as the dialog the click
    // opened. Each is sized to at least 420x200, saved under the same name and closed.
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w != &ioWindow && w->isVisible()) {
        w->resize(w->sizeHint().expandedTo(QSize(420, 200)));
        save(w, "geometry-smart-pick-dialog");
        w->close();
      }
  }
  return failures ? 1 : 0;
}

} // namespace

int main(int argc, char** argv) {
  // With SIGXFSZ ignored, going past the file size limit does not kill the process.
  std::signal(SIGXFSZ, SIG_IGN); // a full file size limit makes a save fail with a message
  QApplication app(argc, argv);
  zepapp::ZEPAppSessionOptions options;
  QString screenshots;
  for (int i = 1; i < argc; ++i) {
    const std::string word = argv[i];
    // target is the field that takes the next argument's value, or nullptr when the word is not a
    // value option.
    std::string* target = word == "--settings"         ? &options.settings
                          : word == "--admin"          ? &options.admin
                          : word == "--standards"      ? &options.standards
                          : word == "--plm-repository" ? &options.plm
                                                       : nullptr;
    if (word == "--help" || word == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    // A --screenshots with nothing after it falls through to the error below, because target is
    // null for it.
    if (word == "--screenshots" && i + 1 < argc) {
      screenshots = QString::fromLocal8Bit(argv[++i]);
      continue;
    }
    // An unknown word, or a value option at the end of the line, exits with 2.
    if (!target || i + 1 >= argc) {
      std::fprintf(stderr, "error: unexpected argument \"%s\"\n%s", word.c_str(), kUsage);
      return 2;
    }
    *target = argv[++i];
  }
  zepapp::ZEPAppGuiWindow window(options);
  window.resize(1280, 900);
  window.show();
  // With --screenshots the event loop never runs: the pictures are saved and the exit code is 1 if
  // any failed.
  if (!screenshots.isEmpty()) return SaveScreenshots(window, screenshots);
  return app.exec();
}
