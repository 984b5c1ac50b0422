/*
 * Builds the primary view options page: one section with an optional default-offset spinner, a
 * caption over two indented check buttons and an optional grid-label check. The optional rows
 * appear only when their info getter returns 0. Initialize loads all four values into members and
 * pushes them to the widgets, and Write sends a changed widget's value back through its setter.
 */
#include "ZEP2DBasePrimaryViewFrm.h"

#include "ZEPDrwLockCheckButton.h"
#include "ZEPDrwLockLabel.h"
#include "ZEPDrwLockSpinner.h"
#include "ZEPDrwSettingsServices.h"

// Expands each .def entry into its setting hooks.
#define ZEP_SETTING(Name, Kind) ZEP_DEFINE_SETTING_HOOKS(ZEP2DBasePrimaryViewFrm, Name, Kind)
#include "ZEP2DBasePrimaryViewFrm.def"
#undef ZEP_SETTING

namespace {
using Services = ZEPDrwSettingsServices;
}

// The frame always takes the fixed name "PrimaryViewFrame".
ZEP2DBasePrimaryViewFrm::ZEP2DBasePrimaryViewFrm(ZEPDialog* iParent)
    : ZEPDlgFrame(iParent, "PrimaryViewFrame", 0x80001) {}

// Clears the pointers without deleting anything.
ZEP2DBasePrimaryViewFrm::~ZEP2DBasePrimaryViewFrm() {
  _pChkChangePlane = _pChkResizeViewBox = _pChkGridLabels = nullptr;
  _pSpnDefaultOffset = nullptr;
}

// Index 0 is this page's resource, and higher indices go down the base chain.
ZEPString ZEP2DBasePrimaryViewFrm::GetResourceFilename(int iIndex) const {
  if (iIndex >= 1) return ZEPDlgFrame::GetResourceFilename(iIndex - 1);
  return "ZEP2DBasePrimaryViewFrm";
}

void ZEP2DBasePrimaryViewFrm::Build() {
  // The single section goes at page row 0, and column 0 is made resizable.
  auto* section = new ZEPDlgToolsOptionsFrame(this, "toolPrimaryView", GetFrameIconName(), 4);
  section->SetGridConstraints(0, 0, 1, 1, 0x1E);
  SetGridColumnResizable(0, 1);
  ZEPDlgFrame* frame = section->GetOptionsFrame();
  // Returning here leaves every control unbuilt.
  if (!frame) return; // a section the host does not show has no controls
  ZEPSettingInfo info;
  short row = 0;
  // info is captured by reference, so it must be refilled before each call; every check spans
  // three columns.
  auto check = [this, &info, frame](const char* iName, short iRow, short iColumn) {
    auto* c = new ZEPDrwLockCheckButton(frame, iName, info, 0);
    c->SetGridConstraints(iRow, iColumn, 3, 1, 0x1E);
    AddAnalyseNotificationCB(c->GetDialog(), c->GetChkBModifyNotification(), &ZEP2DBasePrimaryViewFrm::Write,
                             nullptr);
    return c;
  };

  // The offset row exists only when its info hook answers exactly 0.
  if (GetSysDefaultOffsetBetViewsInfo(info) == 0) {
    auto* label = new ZEPDrwLockLabel(frame, "pLblDefaultOffset", 1);
    label->SetGridConstraints(0, 0, 2, 1, 0x1E);
    // The spinner takes the info just filled by the offset getter.
    _pSpnDefaultOffset = new ZEPDrwLockSpinner(frame, "spnDefaultOffsetBetViews", info, 0x60000);
    _pSpnDefaultOffset->SetGridConstraints(0, 2, 1, 1, 0x1E);
    _pSpnDefaultOffset->SetVisibleTextWidth(5);
    _pSpnDefaultOffset->SetLongHelp(label->GetLongHelp());
    // A length on the sheet: shown in the paper unit.
    Services::SetLengthUnitToDlgControl(_pSpnDefaultOffset->GetSpinner(), ZEPCkeScaleNormal, 1, 3, 0);
    // Range 0 to 10000, step 10, in the paper length unit.
    Services::SetLengthMinMaxStep(_pSpnDefaultOffset->GetSpinner(), ZEPCkeScaleNormal, 1, 0.0, 10000.0, 10.0);
    AddAnalyseNotificationCB(_pSpnDefaultOffset->GetDialog(), _pSpnDefaultOffset->GetSpinnerModifyNotification(),
                             &ZEP2DBasePrimaryViewFrm::Write, nullptr);
    // The caption then moves to row 1; without the offset row it starts at row 0.
    row = 1;
  }

  (new ZEPDrwLockLabel(frame, "RefElemSelLabel", 1))->SetGridConstraints(row++, 0, 4, 1, 0x1E);
  // A padlock-wide spacer indents the two checks under the caption.
  (new ZEPDrwLockLabel(frame, "invLbl", 0))->SetGridConstraints(row, 0, 1, 1, 0x1E);
  GetSysChangePrimaryViewPlaneInfo(info);
  // Column 1 puts the check beside the spacer in column 0.
  _pChkChangePlane = check("chkChangePrimaryViewPlane", row++, 1);
  GetSysResizeViewBoxOn3DInfo(info);
  _pChkResizeViewBox = check("chkResizeViewBoxOn3D", row++, 1);
  // Placed in column 0, one row lower and not indented; built only when its info getter returns 0.
  if (GetSysManage3DGridLabelDisplayInfo(info) == 0) _pChkGridLabels = check("chkManage3DGridLabelDisplay", row, 0);
}

// All four values are read even when their widgets were not built.
void ZEP2DBasePrimaryViewFrm::Initialize() {
  GetSysChangePrimaryViewPlane(_bChangePlane);
  GetSysResizeViewBoxOn3D(_bResizeViewBox);
  GetSysManage3DGridLabelDisplay(_bManageGridLabels);
  GetSysDefaultOffsetBetViews(_dDefaultOffset);
  UpdateWidgets();
}

void ZEP2DBasePrimaryViewFrm::UpdateWidgets() {
  Services::UpdateCheckButton(_pChkChangePlane, _bChangePlane);
  Services::UpdateCheckButton(_pChkResizeViewBox, _bResizeViewBox);
  Services::UpdateCheckButton(_pChkGridLabels, _bManageGridLabels);
  // The offset is shown times 0.001, and Write multiplies it by 1000 again.
  Services::UpdateSpinner(_pSpnDefaultOffset, _dDefaultOffset * 0.001);
}

// The first control that matches the sender wins, and the rest are not tested.
void ZEP2DBasePrimaryViewFrm::Write(ZEPCommand* iSender, ZEPNotification*, void*) {
  if (Services::GetValueFromCheckButton(_pChkChangePlane, iSender, _bChangePlane) >= 0)
    SetSysChangePrimaryViewPlane(_bChangePlane);
  else if (Services::GetValueFromCheckButton(_pChkResizeViewBox, iSender, _bResizeViewBox) >= 0)
    SetSysResizeViewBoxOn3D(_bResizeViewBox);
  else if (Services::GetValueFromCheckButton(_pChkGridLabels, iSender, _bManageGridLabels) >= 0)
    SetSysManage3DGridLabelDisplay(_bManageGridLabels);
  else if (Services::GetValueFromSpinner(_pSpnDefaultOffset, iSender, 1000.0, _dDefaultOffset) >= 0)
    SetSysDefaultOffsetBetViews(_dDefaultOffset);
}
