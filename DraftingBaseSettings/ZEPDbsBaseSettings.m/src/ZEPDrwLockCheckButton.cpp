/*
 * Puts a toolkit check button beside a lock. The constructor creates the button as a child whose
 * name is this control's name with "_dialog" appended. Each accessor casts the stored dialog back
 * to a check button; when that cast fails it gives nullptr, gives the unchecked state, or does
 * nothing.
 */
#include "ZEPDrwLockCheckButton.h"

ZEPDrwLockCheckButton::ZEPDrwLockCheckButton(ZEPDialog* iParent, const ZEPString& iName, const ZEPSettingInfo& iInfo,
                                             unsigned long iStyle)
    : ZEPDrwLockControl(iParent, iName, iInfo) {
  _pDialog = new ZEPDlgCheckButton(this, Suffixed(iName, "_dialog"), iStyle);
  Initialize();
}

// Yields null when _pDialog is null or holds another kind of control, which is why every method
// below tests the result.
ZEPDlgCheckButton* ZEPDrwLockCheckButton::Button() const { return ZEPSysDynamicCast<ZEPDlgCheckButton>(_pDialog); }

ZEPNotification* ZEPDrwLockCheckButton::GetChkBModifyNotification() {
  ZEPDlgCheckButton* b = Button();
  return b ? b->GetChkBModifyNotification() : nullptr;
}

ZEPNotification* ZEPDrwLockCheckButton::GetChkBDoubleClickNotification() {
  ZEPDlgCheckButton* b = Button();
  return b ? b->GetChkBDoubleClickNotification() : nullptr;
}

unsigned long ZEPDrwLockCheckButton::GetState() const {
  ZEPDlgCheckButton* b = Button();
  return b ? b->GetState() : ZEPDlgUnchecked;
}

void ZEPDrwLockCheckButton::SetState(unsigned long iState, int iNotify) {
  if (ZEPDlgCheckButton* b = Button()) b->SetState(iState, iNotify);
}
