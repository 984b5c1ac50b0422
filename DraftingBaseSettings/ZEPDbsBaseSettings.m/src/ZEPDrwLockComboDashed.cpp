/*
 * Wraps the application line-type combo in a lock control and translates between setting values
 * and combo entries. Setting value 0 and combo entry 8 are the same choice, read and written. The
 * constructor adds that entry as an extra type only when iWithBreakLine is non-zero.
 */
#include "ZEPDrwLockComboDashed.h"

namespace {
// The break line: 0 in the settings, entry 8 of the combo.
const unsigned int kBreakLineEntry = 8;
} // namespace

ZEPDrwLockComboDashed::ZEPDrwLockComboDashed(ZEPDialog* iParent, const ZEPString& iName, const ZEPSettingInfo& iInfo,
                                             char iWithBreakLine, unsigned long iStyle, unsigned int iValue)
    : ZEPDrwLockControl(iParent, iName, iInfo) {
  auto* combo = new ZEPComboDashed(this, Suffixed(iName, "_dialog"), iStyle, iValue, 0);
  if (iWithBreakLine != 0) combo->AddOtherType("S_DrwBreakLine8", 1);
  _pDialog = combo;
  Initialize();
}

ZEPComboDashed* ZEPDrwLockComboDashed::GetCombo() const { return ZEPSysDynamicCast<ZEPComboDashed>(_pDialog); }

unsigned int ZEPDrwLockComboDashed::GetSelect() const {
  ZEPComboDashed* c = GetCombo();
  if (!c) return 0;
  unsigned int type = c->GetSelect();
  // Example: entry 8 read from the combo comes back as 0, entry 3 stays 3, and with no combo the
  // answer is 0.
  return type == kBreakLineEntry ? 0 : type;
}

void ZEPDrwLockComboDashed::SetSelect(unsigned int iType) {
  // The reverse mapping: SetSelect(0) selects entry 8, and any other value is passed unchanged.
  if (ZEPComboDashed* c = GetCombo()) c->SetSelect(iType == 0 ? kBreakLineEntry : iType);
}

void ZEPDrwLockComboDashed::SetVisibleTextHeight(int iHeight) {
  ZEPComboDashed* c = GetCombo();
  if (c && c->GetCombo()) c->GetCombo()->SetVisibleTextHeight(iHeight);
}

void ZEPDrwLockComboDashed::SetVisibleTextWidth(int iWidth) {
  ZEPComboDashed* c = GetCombo();
  if (c && c->GetCombo()) c->GetCombo()->SetVisibleTextWidth(iWidth);
}
