/*
 * Puts a toolkit frame beside a lock; unlike the other wrappers, its child name ends in "locked".
 */
#include "ZEPDrwLockFrame.h"

ZEPDrwLockFrame::ZEPDrwLockFrame(ZEPDialog* iParent, const ZEPString& iName, const ZEPSettingInfo& iInfo,
                                 unsigned long iStyle)
    : ZEPDrwLockDialog(iParent, iName, iInfo) {
  _pDialog = new ZEPDlgFrame(this, Suffixed(iName, "locked"), iStyle);
  Initialize();
}
