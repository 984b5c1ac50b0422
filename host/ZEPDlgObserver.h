// What a front end that shows the widget tree in a real toolkit (host/qt/) learns of it: toolkit
// widgets and newer framework windows made and destroyed. One observer at a time, none by
// default: the toolkit then pays one test of a null pointer per widget made and destroyed.
//
// State changes are not reported setter by setter. The toolkit is single-threaded and its state
// changes only while the application or the user (ZEPDlgDriver) operates it; an observer reads
// the state back once such an operation is over, which costs the toolkit nothing.
#pragma once

class ZEPDialog;
class ZEPVidFraWindow;

class ZEPDlgObserver {
public:
  virtual ~ZEPDlgObserver() = default;
  // During the widget's construction: its identity and parent only (its kind and state are
  // not there yet).
  virtual void WidgetCreated(ZEPDialog& iWidget) = 0;
  // At the start of its destruction, before its children's.
  virtual void WidgetDestroyed(ZEPDialog& iWidget) = 0;
  virtual void WindowCreated(ZEPVidFraWindow& iWindow) = 0;
  virtual void WindowDestroyed(ZEPVidFraWindow& iWindow) = 0;

  // Installs iObserver (null: none); answers the one it replaces.
  static ZEPDlgObserver* Install(ZEPDlgObserver* iObserver) {
    ZEPDlgObserver* previous = _pInstalled;
    _pInstalled = iObserver;
    return previous;
  }
  static ZEPDlgObserver* Installed() { return _pInstalled; }

private:
  static inline ZEPDlgObserver* _pInstalled = nullptr;
};
