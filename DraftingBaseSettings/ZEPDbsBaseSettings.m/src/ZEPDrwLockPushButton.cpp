/*
 * Puts a toolkit push button beside a lock and hands out its activate notification. After
 * reporting a failed cast it hands out nullptr instead.
 */
#include "ZEPDrwLockPushButton.h"

namespace {
const char* const kPath = "DraftingBaseSettings/ZEPDbsBaseSettings.m/src/ZEPDrwLockPushButton";
}

ZEPDrwLockPushButton::ZEPDrwLockPushButton(ZEPDialog* iParent, const ZEPString& iName, const ZEPSettingInfo& iInfo)
    : ZEPDrwLockDialog(iParent, iName, iInfo) {
  // The style is fixed at 0 because this wrapper takes no style argument.
  _pDialog = new ZEPDlgPushButton(this, Suffixed(iName, "_dialog"), 0);
  Initialize();
}

ZEPNotification* ZEPDrwLockPushButton::GetPushBActivateNotification() {
  ZEPDlgPushButton* pPush = ZEPSysDynamicCast<ZEPDlgPushButton>(_pDialog);
  if (!pPush) {
    Check_Pointer_Failed__("pPush", kPath, __LINE__, nullptr);
    return nullptr;
  }
  return pPush->GetPushBActivateNotification();
}
