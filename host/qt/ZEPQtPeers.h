// The host toolkit on Qt 6 Widgets: a peer per widget.
//
// The headless widget tree of the host stand-in (host/) stays the truth: pages build it, the
// driver operates it, the command line, the rendering and the live browser dialog read it. This
// layer, apart from the stand-in and linked only by the desktop program and its tests, gives
// each model widget a Qt widget, its peer, and keeps the peer showing the model's state: texts,
// value, lines, limits and unit, sensitivity, visibility, and the padlock with who locked it
// and where as its tooltip (a locked control shows disabled, the padlock's text as its tooltip).
//
// One way for every front end: a peer never changes the model itself. The user's click, typed
// value or picked line on a peer is handed to ZEPDlgDriver, exactly the action the command
// line, the live dialog and the tests perform, so a page receives the same notifications and
// writes the same settings whoever operates it. After each action the layer runs the toolkit's
// idle time (delayed destructions), reads the model back into every peer, and tells the
// application (which saves through its session).
//
// The stand-in tells the layer of widgets made and destroyed through its one observer hook
// (ZEPDlgObserver): a destroyed widget's peer goes at once, a new one gets its peer at the next
// refresh, which a creation schedules. State is read back rather than reported setter by setter
// (the toolkit is single-threaded: it changes only while somebody operates it).
//
// Kinds: frames, sections and containers are widgets with a grid layout that places children
// at their grid constraints (a titled frame whose title no child shows is a group box, a
// section a group box with the section's title); sub-dialogs, windows and message boxes are
// top-level windows (a sub-dialog has a Close button; its window's close button sends the
// window close notification, Close the dialog's own); newer framework dialogs are dialogs with
// OK and Cancel. Line type, weight, symbol and colour combos draw their entries as icons.
#pragma once

#include "ZEPDlgObserver.h"
#include "ZEPHost.h"

#include <functional>
#include <memory>
#include <string>

class QWidget;

class ZEPQtPeers : public ZEPDlgObserver {
public:
  // Installs itself as the toolkit's observer; needs a QApplication.
  ZEPQtPeers();
  // Uninstalls itself; the peers of attached trees go with their Qt parents.
  ~ZEPQtPeers() override;
  ZEPQtPeers(const ZEPQtPeers&) = delete;
  ZEPQtPeers& operator=(const ZEPQtPeers&) = delete;

  // Shows the model tree under iRoot in iParent (the peer fills it), its windows as windows of
  // iParent's window. Answers the root's peer.
  QWidget* Attach(ZEPDialog* iRoot, QWidget* iParent);
  // Brings every peer up to its model: new widgets get a peer, every peer shows its model's
  // state. Scheduled by itself when widgets are made; call it after changing the model otherwise.
  void Refresh();

  // The peer of a model widget, or of a newer framework window; null if none.
  QWidget* PeerOf(const ZEPDialog* iWidget) const;
  QWidget* PeerOf(const ZEPVidFraWindow* iWindow) const;
  // The model widget of a peer; null for a Qt widget that is no peer.
  ZEPDialog* ModelOf(const QWidget* iPeer) const;
  int PeerCount() const;

  // Called after each user action on a peer (the action was handed to the driver, idle time
  // ran, the peers were refreshed): iWidget is the widget operated, null once it is gone.
  void SetActionListener(std::function<void(ZEPDialog* iWidget)> iListener);
  // Text typed in an editor goes to iEntry rather than straight to the driver: the application
  // checks it as its other front ends do, and enters it through the driver when it takes it.
  void SetTextEntry(std::function<void(ZEPDialog* iEditor, const std::string& iText)> iEntry);

  // ZEPDlgObserver
  void WidgetCreated(ZEPDialog& iWidget) override;
  void WidgetDestroyed(ZEPDialog& iWidget) override;
  void WindowCreated(ZEPVidFraWindow& iWindow) override;
  void WindowDestroyed(ZEPVidFraWindow& iWindow) override;

  struct Impl;

private:
  std::unique_ptr<Impl> _p;
};
