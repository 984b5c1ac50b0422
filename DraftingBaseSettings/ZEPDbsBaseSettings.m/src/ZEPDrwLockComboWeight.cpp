/*
 * Wraps the application line-weight combo in a lock control and forwards selection and visible
 * text size to it. The text-size calls reach the toolkit combo nested inside and stop silently if
 * either level is missing.
 */
#include "ZEPDrwLockComboWeight.h"

ZEPDrwLockComboWeight::ZEPDrwLockComboWeight(ZEPDialog* iParent, const ZEPString& iName, const ZEPSettingInfo& iInfo,
                                             unsigned long iStyle, unsigned int iValue)
    : ZEPDrwLockControl(iParent, iName, iInfo) {
  _pDialog = new ZEPComboWeight(this, Suffixed(iName, "_dialog"), iStyle, iValue, 0);
  Initialize();
}

ZEPComboWeight* ZEPDrwLockComboWeight::GetCombo() const { return ZEPSysDynamicCast<ZEPComboWeight>(_pDialog); }

unsigned int ZEPDrwLockComboWeight::GetSelect() const {
  ZEPComboWeight* c = GetCombo();
  // With no weight combo the reading is 1, not the 0 that the line-type and symbol wrappers
  // return.
  return c ? c->GetSelect() : 1;
}

void ZEPDrwLockComboWeight::SetSelect(unsigned int iWeight) {
  if (ZEPComboWeight* c = GetCombo()) c->SetSelect(iWeight);
}

void ZEPDrwLockComboWeight::SetVisibleTextHeight(int iHeight) {
  ZEPComboWeight* c = GetCombo();
  if (c && c->GetCombo()) c->GetCombo()->SetVisibleTextHeight(iHeight);
}

void ZEPDrwLockComboWeight::SetVisibleTextWidth(int iWidth) {
  ZEPComboWeight* c = GetCombo();
  if (c && c->GetCombo()) c->GetCombo()->SetVisibleTextWidth(iWidth);
}
