/*
 * Puts a toolkit editor beside a lock under the "_dialog" name. GetEditor casts it back and gives
 * null if the cast fails.
 */
#include "ZEPDrwLockEditor.h"

ZEPDrwLockEditor::ZEPDrwLockEditor(ZEPDialog* iParent, const ZEPString& iName, const ZEPSettingInfo& iInfo,
                                   unsigned long iStyle)
    : ZEPDrwLockControl(iParent, iName, iInfo) {
  _pDialog = new ZEPDlgEditor(this, Suffixed(iName, "_dialog"), iStyle);
  Initialize();
}

ZEPDlgEditor* ZEPDrwLockEditor::GetEditor() const { return ZEPSysDynamicCast<ZEPDlgEditor>(_pDialog); }
