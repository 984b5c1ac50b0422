/*
 * Implements the common base of the lock controls: a frame holding a lock widget and one inner
 * control, _pDialog, laid out on the frame's grid. Subclasses create _pDialog and then call
 * Initialize, which links it to the lock and copies the frame's title and long help onto it.
 * Sensitivity, texts and icons are then routed to the inner control. A disabled state imposed by
 * the lock overrides any requested sensitivity.
 */
#include "ZEPDrwLockDialog.h"

#include <cstring>

ZEPDrwLockDialog::ZEPDrwLockDialog(ZEPDialog* iParent, const ZEPString& iName, const ZEPSettingInfo& iInfo)
    : ZEPDlgFrame(iParent, iName, 0x80001) {
  // The lock exists from construction, but _pDialog is set only by a subclass; until then the text
  // getters fall back to the frame's own values.
  _pLock = new ZEPDlgLock(this, Suffixed(iName, "Lock"), iInfo, 0);
}

// Builds iName followed by iSuffix after one reserve, so Suffixed("Scale", "_dialog") gives
// "Scale_dialog". iSuffix must be a non-null C string because strlen reads it.
ZEPString ZEPDrwLockDialog::Suffixed(const ZEPString& iName, const char* iSuffix) {
  const std::size_t length = std::strlen(iSuffix);
  ZEPString name;
  name.reserve(iName.size() + length);
  name.append(iName).append(iSuffix, length);
  return name;
}

ZEPDrwLockDialog::~ZEPDrwLockDialog() {
  // Both widgets are children: the toolkit destroys them with this frame.
  _pDialog = nullptr;
  _pLock = nullptr;
}

void ZEPDrwLockDialog::Initialize() {
  // Called before a subclass has set _pDialog, it does nothing, so subclasses call it last in
  // their constructors.
  if (!_pDialog || !_pLock) return;
  _pLock->AddAssociatedDialog(_pDialog);
  _pLock->SetGridConstraints(0, 0, 1, 1, 0x1E);
  _pDialog->SetGridConstraints(0, 1, 1, 1, 0x58);
  // The frame was given the catalog texts of its name; the inner control shows them.
  _pDialog->SetTitle(ZEPDlgFrame::GetTitle());
  _pLock->SetLongHelp(ZEPDlgFrame::GetLongHelp());
  _pDialog->SetLongHelp(ZEPDlgFrame::GetLongHelp());
}

ZEPDialog* ZEPDrwLockDialog::GetDialog() const { return _pDialog; }

ZEPString ZEPDrwLockDialog::GetName() const { return _pDialog ? _pDialog->GetName() : ZEPDlgFrame::GetName(); }

void ZEPDrwLockDialog::SetSensitivity(unsigned long iSensitivity) {
  if (!_pLock || !_pDialog) return;
  unsigned long imposed = 0;
  _pLock->GetAssociatedDialogSensitivity(imposed);
  // While the lock imposes the disabled state, the requested sensitivity is dropped, not stored
  // for later.
  if (imposed == ZEPDlgDisable) return;
  _pDialog->SetSensitivity(iSensitivity);
}

unsigned long ZEPDrwLockDialog::GetSensitivity() const {
  if (!_pLock || !_pDialog) return ZEPDlgDisable;
  // Starts at disabled, so if the lock leaves the value unset the control reads as disabled.
  unsigned long imposed = ZEPDlgDisable;
  _pLock->GetAssociatedDialogSensitivity(imposed);
  return imposed == ZEPDlgDisable ? ZEPDlgDisable : _pDialog->GetSensitivity();
}

void ZEPDrwLockDialog::SetTitle(const ZEPUnicodeString& iText) {
  if (_pDialog) _pDialog->SetTitle(iText);
}

void ZEPDrwLockDialog::SetHelp(const ZEPUnicodeString& iText) {
  // Help texts go to both widgets so the lock shows the same help as the inner control.
  if (_pLock) _pLock->SetHelp(iText);
  if (_pDialog) _pDialog->SetHelp(iText);
}

void ZEPDrwLockDialog::SetShortHelp(const ZEPUnicodeString& iText) {
  if (_pLock) _pLock->SetShortHelp(iText);
  if (_pDialog) _pDialog->SetShortHelp(iText);
}

void ZEPDrwLockDialog::SetLongHelp(const ZEPUnicodeString& iText) {
  if (_pLock) _pLock->SetLongHelp(iText);
  if (_pDialog) _pDialog->SetLongHelp(iText);
}

const ZEPUnicodeString& ZEPDrwLockDialog::GetTitle() const {
  return _pDialog ? _pDialog->GetTitle() : ZEPDlgFrame::GetTitle();
}
const ZEPUnicodeString& ZEPDrwLockDialog::GetHelp() const {
  return _pDialog ? _pDialog->GetHelp() : ZEPDlgFrame::GetHelp();
}
const ZEPUnicodeString& ZEPDrwLockDialog::GetShortHelp() const {
  return _pDialog ? _pDialog->GetShortHelp() : ZEPDlgFrame::GetShortHelp();
}
const ZEPUnicodeString& ZEPDrwLockDialog::GetLongHelp() const {
  return _pDialog ? _pDialog->GetLongHelp() : ZEPDlgFrame::GetLongHelp();
}

void ZEPDrwLockDialog::SetIconName(const ZEPString& iNormal, const ZEPString& iSelected, const ZEPString& iFocused,
                                   const ZEPString& iDisabled) {
  if (_pDialog) _pDialog->SetIconName(iNormal, iSelected, iFocused, iDisabled, 0);
}
