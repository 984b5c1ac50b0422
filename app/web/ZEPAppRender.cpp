#include "ZEPAppRender.h"

#include "ZEPAppAssets.h"
#include "ZEPAppSession.h"

#include "ZEPDrwLockDialog.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace zepapp {

std::string EscapeHtml(const std::string& iText) {
  std::string out;
  out.reserve(iText.size());
  for (char c : iText) {
    switch (c) {
    case '&':
      out += "&amp;";
      break;
    case '<':
      out += "&lt;";
      break;
    case '>':
      out += "&gt;";
      break;
    case '"':
      out += "&quot;";
      break;
    case '\'':
      out += "&#39;";
      break;
    default:
      out += c;
    }
  }
  return out;
}

namespace {

const char* const kClosedLock = "\xF0\x9F\x94\x92"; // U+1F512
const char* const kOpenLock = "\xF0\x9F\x94\x93";   // U+1F513

// Padlocks are drawn rather than left to an emoji font the reader may lack, each a use of one
// drawing the document holds once (PadlockDrawings); the emoji stays in the text for copying
// and searching.
std::string Padlock(bool iLocked) {
  return std::string("<svg viewBox=\"0 0 16 16\" width=\"14\" height=\"14\" aria-hidden=\"true\"><use href=\"#") +
         (iLocked ? "padlock-closed" : "padlock-open") + "\"/></svg><span class=\"sr\">" +
         (iLocked ? kClosedLock : kOpenLock) + "</span>";
}

std::string PadlockDrawings() {
  auto drawing = [](const char* iId, const char* iShackle) {
    return std::string("<symbol id=\"") + iId + "\" viewBox=\"0 0 16 16\"><path d=\"" + iShackle +
           "\" fill=\"none\" stroke=\"currentColor\" stroke-width=\"1.7\"/><rect x=\"2.5\" y=\"7\" width=\"11\" "
           "height=\"8\" rx=\"1.6\" fill=\"currentColor\"/></symbol>";
  };
  return "<svg width=\"0\" height=\"0\" style=\"position:absolute\" aria-hidden=\"true\">" +
         drawing("padlock-closed", "M4.5 7.5V5a3.5 3.5 0 0 1 7 0v2.5") +
         drawing("padlock-open", "M11 7.5V3.8a3 3 0 0 0-6 0v.9") + "</svg>\n";
}


// What one drawing of a page carries from widget to widget: the page, the caption of each
// field (the ids of the labels that name it) and, when asked, each element as drawn.
struct RenderContext {
  const ZEPAppRenderPage& page;
  std::map<const ZEPDialog*, std::string> captionIds; // widget -> "id id" of its labels
  std::map<const ZEPDialog*, std::string> labelIds;   // label -> its id
  std::map<std::string, int> seen;                    // data-name -> elements drawn with it
  std::vector<ZEPAppRenderElement>* elements = nullptr;
};

// The text the session gives a control's widget; iOwn for a widget that is no control.
std::string ShownText(const ZEPDialog& w, const ZEPAppRenderPage& iPage, const std::string& iOwn) {
  const auto shown = iPage.shownOf.find(&w);
  return shown == iPage.shownOf.end() ? iOwn : shown->second;
}

std::string CellStyle(const ZEPDialog& w) {
  const ZEPDialog::Cell& c = w.GetGridConstraints();
  if (!c.set) return "";
  const int width = c.width > 0 ? c.width : 1;
  const int height = c.height > 0 ? c.height : 1;
  std::ostringstream s;
  s << "grid-area:" << c.row + 1 << "/" << c.column + 1 << "/span " << height << "/span " << width;
  return s.str();
}

bool IsDisabled(const ZEPDialog& w, const ZEPAppRenderPage& iPage) {
  const auto why = iPage.whyNot.find(&w);
  const bool refused = why != iPage.whyNot.end() && !why->second.empty();
  return w.GetVisibility() != ZEPDlgHide && (refused || !w.IsEffectivelyEnabled()) &&
         !ZEPSysDynamicCast<ZEPDlgLock>(const_cast<ZEPDialog*>(&w));
}

// How an element tells assistive technology what it is: its role, its state and its name.
struct Aria {
  std::string role;
  std::string state; // further attributes: aria-checked="true" ...
  std::string name;  // the caption when no label names it and its content does not
  bool named = false; // its content or a label names it: the tooltip is its description
};

// Class, name, tooltip, role and cell of an element; the tooltip of a control the user cannot
// operate says why (locked by whom and where, or which control keeps it disabled).
std::string Attributes(const ZEPDialog& w, RenderContext& ioContext, std::string iClass, std::string iTooltip,
                       const Aria& iAria = {}) {
  const ZEPAppRenderPage& iPage = ioContext.page;
  const auto why = iPage.whyNot.find(&w);
  const bool refused = why != iPage.whyNot.end() && !why->second.empty();
  if (refused) iTooltip += (iTooltip.empty() ? "" : "\n") + why->second;
  const bool disabled = IsDisabled(w, iPage);
  if (w.GetVisibility() == ZEPDlgHide)
    iClass += " hidden";
  else if (disabled)
    iClass += " disabled"; // a control the session refuses is greyed, also one of a dialog out of reach
  std::string out = " class=\"" + iClass + "\" data-name=\"" + EscapeHtml(w.GetOwnName()) + "\"";
  if (auto control = iPage.controlOf.find(&w); control != iPage.controlOf.end())
    out += " data-control=\"" + EscapeHtml(control->second) + "\"";
  if (!iTooltip.empty()) out += " title=\"" + EscapeHtml(iTooltip) + "\"";
  if (auto label = ioContext.labelIds.find(&w); label != ioContext.labelIds.end())
    out += " id=\"" + EscapeHtml(label->second) + "\"";
  if (!iAria.role.empty()) {
    out += " role=\"" + iAria.role + "\"" + iAria.state;
    if (disabled) out += " aria-disabled=\"true\"";
    const auto caption = ioContext.captionIds.find(&w);
    if (caption != ioContext.captionIds.end())
      out += " aria-labelledby=\"" + caption->second + "\"";
    else if (!iAria.named && !iAria.name.empty())
      out += " aria-label=\"" + EscapeHtml(iAria.name) + "\"";
  }
  const std::string style = CellStyle(w);
  if (!style.empty()) out += " style=\"" + style + "\"";
  return out;
}

std::string Tooltip(const ZEPDialog& w) {
  return !w.GetLongHelp().IsEmpty() ? w.GetLongHelp().str() : w.GetShortHelp().str();
}

// A field's caption as its tooltip begins: its title, then its help.
std::string TitledTooltip(const ZEPDialog& w) {
  std::string tip = w.GetTitle().str();
  if (!Tooltip(w).empty()) tip += (tip.empty() ? "" : ": ") + Tooltip(w);
  return tip;
}

void Render(const ZEPDialog& w, RenderContext& ioContext, std::string& out);

bool IsField(const ZEPDialog* w) {
  auto* self = const_cast<ZEPDialog*>(w);
  return ZEPSysDynamicCast<ZEPDlgSpinner>(self) || ZEPSysDynamicCast<ZEPDlgCombo>(self) ||
         ZEPSysDynamicCast<ZEPDlgEditor>(self) || ZEPSysDynamicCast<ZEPComboColor>(self) ||
         ZEPSysDynamicCast<ZEPNumberedCombo>(self);
}

// The widget a cell of a frame shows: the one widget of a frame around it (a lock-aware control
// and its padlock, a label beside a padlock's place), else itself.
const ZEPDialog* CellWidget(const ZEPDialog* iChild) {
  auto* self = const_cast<ZEPDialog*>(iChild);
  if (!ZEPSysDynamicCast<ZEPDlgFrame>(self) || IsField(iChild)) return iChild;
  const ZEPDialog* only = nullptr;
  for (const ZEPDialog* c : iChild->GetChildren()) {
    if (ZEPSysDynamicCast<ZEPDlgLock>(const_cast<ZEPDialog*>(c)) || c->GetVisibility() == ZEPDlgHide) continue;
    if (only) return iChild;
    only = c;
  }
  return only ? only : iChild;
}


// The first field of a frame, depth first; null when it holds none.
const ZEPDialog* FirstField(const ZEPDialog& iFrame) {
  for (const ZEPDialog* c : iFrame.GetChildren()) {
    if (c->GetVisibility() == ZEPDlgHide || ZEPSysDynamicCast<ZEPDlgWindow>(const_cast<ZEPDialog*>(c))) continue;
    if (IsField(c)) return c;
    if (const ZEPDialog* inner = FirstField(*c)) return inner;
  }
  return nullptr;
}

// The labels of a frame name the fields of its grid as a reader sees them: the label to the
// left in the same row, and the label heading the column (a matrix of fields has both).
void CaptionFields(const ZEPDialog& iFrame, RenderContext& ioContext) {
  struct Placed {
    const ZEPDialog* widget;
    int row, column;
  };
  std::vector<Placed> labels, fields;
  for (const ZEPDialog* child : iFrame.GetChildren()) {
    const ZEPDialog* w = CellWidget(child);
    const ZEPDialog::Cell& cell = child->GetGridConstraints();
    if (!cell.set || w->GetVisibility() == ZEPDlgHide) continue;
    const std::string text = w->GetTitle().str();
    const bool words = std::any_of(text.begin(), text.end(), [](char c) { return std::isalpha(static_cast<unsigned char>(c)) || (c & 0x80); });
    if (ZEPSysDynamicCast<ZEPDlgLabel>(const_cast<ZEPDialog*>(w)) && words) // not a sign between two fields ("=")
      labels.push_back({w, cell.row, cell.column});
    else if (IsField(w))
      fields.push_back({w, cell.row, cell.column});
  }
  // A frame of fields beside a label (the scale ratio's): the label names its first field.
  for (const ZEPDialog* child : iFrame.GetChildren()) {
    const ZEPDialog* w = CellWidget(child);
    const ZEPDialog::Cell& cell = child->GetGridConstraints();
    if (!cell.set || IsField(w) || !ZEPSysDynamicCast<ZEPDlgFrame>(const_cast<ZEPDialog*>(w))) continue;
    if (const ZEPDialog* first = FirstField(*w); first && !ioContext.captionIds.count(first))
      fields.push_back({first, cell.row, cell.column});
  }
  for (const Placed& f : fields) {
    const Placed *left = nullptr, *above = nullptr;
    for (const Placed& l : labels) {
      if (l.row == f.row && l.column == f.column - 1) left = &l;
      if (l.column == f.column && l.row < f.row && (!above || l.row > above->row)) above = &l;
    }
    std::string ids;
    for (const Placed* l : {above, left}) {
      if (!l) continue;
      std::string& id = ioContext.labelIds[l->widget];
      if (id.empty()) id = "lbl-" + ioContext.page.name + "-" + l->widget->GetOwnName();
      ids += (ids.empty() ? "" : " ") + id;
    }
    if (!ids.empty()) ioContext.captionIds[f.widget] = ids;
  }
}

void Children(const ZEPDialog& w, RenderContext& ioContext, std::string& out) {
  CaptionFields(w, ioContext);
  for (const ZEPDialog* child : w.GetChildren())
    Render(*child, ioContext, out);
}

std::string DialogId(const ZEPAppRenderPage& iPage, const ZEPDialog& iDialog) {
  return "dlg-" + iPage.name + "-" + iDialog.GetOwnName();
}

// A sub-dialog: a box of its own over the page, shown while its id is the address's fragment.
void RenderDialog(RenderContext& ioContext, const ZEPDialog& iDialog, std::string& out) {
  const std::string title =
      EscapeHtml(iDialog.GetTitle().IsEmpty() ? iDialog.GetOwnName() : iDialog.GetTitle().str());
  const std::string id = EscapeHtml(DialogId(ioContext.page, iDialog));
  out += "<div class=\"subdialog\" id=\"" + id + "\" role=\"dialog\" aria-modal=\"true\" aria-labelledby=\"" + id +
         "-title\"><div class=\"subbox\"><div class=\"titlebar\"><span class=\"icon\"></span><span id=\"" + id +
         "-title\">" + title +
         "</span><a class=\"close\" href=\"#\" aria-label=\"Close\">&#10005;</a></div><div "
         "class=\"pagegrid\">";
  Children(iDialog, ioContext, out);
  out += "</div><div class=\"buttons\"><a class=\"push\" href=\"#\" role=\"button\">Close</a></div></div></div>\n";
}

// The icons of combo lines that tell where a line comes from (the main page's standard combo):
// drawn, with a word for the tooltip and for readers without the picture.
struct LineIcon {
  const char* name;
  const char* word;
  const char* drawing;
};
const LineIcon kLineIcons[] = {
    {"I_D3M_Folder", "standard file",
     "<path d=\"M1.5 4.5h5l1.5 1.5h6.5v7.5h-13z\" fill=\"#e8b64c\" stroke=\"#9a7321\"/>"},
    {"I_D3M_Database", "PLM standard",
     "<ellipse cx=\"8\" cy=\"4\" rx=\"5.5\" ry=\"2\" fill=\"#7fa7d9\" stroke=\"#2d548c\"/><path d=\"M2.5 "
     "4v8c0 1.1 2.5 2 5.5 2s5.5-.9 5.5-2V4\" fill=\"#7fa7d9\" stroke=\"#2d548c\"/>"},
};

const LineIcon* FindLineIcon(const ZEPDlgCombo& iCombo, int iLine) {
  ZEPString icon;
  if (iCombo.GetLineIconName(icon, iLine) < 0 || icon.empty()) return nullptr;
  for (const LineIcon& i : kLineIcons)
    if (icon == i.name) return &i;
  return nullptr;
}

// A field that no label of its frame names gets its title as a visible caption beside it.
bool OwnCaption(const ZEPDialog& w, RenderContext& ioContext) {
  return !w.GetTitle().IsEmpty() && !ioContext.captionIds.count(&w);
}

// The caption shown beside a field; the field is named by its title (Aria::name), the same words.
void OpenCaption(const ZEPDialog& w, std::string& out) {
  const std::string cell = CellStyle(w);
  out += "<span class=\"captioned\"" + (cell.empty() ? std::string() : " style=\"" + cell + "\"") +
         "><span class=\"label\">" + EscapeHtml(w.GetTitle().str()) + ":</span>";
}

void RenderCombo(const ZEPDialog& w, RenderContext& ioContext, const ZEPDlgCombo& combo, std::string& out) {
  std::string lines, selected;
  const LineIcon* selectedIcon = nullptr;
  for (int i = 0; i < combo.GetLineCount(); ++i) {
    ZEPUnicodeString text;
    combo.GetLine(text, i);
    const LineIcon* icon = FindLineIcon(combo, i);
    lines += (i ? "\n" : "") +
             std::string(i == combo.GetSelect() ? "\xE2\x97\x8F " : "\xE2\x97\x8B ") + text.str() +
             (icon ? std::string(" (") + icon->word + ")" : std::string());
    if (i == combo.GetSelect()) {
      selected = text.str();
      selectedIcon = icon;
    }
  }
  std::string tip = TitledTooltip(w);
  tip += (tip.empty() ? "" : "\n") + lines;
  // The line part of a colour or line weight combo: that combo is the field.
  const ZEPDialog* parent = w.GetParentDialog();
  const bool part = parent && (ZEPSysDynamicCast<ZEPComboColor>(const_cast<ZEPDialog*>(parent)) ||
                               ZEPSysDynamicCast<ZEPNumberedCombo>(const_cast<ZEPDialog*>(parent)));
  // A combo of its own (the scale range combo) gets its caption beside it.
  const bool captioned = !part && !dynamic_cast<const ZEPDrwLockDialog*>(parent) &&
                         !ZEPSysDynamicCast<ZEPDlgFrame>(const_cast<ZEPDialog*>(&w)) && OwnCaption(w, ioContext);
  if (captioned) OpenCaption(w, out);
  std::string icon;
  if (selectedIcon)
    icon = std::string("<svg class=\"lineicon\" data-icon=\"") + selectedIcon->name +
           "\" viewBox=\"0 0 16 16\" width=\"14\" height=\"14\" aria-hidden=\"true\">" + selectedIcon->drawing +
           "</svg><span class=\"sr\">" + selectedIcon->word + ": </span>";
  Aria aria;
  if (!part) {
    aria.role = "combobox";
    aria.state = " aria-expanded=\"false\" aria-haspopup=\"listbox\"";
    aria.name = w.GetTitle().IsEmpty() ? Tooltip(w) : w.GetTitle().str();
  }
  out += "<span" + Attributes(w, ioContext, "combo", part ? "" : tip, aria) + "><span class=\"value\">" + icon +
         EscapeHtml(selected) + "</span><span class=\"drop\" aria-hidden=\"true\">&#9660;</span></span>";
  if (captioned) out += "</span>";
}

// The number a spinner shows, for its value attribute.
std::string ShownValue(const std::string& iShown) {
  const char* begin = iShown.c_str();
  char* end = nullptr;
  const double v = std::strtod(begin, &end);
  if (end == begin || !std::isfinite(v)) return "";
  return " aria-valuenow=\"" + std::string(begin, static_cast<const char*>(end)) + "\"";
}

void RenderElement(const ZEPDialog& w, RenderContext& ioContext, std::string& out) {
  const ZEPAppRenderPage& iPage = ioContext.page;
  auto* self = const_cast<ZEPDialog*>(&w);
  if (ZEPSysDynamicCast<ZEPDlgWindow>(self)) return; // a sub-dialog: drawn after the page
  if (auto* lock = ZEPSysDynamicCast<ZEPDlgLock>(self)) {
    const bool locked = lock->IsLocked();
    std::string tip =
        locked ? (lock->GetLockText().empty() ? "Locked by an administrator" : lock->GetLockText())
               : "Not locked: this setting can be changed";
    Aria aria{"img", "", locked ? "locked: " + tip : "not locked", false};
    out += "<span" + Attributes(w, ioContext, locked ? "padlock locked" : "padlock open", tip, aria) + ">" +
           Padlock(locked) + "</span>";
    return;
  }
  if (auto* section = ZEPSysDynamicCast<ZEPDlgToolsOptionsFrame>(self)) {
    out += "<fieldset" + Attributes(w, ioContext, "section", "") + "><legend>" +
           EscapeHtml(section->GetTitle().str()) + "</legend>";
    for (const ZEPDialog* child : w.GetChildren()) {
      out += "<div class=\"grid\">";
      Children(*child, ioContext, out); // the options frame's controls
      out += "</div>";
    }
    out += "</fieldset>";
    return;
  }
  if (auto* check = ZEPSysDynamicCast<ZEPDlgCheckButton>(self)) {
    if (w.GetVisibility() == ZEPDlgHide) { // a padlock-sized placeholder
      out += "<span" + Attributes(w, ioContext, "spacer", "") + "></span>";
      return;
    }
    const bool on = check->GetState() == ZEPDlgChecked;
    const Aria aria{"checkbox", std::string(" aria-checked=\"") + (on ? "true" : "false") + "\"",
                    Tooltip(w), !w.GetTitle().IsEmpty()};
    out += "<span" + Attributes(w, ioContext, on ? "check on" : "check", Tooltip(w), aria) +
           "><span class=\"box\" aria-hidden=\"true\">" + (on ? "&#10003;" : "") + "</span><span class=\"text\">" +
           EscapeHtml(w.GetTitle().str()) + "</span></span>";
    return;
  }
  if (auto* radio = ZEPSysDynamicCast<ZEPDlgRadioButton>(self)) {
    const bool on = radio->GetState() == ZEPDlgChecked;
    const Aria aria{"radio", std::string(" aria-checked=\"") + (on ? "true" : "false") + "\"", Tooltip(w),
                    !w.GetTitle().IsEmpty()};
    out += "<span" + Attributes(w, ioContext, on ? "radio on" : "radio", Tooltip(w), aria) +
           "><span class=\"box\"></span><span class=\"text\">" + EscapeHtml(w.GetTitle().str()) +
           "</span></span>";
    return;
  }
  if (auto* spinner = ZEPSysDynamicCast<ZEPDlgSpinner>(self)) {
    const std::string shown = ShownText(w, iPage, ShownNumber(*spinner, spinner->GetValue()));
    const Aria aria{"spinbutton", ShownValue(shown) + " aria-valuetext=\"" + EscapeHtml(shown) + "\"",
                    w.GetTitle().IsEmpty() ? Tooltip(w) : w.GetTitle().str(), false};
    out += "<span" + Attributes(w, ioContext, "spinner", TitledTooltip(w), aria) + "><span class=\"value\">" +
           EscapeHtml(shown) +
           "</span><span class=\"arrows\" aria-hidden=\"true\"><span>&#9650;</span><span>&#9660;</span></span></span>";
    return;
  }
  if (ZEPSysDynamicCast<ZEPComboColor>(self) || ZEPSysDynamicCast<ZEPNumberedCombo>(self)) {
    const bool colour = ZEPSysDynamicCast<ZEPComboColor>(self) != nullptr;
    std::string value;
    for (const ZEPDialog* child : w.GetChildren())
      if (auto* lines = ZEPSysDynamicCast<ZEPDlgCombo>(const_cast<ZEPDialog*>(child)); lines && lines->GetSelect() >= 0) {
        ZEPUnicodeString text;
        lines->GetLine(text, lines->GetSelect());
        value = text.str();
      }
    const Aria aria{"combobox", " aria-expanded=\"false\" aria-haspopup=\"listbox\"",
                    w.GetTitle().IsEmpty() ? Tooltip(w) : w.GetTitle().str(), false};
    out += "<span" + Attributes(w, ioContext, colour ? "colour" : "numbered", TitledTooltip(w), aria) + ">";
    if (colour) {
      // The selected colour as a swatch before the combo's line.
      unsigned int rgb[3] = {0, 0, 0};
      char hex[8] = "";
      if (static_cast<ZEPComboColor*>(self)->GetSelectedColor(&rgb[0], &rgb[1], &rgb[2]))
        std::snprintf(hex, sizeof hex, "#%02X%02X%02X", rgb[0] & 0xFF, rgb[1] & 0xFF, rgb[2] & 0xFF);
      if (*hex)
        out += "<span class=\"swatch\" style=\"background:" + std::string(hex) + "\" title=\"" + hex + "\"></span>";
    }
    Children(w, ioContext, out);
    out += "</span>";
    return;
  }
  if (auto* combo = ZEPSysDynamicCast<ZEPDlgCombo>(self)) {
    RenderCombo(w, ioContext, *combo, out);
    return;
  }
  if (auto* editor = ZEPSysDynamicCast<ZEPDlgEditor>(self)) {
    // A lock-aware field alone in its cell: its title shown as its caption.
    const bool captioned = dynamic_cast<const ZEPDrwLockDialog*>(w.GetParentDialog()) && OwnCaption(w, ioContext);
    if (captioned) OpenCaption(w, out);
    const Aria aria{"textbox", "", w.GetTitle().IsEmpty() ? Tooltip(w) : w.GetTitle().str(), false};
    out += "<span" + Attributes(w, ioContext, "editor", TitledTooltip(w), aria) + "><span class=\"value\">" +
           EscapeHtml(editor->GetText().str()) + "</span></span>";
    if (captioned) out += "</span>";
    return;
  }
  if (ZEPSysDynamicCast<ZEPDlgPushButton>(self)) {
    const Aria aria{"button", "", Tooltip(w), !w.GetTitle().IsEmpty()};
    for (const ZEPAppRenderDialog& d : iPage.dialogs)
      if (d.opener == &w && d.dialog) {
        out += "<a href=\"#" + EscapeHtml(DialogId(iPage, *d.dialog)) + "\"" +
               Attributes(w, ioContext, "push", Tooltip(w), aria) + ">" + EscapeHtml(w.GetTitle().str()) + "</a>";
        return;
      }
    out += "<span" + Attributes(w, ioContext, "push", Tooltip(w), aria) + ">" + EscapeHtml(w.GetTitle().str()) +
           "</span>";
    return;
  }
  if (ZEPSysDynamicCast<ZEPDlgLabel>(self)) {
    out += "<span" + Attributes(w, ioContext, "label", Tooltip(w)) + ">" + EscapeHtml(w.GetTitle().str()) +
           "</span>";
    return;
  }
  // A frame: its own grid. Lock-aware controls keep the padlock column narrow.
  bool hasLock = false;
  for (const ZEPDialog* child : w.GetChildren())
    hasLock = hasLock || ZEPSysDynamicCast<ZEPDlgLock>(const_cast<ZEPDialog*>(child)) ||
              (ZEPSysDynamicCast<ZEPDlgCheckButton>(const_cast<ZEPDialog*>(child)) &&
               child->GetVisibility() == ZEPDlgHide);
  bool radios = false;
  for (const ZEPDialog* child : w.GetChildren())
    radios = radios || ZEPSysDynamicCast<ZEPDlgRadioButton>(const_cast<ZEPDialog*>(child));
  if (radios) { // a radio group, under its caption when it has one
    const bool titled = !w.GetTitle().IsEmpty();
    const std::string legendId = "leg-" + iPage.name + "-" + w.GetOwnName();
    if (titled) ioContext.captionIds[&w] = legendId;
    const Aria aria{"radiogroup", "", Tooltip(w), false};
    out += std::string(titled ? "<fieldset" : "<div") + Attributes(w, ioContext, "grid radios", Tooltip(w), aria) + ">";
    if (titled) out += "<legend id=\"" + EscapeHtml(legendId) + "\">" + EscapeHtml(w.GetTitle().str()) + "</legend>";
    Children(w, ioContext, out);
    out += titled ? "</fieldset>" : "</div>";
    return;
  }
  out += "<div" + Attributes(w, ioContext, hasLock ? "lockable" : "grid", "") + ">";
  Children(w, ioContext, out);
  out += "</div>";
}

// Draws a widget; when the drawing's elements are asked for, records it: a frame by its own
// tag, anything else whole.
void Render(const ZEPDialog& w, RenderContext& ioContext, std::string& out) {
  const std::size_t begin = out.size();
  const std::string name = w.GetOwnName();
  const int index = ioContext.seen[name]++; // in document order, as the page's script counts them
  RenderElement(w, ioContext, out);
  if (out.size() == begin) --ioContext.seen[name];
  if (!ioContext.elements || out.size() == begin) return;
  ZEPAppRenderElement element;
  element.key = name + "#" + std::to_string(index);
  const bool frame = !w.GetChildren().empty() && !ZEPSysDynamicCast<ZEPComboColor>(const_cast<ZEPDialog*>(&w)) &&
                     !ZEPSysDynamicCast<ZEPNumberedCombo>(const_cast<ZEPDialog*>(&w));
  element.frame = frame;
  element.html = frame ? out.substr(begin, out.find('>', begin) + 1 - begin) : out.substr(begin);
  ioContext.elements->push_back(std::move(element));
}

} // namespace

std::string RenderPageHtml(const ZEPAppRenderPage& iPage, std::vector<ZEPAppRenderElement>* oElements) {
  const ZEPAppRenderPage& p = iPage;
  RenderContext context{p, {}, {}, {}, oElements};
  std::string out = "<section class=\"page\" id=\"page-" + EscapeHtml(p.name) + "\" aria-labelledby=\"head-" +
                    EscapeHtml(p.name) + "\">\n<h2 id=\"head-" + EscapeHtml(p.name) + "\">" + EscapeHtml(p.title) +
                    "</h2>\n";
  if (!p.note.empty()) out += "<p class=\"note\">" + EscapeHtml(p.note) + "</p>\n";
  if (p.frame) {
    out += "<div class=\"pagegrid\">";
    Children(*p.frame, context, out);
    out += "</div>\n";
  }
  for (const ZEPAppRenderDialog& d : p.dialogs)
    if (d.dialog) RenderDialog(context, *d.dialog, out);
  out += "</section>\n";
  return out;
}

std::string RenderHtml(const std::vector<ZEPAppRenderPage>& iPages,
                       const ZEPAppRenderContext& iContext) {
  std::string out;
  out += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n";
  out += "<meta name=\"generator\" content=\"" + EscapeHtml(iContext.generator) + "\">\n";
  out += "<title>Drafting options</title>\n<style>\n" + std::string(ZEPAppDialogStyle);
  // Each tab shows its page while its radio button is checked.
  for (const ZEPAppRenderPage& p : iPages) {
    const std::string id = EscapeHtml(p.name);
    out += "#tab-" + id + ":checked~.panels #page-" + id + "{display:block}\n";
    out += "#tab-" + id + ":focus-visible~.tabs label[for=tab-" + id + "]{outline:2px solid #1d5fb4;outline-offset:1px}\n";
    out += "#tab-" + id + ":checked~.tabs label[for=tab-" + id + "],.body:has(#page-" + id +
           ":target) .tabs label[for=tab-" + id + "]{background:#f7f8f9;color:#000;font-weight:600;padding-bottom:6px}\n";
  }
  out +=
      "</style>\n</head>\n<body>\n" + PadlockDrawings() + "<div class=\"dialog\" role=\"dialog\" aria-label=\"Options\">\n";
  out += "<div class=\"titlebar\"><span class=\"icon\"></span>Options &#8211; Drafting<span "
         "class=\"close\" aria-hidden=\"true\">"
         "&#10005;</span></div>\n<div class=\"body\">\n";
  if (!iContext.adminFault.empty())
    out += "<p class=\"note\" role=\"alert\" style=\"color:#a00000;font-weight:600\">The administrator&#39;s "
           "settings cannot be read, so no change is accepted until they are corrected: " +
           EscapeHtml(iContext.adminFault) + "</p>\n";
  bool first = true;
  for (const ZEPAppRenderPage& p : iPages) {
    out += "<input class=\"tab\" type=\"radio\" name=\"page\" id=\"tab-" + EscapeHtml(p.name) +
           "\"" + (first ? " checked" : "") + ">\n";
    first = false;
  }
  out += "<div class=\"tabs\">";
  for (const ZEPAppRenderPage& p : iPages)
    out += "<label for=\"tab-" + EscapeHtml(p.name) + "\">" + EscapeHtml(p.title) +
           "</label>";
  out += "</div>\n<div class=\"panels\">\n";
  for (const ZEPAppRenderPage& p : iPages) out += RenderPageHtml(p);
  out += "</div>\n</div>\n<div class=\"footer\">";
  out += "<span>Settings: <code>" +
         EscapeHtml(iContext.settingsPath.empty() ? "none (not saved)" : iContext.settingsPath) +
         "</code></span>";
  out += "<span>Administrator&#39;s settings: <code>" +
         EscapeHtml(iContext.adminPath.empty() ? "none" : iContext.adminPath) + "</code></span>";
  out += "<span><span class=\"padlock locked\">" + Padlock(true) +
         "</span>locked (hover for who and where) &#183; <span class=\"padlock open\">" +
         Padlock(false) + "</span>not locked &#183; greyed: not available</span>";
  out += "</div>\n<div class=\"buttons\"><span class=\"push\">OK</span><span "
         "class=\"push\">Cancel</span></div>\n";
  out += "</div>\n</body>\n</html>\n";
  return out;
}

ZEPAppRenderPage RenderedPage(const ZEPAppPage& iPage, ZEPDlgFrame* iFrame,
                              const std::vector<ZEPAppControl>& iControls) {
  ZEPAppRenderPage shown;
  shown.name = iPage.name;
  shown.title = iPage.title;
  shown.frame = iFrame;
  if (int range = ShownRange(iControls))
    shown.note = std::string(iPage.name == "main" ? "Scale ratio" : "Spacing and graduations") + " of the " +
                 ScaleName(range) + " scale range";
  for (const ZEPAppControl& c : iControls)
    if (c.opener && (shown.dialogs.empty() || shown.dialogs.back().dialog != c.subDialog))
      shown.dialogs.push_back({c.opener, c.subDialog});
  for (const ZEPAppControl& c : iControls) {
    shown.whyNot[c.inner] = WhyRefused(iControls, c);
    if (c.Kind() == ZEPAppKind::Spinner) shown.shownOf[c.inner] = c.Shown();
  }
  return shown;
}


} // namespace zepapp
