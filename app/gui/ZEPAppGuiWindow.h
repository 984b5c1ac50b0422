// The options dialog as a desktop window: a tab per page of the session, each page's widget
// tree shown through the Qt peers (host/qt/), every change saved at once through the session,
// changes made elsewhere (the command line, the administrator's files) read again within a
// second. A front end like the others: it formats and checks nothing of its own.
#pragma once

#include "ZEPAppSession.h"
#include "ZEPQtPeers.h"

#include <QMainWindow>

#include <memory>
#include <string>
#include <vector>

class QLabel;
class QTabWidget;
class QTimer;

namespace zepapp {

class ZEPAppGuiWindow : public QMainWindow {
public:
  explicit ZEPAppGuiWindow(const ZEPAppSessionOptions& iOptions, QWidget* iParent = nullptr);
  ~ZEPAppGuiWindow() override;

  // Reads the files again when they changed since they were read (and no sub-dialog is open);
  // answers whether it did. A timer calls it twice a second.
  bool Poll();
  // Reads the files and shows every page again, on the tab and scale ranges shown now.
  void Reload();

  ZEPQtPeers& Peers() { return _peers; }
  ZEPAppSession& Session() { return *_pSession; }
  QTabWidget* Tabs() const { return _pTabs; }
  // The page shown on tab iIndex, as the session opened it.
  ZEPDlgFrame* PageFrame(int iIndex) const;
  // What the banner says (the files' faults); empty when all is well.
  QString Banner() const;

private:
  struct Tab {
    const ZEPAppPage* page;
    QWidget* holder; // the peers of the page go in here
    ZEPDlgFrame* frame = nullptr;
    bool stale = false; // another page changed settings it may show
  };
  void Start();
  void Show(Tab& ioTab, bool iAfresh);
  void Changed(ZEPDialog* iWidget);
  void EnterText(ZEPDialog* iEditor, const std::string& iText);
  void TabShown(int iIndex);

  ZEPAppSessionOptions _options;
  ZEPQtPeers _peers;
  std::unique_ptr<ZEPAppSession> _pSession;
  std::vector<Tab> _tabs;
  std::string _stamp;
  QTabWidget* _pTabs = nullptr;
  QLabel* _pBanner = nullptr;
  QTimer* _pPoll = nullptr;
};

} // namespace zepapp
