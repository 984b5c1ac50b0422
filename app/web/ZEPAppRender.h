// The pages drawn as one self-contained HTML file that looks like the options dialog: a tab
// per page, each page laid out on the grid cells of its widgets, padlocks with their tooltips.
#pragma once

#include "ZEPHost.h"

#include <map>
#include <string>
#include <vector>

namespace zepapp {

// A sub-dialog of a page, open, and the push button that opens it.
struct ZEPAppRenderDialog {
  const ZEPDialog* opener = nullptr;
  const ZEPDialog* dialog = nullptr;
};

struct ZEPAppRenderPage {
  std::string name;                 // "grid": anchors and tab ids
  std::string title;                // "Grid"
  const ZEPDialog* frame = nullptr; // the opened page
  std::string note;                 // a line under the page heading; may be empty
  // Drawn as dialogs of their own that their push buttons open.
  std::vector<ZEPAppRenderDialog> dialogs;
  // Why a control the user cannot operate is so, by its operable widget: its tooltip says it.
  std::map<const ZEPDialog*, std::string> whyNot;
  // The text each operable widget shows, by widget, as the session says it (ZEPAppControl::
  // Shown): the same text in the drawing, show, get and the live dialog.
  std::map<const ZEPDialog*, std::string> shownOf;
  // The control each operable widget is, by name: marked for the live dialog's script
  // (data-control); empty for a picture.
  std::map<const ZEPDialog*, std::string> controlOf;
};

struct ZEPAppRenderContext {
  std::string settingsPath; // shown in the footer; empty: none
  std::string adminPath;
  std::string generator; // "drafting-options 0.1.0"
  std::string adminFault; // the administrator's file could not be read: shown as a banner
};

// The whole document. The first page is the tab shown first; no script, no external resource.
std::string RenderHtml(const std::vector<ZEPAppRenderPage>& iPages,
                       const ZEPAppRenderContext& iContext);

// One element of a drawn page: a frame by its opening tag (its children are elements of their
// own), any other widget whole. key: the widget's name and how many elements of the page were
// drawn with that name before it ("checkGrid#0"), as the page's data-name attributes count.
struct ZEPAppRenderElement {
  std::string key;
  bool frame = false;
  std::string html;
};

// One page's section of that document, sub-dialogs included; oElements: each element as drawn,
// in document order.
std::string RenderPageHtml(const ZEPAppRenderPage& iPage, std::vector<ZEPAppRenderElement>* oElements = nullptr);

// Text made safe for HTML content and attribute values.
std::string EscapeHtml(const std::string& iText);

struct ZEPAppPage;
struct ZEPAppControl;
// An opened page as render draws it: its sub-dialogs, the why-not tooltips, the scale range.
ZEPAppRenderPage RenderedPage(const ZEPAppPage& iPage, ZEPDlgFrame* iFrame,
                              const std::vector<ZEPAppControl>& iControls);

} // namespace zepapp
