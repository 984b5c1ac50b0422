/*
 * Drives dialog widgets the way a user would, and prints a widget tree as text. Find and
 * FindControl locate widgets by name, and WhyNotOperable explains why a widget cannot be operated.
 * The action methods set a widget's new state where there is one, then send the notification that
 * the matching user event would send. They return false when the widget is null, not effectively
 * enabled, or of the wrong kind. Idle runs pending delayed destructions, and Dump writes one
 * indented line per widget, parents before children.
 */
#include "ZEPDlgDriver.h"
#include "ZEPSettings.h"
#include "ZEPVidDialogs.h"

#include <cmath>

// Searches depth-first in pre-order, the root included, so when names are duplicated the first
// match in child order wins.
ZEPDialog* ZEPDlgDriver::Find(ZEPDialog* iRoot, const ZEPString& iName) {
  if (!iRoot) return nullptr;
  if (iRoot->GetOwnName() == iName) return iRoot;
  for (ZEPDialog* child : iRoot->GetChildren())
    if (ZEPDialog* found = Find(child, iName)) return found;
  return nullptr;
}

ZEPDialog* ZEPDlgDriver::FindControl(ZEPDialog* iRoot, const ZEPString& iName) {
  // A control wrapped in a dialog named with the "_dialog" suffix is preferred anywhere under the
  // root; the bare name is searched only when no such wrapper exists.
  if (ZEPDialog* inner = Find(iRoot, iName + "_dialog")) return inner;
  return Find(iRoot, iName);
}

// Returns an empty string when nothing blocks the widget. The three walks run in order, so a lock
// anywhere up the chain outranks hiding, which outranks disabling. Example: a hidden widget under
// a locked parent reports "locked", not "hidden".
std::string ZEPDlgDriver::WhyNotOperable(const ZEPDialog* iWidget) {
  if (!iWidget) return "no such widget";
  for (const ZEPDialog* w = iWidget; w; w = w->GetParentDialog()) {
    const ZEPDlgLock* lock = w->GetGoverningLock();
    if (lock && lock->IsLocked())
      return lock->GetLockText().empty() ? std::string("locked") : "locked by " + lock->GetLockText();
  }
  for (const ZEPDialog* w = iWidget; w; w = w->GetParentDialog())
    if (w->GetVisibility() == ZEPDlgHide) return "hidden";
  for (const ZEPDialog* w = iWidget; w; w = w->GetParentDialog())
    if (w->GetSensitivity() == ZEPDlgDisable) return "disabled";
  return "";
}

bool ZEPDlgDriver::Click(ZEPDialog* iWidget) {
  if (!iWidget || !iWidget->IsEffectivelyEnabled()) return false;
  if (auto* check = ZEPSysDynamicCast<ZEPDlgCheckButton>(iWidget)) {
    // Toggles the box: Checked becomes Unchecked and any other state becomes Checked.
    check->SetState(check->GetState() == ZEPDlgChecked ? ZEPDlgUnchecked : ZEPDlgChecked, 0);
    check->SendNotification(check->GetChkBModifyNotification());
    return true;
  }
  if (auto* radio = ZEPSysDynamicCast<ZEPDlgRadioButton>(iWidget)) {
    if (radio->GetState() == ZEPDlgChecked) return true; // already selected: nothing to tell
    // The button returned by GetOtherOn is read before SetState changes the group; it is notified
    // first, then the newly checked one.
    ZEPDlgRadioButton* previous = radio->GetOtherOn();
    radio->SetState(ZEPDlgChecked, 0);
    if (previous) previous->SendNotification(previous->GetRadBModifyNotification());
    radio->SendNotification(radio->GetRadBModifyNotification());
    return true;
  }
  if (auto* push = ZEPSysDynamicCast<ZEPDlgPushButton>(iWidget)) {
    push->SendNotification(push->GetPushBActivateNotification());
    return true;
  }
  return false;
}

bool ZEPDlgDriver::Enter(ZEPDialog* iWidget, double iValue) {
  // NaN and infinities are refused before any widget is touched.
  if (!iWidget || !iWidget->IsEffectivelyEnabled() || !std::isfinite(iValue)) return false;
  if (auto* spinner = ZEPSysDynamicCast<ZEPDlgSpinner>(iWidget)) {
    spinner->SetValue(spinner->Clamp(iValue), 0);
    spinner->SendNotification(spinner->GetSpinnerModifyNotification());
    return true;
  }
  if (auto* slider = ZEPSysDynamicCast<ZEPDlgSlider>(iWidget)) {
    float v = static_cast<float>(iValue);
    // Clamps after narrowing to float: with a 0..10 range, 12.5 becomes 10 and -3 becomes 0.
    v = v < slider->GetMin() ? slider->GetMin() : (v > slider->GetMax() ? slider->GetMax() : v);
    slider->SetCurrentValue(v, 0);
    slider->SendNotification(slider->GetSliderDragNotification());
    return true;
  }
  // An editor receives the value as text in its own format, through EnterText, so the strict
  // keystroke path applies here too.
  if (ZEPSysDynamicCast<ZEPDlgEditor>(iWidget))
    return EnterText(iWidget, ZEPSysDynamicCast<ZEPDlgEditor>(iWidget)->FormatValue(iValue));
  return false;
}

bool ZEPDlgDriver::EnterText(ZEPDialog* iWidget, const ZEPUnicodeString& iText) {
  if (!iWidget || !iWidget->IsEffectivelyEnabled()) return false;
  auto* editor = ZEPSysDynamicCast<ZEPDlgEditor>(iWidget);
  if (!editor) return false;
  // In non-strict mode, or with empty text, the whole text is set at once with one notification;
  // empty text therefore clears the editor even in strict mode.
  if (!ZEPDlgSetup::IsStrict() || iText.IsEmpty()) {
    editor->SetText(iText, 0);
    editor->SendNotification(editor->GetEditModifyNotification());
    return true;
  }
  // The strict toolkit notifies at each keystroke: the first replaces the whole text (the user
  // selected it), each next one adds a character at the end of the text the editor holds then,
  // so that a page which rewrites the text under the cursor sees the typing go on from there.
  const std::uint64_t serial = editor->GetSerial();
  // Example: typing "ab" sets "a" and notifies, then sets the current text plus "b"; if a handler
  // turned "a" into "A", the editor ends with "Ab".
  for (int i = 0, count = iText.GetLengthInChar(); i < count; ++i) {
    // A keystroke's handlers may destroy or disable the editor. The serial check stops before a
    // destroyed editor is touched, and false reports that the typing was cut short.
    if (!ZEPCommand::IsLive(editor, serial) || !editor->IsEffectivelyEnabled()) return false;
    const ZEPUnicodeString key = iText.SubString(i, 1);
    editor->SetText(i == 0 ? key : editor->GetText() + key, 0);
    editor->SendNotification(editor->GetEditModifyNotification());
  }
  return true;
}

namespace {
// The combo the user picks lines in: the widget itself or an application combo's own.
ZEPDlgCombo* PickableCombo(ZEPDialog* iWidget) {
  // A plain combo is tried first, then the two owners whose inner combo is returned.
  if (auto* combo = ZEPSysDynamicCast<ZEPDlgCombo>(iWidget)) return combo;
  if (auto* numbered = ZEPSysDynamicCast<ZEPNumberedCombo>(iWidget)) return numbered->GetCombo();
  if (auto* colour = ZEPSysDynamicCast<ZEPComboColor>(iWidget)) return colour->GetCombo();
  return nullptr;
}
} // namespace

bool ZEPDlgDriver::Select(ZEPDialog* iWidget, int iIndex) {
  if (!iWidget || !iWidget->IsEffectivelyEnabled()) return false;
  if (auto* box = ZEPSysDynamicCast<ZEPDlgIconBox>(iWidget)) {
    // A negative result means the index was refused, so no notification is sent.
    if (box->SetSelect(iIndex, 0) < 0) return false;
    box->SendNotification(box->GetIBoxSelectNotification());
    return true;
  }
  ZEPDlgCombo* combo = PickableCombo(iWidget);
  // The inner combo is checked again because it can be disabled while its owner is enabled.
  if (!combo || !combo->IsEffectivelyEnabled()) return false;
  if (iIndex < 0 || iIndex >= combo->GetLineCount()) return false;
  // In a colour combo, indices inside the table pass that row's three components to
  // SetSelectedColor, and later indices fall back to a plain line selection. Either way, the
  // combo's select notification follows.
  if (auto* colour = ZEPSysDynamicCast<ZEPComboColor>(combo->GetParentDialog())) {
    // Picking a named colour line selects that colour.
    static const unsigned int rgb[][3] = {{0, 0, 0},     {255, 255, 255}, {255, 0, 0},   {0, 255, 0},
                                          {0, 0, 255},   {255, 255, 0},   {255, 0, 255}, {0, 255, 255},
                                          {128, 0, 0},   {140, 140, 140}};
    if (iIndex < static_cast<int>(sizeof rgb / sizeof rgb[0]))
      colour->SetSelectedColor(rgb[iIndex][0], rgb[iIndex][1], rgb[iIndex][2]);
    else combo->SetSelect(iIndex, 0);
  } else {
    combo->SetSelect(iIndex, 0);
  }
  combo->SendNotification(combo->GetComboSelectNotification());
  return true;
}

namespace {
// The user opens (iDrop) or closes the list of an operable combo.
bool OpenOrCloseList(ZEPDialog* iWidget, bool iDrop) {
  // Enablement is tested first, so a null widget never reaches the casts.
  ZEPDlgCombo* combo =
      iWidget && iWidget->IsEffectivelyEnabled() ? PickableCombo(iWidget) : nullptr;
  if (!combo || !combo->IsEffectivelyEnabled()) return false;
  combo->SendNotification(iDrop ? combo->GetComboDropNotification()
                                : combo->GetComboCloseUpNotification());
  return true;
}
} // namespace

bool ZEPDlgDriver::DropDown(ZEPDialog* iWidget) { return OpenOrCloseList(iWidget, true); }
bool ZEPDlgDriver::CloseUp(ZEPDialog* iWidget) { return OpenOrCloseList(iWidget, false); }

bool ZEPDlgDriver::SelectColor(ZEPDialog* iWidget, unsigned int iRed, unsigned int iGreen, unsigned int iBlue) {
  if (!iWidget || !iWidget->IsEffectivelyEnabled()) return false;
  auto* colour = ZEPSysDynamicCast<ZEPComboColor>(iWidget);
  // Accepts the colour combo itself or a direct child of it, such as its inner combo.
  if (!colour) colour = ZEPSysDynamicCast<ZEPComboColor>(iWidget->GetParentDialog());
  // Any component above 255 is refused.
  if (!colour || !colour->IsEffectivelyEnabled() || iRed > 255 || iGreen > 255 || iBlue > 255) return false;
  colour->SetSelectedColor(iRed, iGreen, iBlue);
  // Notifies from the inner combo, as a pick in its list would.
  colour->GetCombo()->SendNotification(colour->GetCombo()->GetComboSelectNotification());
  return true;
}

bool ZEPDlgDriver::Close(ZEPDialog* iDialog) {
  // Only sends the close notification; any closing is left to its handlers.
  auto* window = ZEPSysDynamicCast<ZEPDlgWindow>(iDialog);
  if (!window || !window->IsEffectivelyEnabled()) return false;
  window->SendNotification(window->GetWindCloseNotification());
  return true;
}

bool ZEPDlgDriver::CloseDialog(ZEPDialog* iDialog) {
  auto* dialog = ZEPSysDynamicCast<ZEPDlgDialog>(iDialog);
  if (!dialog || !dialog->IsEffectivelyEnabled()) return false;
  // Like Close, but for dialogs and their own close notification.
  dialog->SendNotification(dialog->GetDiaCLOSENotification());
  return true;
}

void ZEPDlgDriver::Idle() {
  // Dialog destructions run before frame window destructions.
  ZEPDialog::RunDelayedDestructions();
  ZEPVidFraWindow::RunDelayedDestructions();
}

namespace {
// Wraps the text in double quotes, writes a newline as \n and puts a backslash before quotes and
// backslashes; other characters pass through. Example: a"b becomes "a\"b".
std::string QuoteText(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '\n') out += "\\n";
    else if (c == '"' || c == '\\') out += std::string("\\") + c;
    else out += c;
  }
  return out + "\"";
}

bool DisabledBySensitivity(const ZEPDialog* w) {
  for (; w; w = w->GetParentDialog())
    if (w->GetSensitivity() == ZEPDlgDisable) return true;
  return false;
}

// A frame around a control shows its title through that control: print it once.
bool TitleShownByChild(const ZEPDialog* w) {
  // Only frames are checked; a frame whose child has the same title omits its own.
  if (std::string(w->KindName()) != "frame") return false;
  for (const ZEPDialog* child : w->GetChildren())
    if (child->GetTitle() == w->GetTitle()) return true;
  return false;
}

void DumpWidget(const ZEPDialog* w, int depth, std::string& out) {
  // Two spaces per depth level.
  out.append(static_cast<size_t>(depth) * 2, ' ');
  out += w->KindName();
  out += " " + QuoteText(w->GetOwnName());
  const ZEPDialog::Cell& c = w->GetGridConstraints();
  // The grid cell is printed only when set, and the span only when it is not 1x1, e.g. " @2,0 span
  // 3x1".
  if (c.set) {
    out += " @" + std::to_string(c.row) + "," + std::to_string(c.column);
    if (c.width != 1 || c.height != 1) out += " span " + std::to_string(c.width) + "x" + std::to_string(c.height);
  }
  if (!w->GetTitle().IsEmpty() && !TitleShownByChild(w)) out += " title=" + QuoteText(w->GetTitle().str());
  // A lock widget's icon is never printed.
  if (!w->GetIconName().empty() && !ZEPSysDynamicCast<ZEPDlgLock>(const_cast<ZEPDialog*>(w)))
    out += " icon=" + w->GetIconName();
  // Each kind appends its own state here.
  w->DumpState(out);
  // Hidden is reported in preference to disabled; disabled covers sensitivity turned off on the
  // widget or any ancestor.
  if (w->GetVisibility() == ZEPDlgHide) out += " hidden";
  else if (DisabledBySensitivity(w)) out += " disabled";
  out += "\n";
  for (const ZEPDialog* child : w->GetChildren()) DumpWidget(child, depth + 1, out);
}
} // namespace

std::string ZEPDlgDriver::Dump(const ZEPDialog* iRoot) {
  std::string out;
  // A null root yields an empty string.
  if (iRoot) DumpWidget(iRoot, 0, out);
  return out;
}
