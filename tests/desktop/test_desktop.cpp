// The Qt peers and the desktop dialog, on Qt's offscreen platform: the peers mirror the model,
// a user's click, typed value or picked line on a peer writes what the driver's same action
// writes, a lock shows disabled with the padlock's text, sub-dialogs are real windows.
#include "RecordingPages.h"
#include "ZEPAppGuiWindow.h"
#include "ZEPQtPeers.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iterator>
#include <memory>

namespace {

// Every widget of a tree, depth first.
void Walk(ZEPDialog* iWidget, std::vector<ZEPDialog*>& oAll) {
  oAll.push_back(iWidget);
  for (ZEPDialog* child : iWidget->GetChildren())
    Walk(child, oAll);
}
std::vector<ZEPDialog*> All(ZEPDialog* iRoot) {
  std::vector<ZEPDialog*> all;
  Walk(iRoot, all);
  return all;
}
bool Hidden(const ZEPDialog* w) {
  for (; w; w = w->GetParentDialog())
    if (w->GetVisibility() == ZEPDlgHide) return true;
  return false;
}

// The ten pages, each opened on its recording host.
struct PageKind {
  const char* name;
  std::function<ZEPDialog*(HookScript&, ZEPDialog*)> open;
};
void PrintTo(const PageKind& iPage, std::ostream* oOut) { *oOut << iPage.name; }
const PageKind kPages[] = {
    {"grid", &OpenPage<RecordingGridPage>},         {"general", &OpenPage<RecordingGalPage>},
    {"primary-view", &OpenPage<RecordingPrimaryViewPage>}, {"geometry", &OpenPage<RecordingGeoPage>},
    {"manipulators", &OpenPage<RecordingManipPage>}, {"administration", &OpenPage<RecordingAdminPage>},
    {"main", &OpenPage<RecordingMainPage>},         {"dimension", &OpenPage<RecordingDimPage>},
    {"annotation", &OpenPage<RecordingAnnotPage>},  {"display", &OpenPage<RecordingDisplayPage>},
};

// Two copies of a page on recording hosts: one operated through its Qt peers, one through the
// driver.
class DesktopTest : public ZEPHostTest, public ::testing::WithParamInterface<PageKind> {
protected:
  void SetUp() override {
    ZEPHostTest::SetUp();
    ZEPSysSettingRepository::Open("DraftingOptions");
    _pPeers = std::make_unique<ZEPQtPeers>();
    _pHolder = std::make_unique<QWidget>();
    _pHolder->resize(1280, 900);
    _pQtPage = GetParam().open(_qtScript, &_root);
    _pDriverPage = GetParam().open(_driverScript, &_root);
    _pPeers->Attach(_pQtPage, _pHolder.get());
    _pHolder->show();
  }
  void TearDown() override {
    _pHolder.reset();
    _pPeers.reset();
    ZEPHostTest::TearDown();
  }
  // The peers of the Qt page, each against its model widget.
  void ExpectMirrored() {
    const std::vector<ZEPDialog*> all = All(_pQtPage);
    EXPECT_EQ(_pPeers->PeerCount(), static_cast<int>(all.size()));
    for (ZEPDialog* w : all) {
      QWidget* q = _pPeers->PeerOf(w);
      ASSERT_TRUE(q) << w->GetOwnName();
      const std::string what = GetParam().name + std::string(": ") + w->GetOwnName();
      if (!q->isWindow()) {
        EXPECT_EQ(q->isVisibleTo(_pHolder.get()), !Hidden(w)) << what;
        if (!Hidden(w) && !ZEPSysDynamicCast<ZEPDlgLock>(w)) {
          EXPECT_EQ(q->isEnabled(), w->IsEffectivelyEnabled()) << what;
        }
      }
      if (auto* check = ZEPSysDynamicCast<ZEPDlgCheckButton>(w)) {
        ASSERT_TRUE(qobject_cast<QCheckBox*>(q)) << what;
        EXPECT_EQ(qobject_cast<QCheckBox*>(q)->isChecked(), check->GetState() == ZEPDlgChecked)
            << what;
      } else if (auto* radio = ZEPSysDynamicCast<ZEPDlgRadioButton>(w)) {
        ASSERT_TRUE(qobject_cast<QRadioButton*>(q)) << what;
        EXPECT_EQ(qobject_cast<QRadioButton*>(q)->isChecked(), radio->GetState() == ZEPDlgChecked)
            << what;
      } else if (auto* combo = ZEPSysDynamicCast<ZEPDlgCombo>(w)) {
        auto* qcombo = qobject_cast<QComboBox*>(q);
        ASSERT_TRUE(qcombo) << what;
        ASSERT_EQ(qcombo->count(), combo->GetLineCount()) << what;
        EXPECT_EQ(qcombo->currentIndex(), combo->GetSelect()) << what;
        for (int i = 0; i < combo->GetLineCount(); ++i)
          EXPECT_EQ(qcombo->itemText(i).toStdString(), ComboLine(*combo, i));
      } else if (auto* spinner = ZEPSysDynamicCast<ZEPDlgSpinner>(w)) {
        auto* spin = qobject_cast<QDoubleSpinBox*>(q);
        ASSERT_TRUE(spin) << what;
        EXPECT_NEAR(spin->value(), spinner->ToDisplay(spinner->GetValue()), 1e-9) << what;
        EXPECT_EQ(spin->text().toStdString(), spinner->FormatValue(spinner->GetValue())) << what;
      } else if (auto* editor = ZEPSysDynamicCast<ZEPDlgEditor>(w)) {
        ASSERT_TRUE(qobject_cast<QLineEdit*>(q)) << what;
        EXPECT_EQ(qobject_cast<QLineEdit*>(q)->text().toStdString(), editor->GetText().str())
            << what;
      } else if (ZEPSysDynamicCast<ZEPDlgPushButton>(w)) {
        EXPECT_TRUE(qobject_cast<QPushButton*>(q)) << what;
      } else if (ZEPSysDynamicCast<ZEPDlgLabel>(w)) {
        EXPECT_EQ(qobject_cast<QLabel*>(q)->text().toStdString(), w->GetTitle().str()) << what;
      }
    }
  }
  // The user's action on the Qt page's widget number iIndex, and the driver's same action on
  // the driver's page; false when the widget takes none.
  bool OperateBoth(std::size_t iIndex) {
    ZEPDialog* w = All(_pQtPage).at(iIndex);
    ZEPDialog* d = All(_pDriverPage).at(iIndex);
    QWidget* q = _pPeers->PeerOf(w);
    if (!q || !w->IsEffectivelyEnabled() || Hidden(w)) return false;
    if (ZEPSysDynamicCast<ZEPDlgCheckButton>(w) || ZEPSysDynamicCast<ZEPDlgRadioButton>(w)) {
      QTest::mouseClick(q, Qt::LeftButton, {}, QPoint(6, q->height() / 2));
      ZEPDlgDriver::Click(d);
    } else if (auto* combo = ZEPSysDynamicCast<ZEPDlgCombo>(w)) {
      if (combo->GetLineCount() < 2) return false;
      // The next line; the first after the last; the last when none is selected.
      const int selected = combo->GetSelect(), count = combo->GetLineCount();
      const int next = selected < 0 ? count - 1 : (selected + 1) % count;
      QTest::keyClick(q, selected < 0 ? Qt::Key_End : next == 0 ? Qt::Key_Home : Qt::Key_Down);
      ZEPDlgDriver::Select(d, next);
    } else if (auto* spinner = ZEPSysDynamicCast<ZEPDlgSpinner>(w)) {
      auto* spin = static_cast<QDoubleSpinBox*>(q);
      double shown = spin->value() + spin->singleStep();
      if (shown > spin->maximum()) shown = spin->value() - spin->singleStep();
      shown = std::round(shown * 1000) / 1000;
      spin->selectAll();
      QTest::keyClicks(spin, QString::number(shown, 'g', 12));
      QTest::keyClick(spin, Qt::Key_Return);
      ZEPDlgDriver::Enter(d, spinner->FromDisplay(shown));
    } else if (ZEPSysDynamicCast<ZEPDlgEditor>(w)) {
      auto* edit = static_cast<QLineEdit*>(q);
      edit->selectAll();
      QTest::keyClicks(edit, "1:2");
      QTest::keyClick(edit, Qt::Key_Return);
      ZEPDlgDriver::EnterText(d, "1:2");
    } else {
      return false;
    }
    // A message box the action put on screen is answered, in Qt and by the driver.
    for (ZEPVidFraMessageBox* box : ZEPMessageBoxSetup::OnScreen()) {
      ZEPDialog* page = box;
      while (page->GetParentDialog() != &_root)
        page = page->GetParentDialog();
      if (page == _pQtPage) {
        auto* peer = qobject_cast<QMessageBox*>(_pPeers->PeerOf(box));
        EXPECT_TRUE(peer && peer->isVisible());
        if (peer) QTest::mouseClick(peer->buttons().at(0), Qt::LeftButton);
      } else {
        box->Answer(box->GetDefaultButton());
      }
    }
    ZEPDlgDriver::Idle();
    return true;
  }

  HookScript _qtScript, _driverScript;
  std::unique_ptr<ZEPQtPeers> _pPeers;
  std::unique_ptr<QWidget> _pHolder;
  ZEPDialog* _pQtPage = nullptr;
  ZEPDialog* _pDriverPage = nullptr;
};

// Every check, radio, combo, spinner and editor of the page, operated in turn in Qt and by the
// driver: the same hook calls each time, and the peers follow the model.
TEST_P(DesktopTest, PeersMirrorThePageAndWriteWhatTheDriverWrites) {
  ExpectMirrored();
  int operated = 0;
  for (std::size_t i = 0; i < All(_pQtPage).size(); ++i) {
    if (!OperateBoth(i)) continue;
    ++operated;
    ASSERT_EQ(_qtScript.Hooks(), _driverScript.Hooks())
        << GetParam().name << " " << All(_pQtPage)[i]->GetOwnName();
    for (std::size_t c = 0; c < _qtScript.calls.size(); ++c) {
      EXPECT_EQ(_qtScript.calls[c].values, _driverScript.calls[c].values)
          << _qtScript.calls[c].hook;
      EXPECT_EQ(_qtScript.calls[c].text, _driverScript.calls[c].text) << _qtScript.calls[c].hook;
    }
  }
  EXPECT_GT(operated, 0);
  EXPECT_FALSE(_qtScript.calls.empty());
  ExpectMirrored();
}

INSTANTIATE_TEST_SUITE_P(EveryPage, DesktopTest, ::testing::ValuesIn(kPages),
                         [](const auto& iInfo) {
                           std::string name = iInfo.param.name;
                           for (char& c : name)
                             if (c == '-') c = '_';
                           return name;
                         });

class DesktopGridTest : public DesktopTest {};
INSTANTIATE_TEST_SUITE_P(Grid, DesktopGridTest, ::testing::Values(kPages[0]),
                         [](const auto&) { return std::string("grid"); });

class DesktopGeoTest : public DesktopTest {};
INSTANTIATE_TEST_SUITE_P(Geometry, DesktopGeoTest, ::testing::Values(kPages[3]),
                         [](const auto&) { return std::string("geometry"); });

// A locked setting: its control is a disabled Qt widget whose tooltip says who locked it; a
// click on it writes nothing.
TEST_P(DesktopGridTest, ALockShowsDisabledWithThePadlocksText) {
  _qtScript.allInfoSet = true;
  _qtScript.locked = {"DisplayGrid"};
  auto* page = GetParam().open(_qtScript, &_root);
  QWidget holder;
  _pPeers->Attach(page, &holder);
  holder.show();
  QWidget* check = _pPeers->PeerOf(ZEPDlgDriver::FindControl(page, "checkGrid"));
  QWidget* padlock = _pPeers->PeerOf(ZEPDlgDriver::Find(page, "checkGridLock"));
  ASSERT_TRUE(check && padlock);
  EXPECT_FALSE(check->isEnabled());
  EXPECT_TRUE(check->toolTip().contains("Locked by test administrator"))
      << check->toolTip().toStdString();
  EXPECT_TRUE(padlock->toolTip().contains("Locked by test administrator"));
  const std::size_t calls = _qtScript.calls.size();
  QTest::mouseClick(check, Qt::LeftButton);
  EXPECT_EQ(_qtScript.calls.size(), calls);
  EXPECT_TRUE(_pPeers->PeerOf(ZEPDlgDriver::FindControl(page, "editorGridSpacing"))->isEnabled());
}

// Each sub-dialog of the geometry page opens as a window of its own; its Close button and its
// window's close button each end it as the driver's close does, with the same hook calls.
TEST_P(DesktopGeoTest, SubDialogsAreWindowsAndTheirCloseNotifiesThePage) {
  const std::pair<const char*, bool> kPresses[] = {
      {"smartPickPushButton", false}, {"smartPickPushButton", true}, {"cstTypesPushButton", false}};
  for (const auto& [button, byFrame] :
       kPresses) { // byFrame: closed through the window's close button
    ZEPDialog* qtButton = ZEPDlgDriver::Find(_pQtPage, button);
    if (!qtButton->IsEffectivelyEnabled()) {
      ZEPDlgDriver::Click(ZEPDlgDriver::FindControl(_pQtPage, "checkCstVisu"));
      ZEPDlgDriver::Click(ZEPDlgDriver::FindControl(_pDriverPage, "checkCstVisu"));
      _pPeers->Refresh();
    }
    ASSERT_TRUE(qtButton->IsEffectivelyEnabled()) << button;
    const std::size_t children = _pQtPage->GetChildren().size();
    QTest::mouseClick(_pPeers->PeerOf(qtButton), Qt::LeftButton);
    ZEPDlgDriver::Click(ZEPDlgDriver::Find(_pDriverPage, button));
    ASSERT_EQ(_pQtPage->GetChildren().size(), children + 1) << button;
    ZEPDialog* dialog = _pQtPage->GetChildren().back();
    auto* window = qobject_cast<QDialog*>(_pPeers->PeerOf(dialog));
    ASSERT_TRUE(window) << button;
    EXPECT_TRUE(window->isWindow() && window->isVisible());
    EXPECT_EQ(window->windowTitle().toStdString(), dialog->GetTitle().str());
    if (byFrame) {
      window->close();
      ZEPDlgDriver::Close(_pDriverPage->GetChildren().back());
    } else {
      window->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Close)->click();
      ZEPDlgDriver::CloseDialog(_pDriverPage->GetChildren().back());
    }
    ZEPDlgDriver::Idle();
    EXPECT_EQ(_pQtPage->GetChildren().size(), children) << "the page let its dialog go";
    EXPECT_EQ(_pPeers->PeerOf(dialog), nullptr);
    EXPECT_EQ(_qtScript.Hooks(), _driverScript.Hooks());
  }
  ExpectMirrored();
}

class DesktopAnnotTest : public DesktopTest {};
INSTANTIATE_TEST_SUITE_P(Annotation, DesktopAnnotTest, ::testing::Values(kPages[8]),
                         [](const auto&) { return std::string("annotation"); });

// The newer framework's dialogs (custom sort lists, legend table layout) open as windows; their
// OK and their window's close button do what the driver's accept and reject do.
TEST_P(DesktopAnnotTest, NewerFrameworkDialogsAreWindowsWithTheirButtons) {
  for (const auto& [button, accept] :
       {std::pair{"pushTableSortCustomLists", true}, {"pushLegendTableLayout", false}}) {
    QTest::mouseClick(_pPeers->PeerOf(ZEPDlgDriver::Find(_pQtPage, button)), Qt::LeftButton);
    ZEPDlgDriver::Click(ZEPDlgDriver::Find(_pDriverPage, button));
    const std::vector<ZEPVidFraWindow*> windows = ZEPVidFraWindow::Windows();
    ASSERT_EQ(windows.size(), 2u) << button; // the Qt page's first
    auto* qtDialog = ZEPSysDynamicCast<ZEPVidFraDialog>(windows[0]);
    auto* window = qobject_cast<QDialog*>(_pPeers->PeerOf(qtDialog));
    ASSERT_TRUE(window && window->isWindow() && window->isVisible()) << button;
    if (accept) {
      window->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
      ZEPDlgDriver::Accept(ZEPSysDynamicCast<ZEPVidFraDialog>(windows[1]));
    } else {
      window->close();
      ZEPDlgDriver::Reject(ZEPSysDynamicCast<ZEPVidFraDialog>(windows[1]));
    }
    ZEPDlgDriver::Idle();
    _pPeers->Refresh();
    EXPECT_TRUE(ZEPVidFraWindow::Windows().empty()) << button;
    EXPECT_EQ(_pPeers->PeerOf(qtDialog), nullptr);
    EXPECT_EQ(_qtScript.Hooks(), _driverScript.Hooks()) << button;
  }
}

// ---- the desktop dialog on files --------------------------------------------------------------
std::string RunCommand(const std::string& iArgs) {
  return std::to_string(
      std::system((std::string(ZEP_APP_BINARY) + " " + iArgs + " >/dev/null 2>&1").c_str()));
}

// A tick in the window is saved at once; a change made by the command line and a lock in the
// administrator's file show at the next poll.
TEST(DesktopWindow, SavesAtOnceAndShowsChangesMadeElsewhere) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("zep-desktop-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const std::string settings = (folder / "settings.json").string(),
                    admin = (folder / "admin.json").string();
  const std::string files = "--settings " + settings + " --admin " + admin;
  zepapp::ZEPAppSessionOptions options;
  options.settings = settings;
  options.admin = admin;
  {
    zepapp::ZEPAppGuiWindow window(options);
    window.show();
    auto tab = [&](const QString& iTitle) {
      for (int i = 0; i < window.Tabs()->count(); ++i)
        if (window.Tabs()->tabText(i) == iTitle) return i;
      return -1;
    };
    const int grid = tab("Grid"), admin = tab("Administration");
    ASSERT_TRUE(grid >= 0 && admin >= 0);
    window.Tabs()->setCurrentIndex(grid);
    auto check = [&] {
      return qobject_cast<QCheckBox*>(window.Peers().PeerOf(
          ZEPDlgDriver::FindControl(window.PageFrame(grid), "checkAllowDistortions")));
    };
    ASSERT_TRUE(check());
    EXPECT_FALSE(check()->isChecked());
    QTest::mouseClick(check(), Qt::LeftButton, {}, QPoint(6, check()->height() / 2));
    EXPECT_TRUE(check()->isChecked());
    EXPECT_FALSE(window.Poll()) << "its own save is no change made elsewhere";
    std::ifstream saved(settings);
    EXPECT_TRUE(Has(std::string(std::istreambuf_iterator<char>(saved), {}),
                    "Drw_settings_AllowDistortions"));

    // A text set refuses is refused here too, saying why; the editor shows its value again.
    auto* folder = qobject_cast<QLineEdit*>(window.Peers().PeerOf(
        ZEPDlgDriver::FindControl(window.PageFrame(admin), "FrameAndTitleBlockPath")));
    ASSERT_TRUE(folder);
    const QString before = folder->text();
    folder->setText("   ");
    emit folder->editingFinished();
    EXPECT_EQ(folder->text(), before);
    EXPECT_TRUE(window.statusBar()->currentMessage().contains("empty"))
        << window.statusBar()->currentMessage().toStdString();

    EXPECT_EQ(RunCommand(files + " set grid checkAllowDistortions off"), "0");
    EXPECT_TRUE(window.Poll());
    EXPECT_FALSE(check()->isChecked());
    EXPECT_EQ(RunCommand(files + " lock grid checkAllowDistortions on"), "0");
    EXPECT_TRUE(window.Poll());
    EXPECT_TRUE(check()->isChecked());
    EXPECT_FALSE(check()->isEnabled());
    EXPECT_TRUE(check()->toolTip().startsWith("Locked by")) << check()->toolTip().toStdString();
    EXPECT_FALSE(check()->toolTip().contains("Locked by Locked")) << check()->toolTip().toStdString();
  }
  std::filesystem::remove_all(folder);
}

} // namespace

// --zep-strict: on the strict host.
int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  for (int i = 1; i < argc; ++i)
    if (std::string(argv[i]) == "--zep-strict") setenv("ZEP_HOST_STRICT", "1", 1);
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
