/*
 * Wraps a toolkit combo in a lock control and forwards line editing, visible width and selection
 * to it. Each method first casts the stored dialog to a combo. When that cast fails, it passes the
 * null pointer to Check_Pointer_Failed__ with this file's path and then does nothing or returns
 * -1.
 */
#include "ZEPDrwLockCombo.h"

namespace {
// File location handed to every failed pointer check below.
const char* const kPath = "DraftingBaseSettings/ZEPDbsBaseSettings.m/src/ZEPDrwLockCombo";
}

ZEPDrwLockCombo::ZEPDrwLockCombo(ZEPDialog* iParent, const ZEPString& iName, const ZEPSettingInfo& iInfo,
                                 unsigned long iStyle)
    : ZEPDrwLockControl(iParent, iName, iInfo) {
  _pDialog = new ZEPDlgCombo(this, Suffixed(iName, "_dialog"), iStyle);
  Initialize();
}

ZEPDlgCombo* ZEPDrwLockCombo::GetCombo() const { return ZEPSysDynamicCast<ZEPDlgCombo>(_pDialog); }

void ZEPDrwLockCombo::ClearLine() {
  ZEPDlgCombo* pDlgCmb = GetCombo();
  if (!pDlgCmb) return Check_Pointer_Failed__("pDlgCmb", kPath, __LINE__, nullptr);
  pDlgCmb->ClearLine();
}

void ZEPDrwLockCombo::SetVisibleTextWidth(int iWidth) {
  ZEPDlgCombo* pDlgCmb = GetCombo();
  if (!pDlgCmb) return Check_Pointer_Failed__("pDlgCmb", kPath, __LINE__, nullptr);
  pDlgCmb->SetVisibleTextWidth(iWidth);
}

int ZEPDrwLockCombo::SetLine(const ZEPUnicodeString& iText, const ZEPString& iIconName) {
  ZEPDlgCombo* pDlgCmb = GetCombo();
  if (!pDlgCmb) {
    Check_Pointer_Failed__("pDlgCmb", kPath, __LINE__, nullptr);
    return -1;
  }
  // Without an icon name the icon-less SetLine overload is used; both branches pass the same -1
  // and 0x40 arguments.
  if (iIconName.empty()) return pDlgCmb->SetLine(iText, -1, 0x40);
  return pDlgCmb->SetLine(iText, iIconName, -1, 0x40);
}

int ZEPDrwLockCombo::SetSelect(const ZEPUnicodeString& iText, int iNotify) {
  ZEPDlgCombo* pDlgCmb = GetCombo();
  if (!pDlgCmb) {
    Check_Pointer_Failed__("pDlgCmb", kPath, __LINE__, nullptr);
    return -1;
  }
  return pDlgCmb->SetSelect(iText, iNotify);
}
