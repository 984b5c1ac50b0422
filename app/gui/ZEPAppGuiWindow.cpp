#include "ZEPAppGuiWindow.h"

#include "ZEP2DBaseRangeCmb.h"
#include "ZEPAppStamp.h"

#include <QApplication>
#include <QLabel>
#include <QScrollArea>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>
#include <map>

namespace zepapp {

namespace {
// The scale range each range combo of a page shows, by the combo's name.
void ShownRanges(ZEPDialog* iWidget, std::map<std::string, int>& ioRanges) {
  if (auto* range = dynamic_cast<ZEP2DBaseRangeCmb*>(iWidget))
    ioRanges[range->GetOwnName()] = range->GetSelect();
  for (ZEPDialog* child : iWidget->GetChildren())
    ShownRanges(child, ioRanges);
}

// Picks the same ranges again, as the user would.
void PickRanges(ZEPDialog* iWidget, const std::map<std::string, int>& iRanges) {
  if (auto* range = dynamic_cast<ZEP2DBaseRangeCmb*>(iWidget)) {
    const auto it = iRanges.find(range->GetOwnName());
    if (it != iRanges.end() && it->second >= 1 && it->second != range->GetSelect())
      ZEPDlgDriver::Select(range, it->second - 1);
  }
  for (ZEPDialog* child : iWidget->GetChildren())
    PickRanges(child, iRanges);
}
} // namespace

ZEPAppGuiWindow::ZEPAppGuiWindow(const ZEPAppSessionOptions& iOptions, QWidget* iParent)
    : QMainWindow(iParent), _options(iOptions) {
  setWindowTitle(tr("Drafting options"));
  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);
  _pBanner = new QLabel(central);
  _pBanner->setWordWrap(true);
  _pBanner->setTextInteractionFlags(Qt::TextSelectableByMouse);
  _pBanner->setStyleSheet(
      "QLabel { background: #fff4ce; border: 1px solid #e0c060; padding: 6px; }");
  _pBanner->hide();
  _pTabs = new QTabWidget(central);
  _pTabs->setUsesScrollButtons(true);
  layout->addWidget(_pBanner);
  layout->addWidget(_pTabs, 1);
  setCentralWidget(central);
  _peers.SetActionListener([this](ZEPDialog* iWidget) { Changed(iWidget); });
  _peers.SetTextEntry(
      [this](ZEPDialog* iEditor, const std::string& iText) { EnterText(iEditor, iText); });
  QObject::connect(_pTabs, &QTabWidget::currentChanged, this,
                   [this](int iIndex) { TabShown(iIndex); });
  Start();
  _pPoll = new QTimer(this);
  _pPoll->setInterval(500);
  QObject::connect(_pPoll, &QTimer::timeout, this, [this] { Poll(); });
  _pPoll->start();
}

ZEPAppGuiWindow::~ZEPAppGuiWindow() {
  // The pages go first, with their peers; the Qt widgets go with the window.
  _pSession.reset();
}

void ZEPAppGuiWindow::Start() {
  _stamp = FilesStamp(ResolveSettingsPaths(_options.settings, _options.admin)); // before reading
  _pSession = std::make_unique<ZEPAppSession>();
  std::vector<ZEPAppReport> report;
  _pSession->Start(_options, false, report);
  _options.useStandards = false; // the standards folder is listed once
  QString banner;
  for (const ZEPAppReport& r : report)
    banner += (banner.isEmpty() ? "" : "\n") + QString::fromStdString(r.text);
  if (!_pSession->Loaded())
    banner += (banner.isEmpty() ? "" : "\n") + tr("Nothing can be changed until the faulty file is "
                                                  "corrected; the values shown leave it out.");
  _pBanner->setText(banner);
  _pBanner->setVisible(!banner.isEmpty());
  statusBar()->showMessage(tr("Settings: %1    Administrator: %2")
                               .arg(QString::fromStdString(_pSession->Paths().user),
                                    QString::fromStdString(_pSession->Paths().admin)));
  if (_tabs.empty()) {
    for (const ZEPAppPage& page : AppPages()) {
      auto* scroll = new QScrollArea(_pTabs);
      scroll->setWidgetResizable(true);
      scroll->setFrameShape(QFrame::NoFrame);
      auto* holder = new QWidget(scroll);
      scroll->setWidget(holder);
      _tabs.push_back({&page, holder});
      _pTabs->addTab(scroll, QString::fromStdString(page.title));
    }
  }
  for (Tab& tab : _tabs)
    Show(tab, false);
}

void ZEPAppGuiWindow::Show(Tab& ioTab, bool iAfresh) {
  std::map<std::string, int> ranges;
  if (ioTab.frame) ShownRanges(ioTab.frame, ranges);
  ioTab.frame = _pSession->Open(*ioTab.page, iAfresh);
  ioTab.stale = false;
  if (!ioTab.frame) return;
  PickRanges(ioTab.frame, ranges);
  ZEPDlgDriver::Idle();
  _peers.Attach(ioTab.frame, ioTab.holder);
  ioTab.holder->setEnabled(_pSession->Loaded()); // a faulty file stops every change
}

void ZEPAppGuiWindow::Reload() {
  std::vector<std::map<std::string, int>> ranges(_tabs.size());
  for (std::size_t i = 0; i < _tabs.size(); ++i) {
    if (_tabs[i].frame) ShownRanges(_tabs[i].frame, ranges[i]);
    _tabs[i].frame = nullptr;
  }
  _pSession.reset(); // the pages go, and their peers with them
  ZEPDlgDriver::Idle();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  Start();
  for (std::size_t i = 0; i < _tabs.size(); ++i)
    if (_tabs[i].frame) {
      PickRanges(_tabs[i].frame, ranges[i]);
      ZEPDlgDriver::Idle();
    }
  _peers.Refresh();
}

bool ZEPAppGuiWindow::Poll() {
  if (FilesStamp(_pSession->Paths()) == _stamp) return false;
  // A sub-dialog or a message box open: the files are read again once it is closed.
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w != this && w->isVisible() && w->parentWidget() == this) return false;
  Reload();
  return true;
}

ZEPDlgFrame* ZEPAppGuiWindow::PageFrame(int iIndex) const {
  return iIndex >= 0 && iIndex < static_cast<int>(_tabs.size())
             ? _tabs[static_cast<std::size_t>(iIndex)].frame
             : nullptr;
}

QString ZEPAppGuiWindow::Banner() const {
  return _pBanner->isVisible() ? _pBanner->text() : QString();
}

// A user action on a page: saved at once, as every front end saves, under the files' lock.
void ZEPAppGuiWindow::Changed(ZEPDialog*) {
  if (!_pSession || !_pSession->Loaded()) return;
  const std::string before = FilesStamp(_pSession->Paths());
  if (FAILED(_pSession->File().SaveAll())) {
    const QString why = tr("The change was not saved: %1")
                            .arg(QString::fromStdString(_pSession->File().LastError()));
    _pBanner->setText(why);
    _pBanner->show();
    statusBar()->showMessage(why);
    return;
  }
  const std::string after = FilesStamp(_pSession->Paths());
  if (after == before) return; // nothing changed (a dialog opened or closed)
  _stamp = after;              // our own write is no change made elsewhere
  statusBar()->showMessage(tr("Saved to %1").arg(QString::fromStdString(_pSession->Paths().user)),
                           4000);
  // Other pages may show the same settings (the geometry page shows the grid page's): they
  // read them again when shown.
  const int current = _pTabs->currentIndex();
  for (std::size_t i = 0; i < _tabs.size(); ++i)
    if (static_cast<int>(i) != current) _tabs[i].stale = true;
}

// Typed text is checked as set checks it (a scale ratio within the range's tolerances, a folder
// that is not empty, no control characters); a refusal is said and the editor shows its value
// again.
void ZEPAppGuiWindow::EnterText(ZEPDialog* iEditor, const std::string& iText) {
  for (const Tab& tab : _tabs) {
    bool inside = false;
    for (const ZEPDialog* w = iEditor; w && !inside; w = w->GetParentDialog())
      inside = w == tab.frame;
    if (!inside) continue;
    const std::vector<ZEPAppControl> controls = PageControls(tab.frame);
    for (const ZEPAppControl& c : controls) {
      if (c.inner != iEditor) continue;
      const ZEPAppOutcome outcome = OperateControl(controls, c, iText);
      const std::string said = outcome.code != kExitOk ? outcome.message : outcome.warning;
      if (!said.empty()) statusBar()->showMessage(QString::fromStdString(said), 10000);
      return;
    }
  }
  ZEPDlgDriver::EnterText(iEditor,
                          ZEPUnicodeString(iText)); // an editor the session does not describe
}

void ZEPAppGuiWindow::TabShown(int iIndex) {
  if (iIndex < 0 || iIndex >= static_cast<int>(_tabs.size()) ||
      !_tabs[static_cast<std::size_t>(iIndex)].stale)
    return;
  Show(_tabs[static_cast<std::size_t>(iIndex)], true);
}

} // namespace zepapp
