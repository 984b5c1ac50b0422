/*
 * Wraps the application symbol combo in a lock control. Selection reads answer 0 and writes do
 * nothing when the stored dialog cannot be cast.
 */
#include "ZEPDrwLockComboSymbol.h"

ZEPDrwLockComboSymbol::ZEPDrwLockComboSymbol(ZEPDialog* iParent, const ZEPString& iName, const ZEPSettingInfo& iInfo,
                                             unsigned long iStyle)
    : ZEPDrwLockControl(iParent, iName, iInfo) {
  _pDialog = new ZEPComboSymbol(this, Suffixed(iName, "_dialog"), iStyle, 1, 0);
  Initialize();
}

// The symbol combo is reached through its frame class first, as the toolkit hands it out.
ZEPComboSymbol* ZEPDrwLockComboSymbol::GetCombo() const {
  ZEPDlgFrame* frame = ZEPSysDynamicCast<ZEPDlgFrame>(_pDialog);
  // A failed frame cast short-circuits to nullptr before the second cast is tried.
  return frame ? ZEPSysDynamicCast<ZEPComboSymbol>(frame) : nullptr;
}

unsigned int ZEPDrwLockComboSymbol::GetSelect() const {
  ZEPComboSymbol* c = GetCombo();
  return c ? c->GetSelect() : 0;
}

// oSymbol is left untouched when there is no combo, and 0 is returned then.
unsigned int ZEPDrwLockComboSymbol::GetSelectedSymbol(unsigned int& oSymbol) const {
  ZEPComboSymbol* c = GetCombo();
  return c ? c->GetSelectedSymbol(oSymbol) : 0;
}

void ZEPDrwLockComboSymbol::SetSelect(unsigned int iSymbol) {
  if (ZEPComboSymbol* c = GetCombo()) c->SetSelect(iSymbol);
}
