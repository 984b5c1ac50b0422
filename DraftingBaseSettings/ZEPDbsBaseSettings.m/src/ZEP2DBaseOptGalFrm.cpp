/*
 * Builds an options page of lock-aware check buttons, a length spinner and a unit combo, each
 * placed in its own section of a grid. Initialize copies the stored settings into member fields
 * and then pushes them into the widgets through UpdateWidgets, so it is meant to run after Build
 * has created the controls. Every control reports its changes to the single callback Write, which
 * works out which control sent the notification and stores only that control's value.
 */
#include "ZEP2DBaseOptGalFrm.h"

#include "ZEPDrwLockCheckButton.h"
#include "ZEPDrwLockCombo.h"
#include "ZEPDrwLockLabel.h"
#include "ZEPDrwLockSpinner.h"
#include "ZEPDrwSettingsServices.h"

// Each ZEP_SETTING row of the .def file expands here through ZEP_DEFINE_SETTING_HOOKS for this
// class; the macro is undefined right after so that another include can define it differently.
#define ZEP_SETTING(Name, Kind) ZEP_DEFINE_SETTING_HOOKS(ZEP2DBaseOptGalFrm, Name, Kind)
#include "ZEP2DBaseOptGalFrm.def"
#undef ZEP_SETTING

namespace {
using Services = ZEPDrwSettingsServices;

// Paper length unit codes by line of the unit combo: millimetre, centimetre, inch.
const int kUnitCodes[] = {1, 3, 5};
// Parallel to kUnitCodes: index i of both arrays describes the same combo line, and kUnitCount
// must match the length of both.
const char* const kUnitKeys[] = {"mmUnit", "cmUnit", "inUnit"};
const int kUnitCount = 3;
} // namespace

ZEP2DBaseOptGalFrm::ZEP2DBaseOptGalFrm(ZEPDialog* iParent, const ZEPString& iName)
    : ZEPDlgFrame(iParent, iName, 0x80001) {}

// Only clears the pointers and deletes no widget.
ZEP2DBaseOptGalFrm::~ZEP2DBaseOptGalFrm() {
  _pChkCopyFirstSheetBckg = _pChkViewFrame = _pChkViewReferential = _pChkViewRefZoom = nullptr;
  _pSpnViewAxisSize = nullptr;
  _pCmbPaperLengthUnit = nullptr;
}

// Index 0 names this frame's own resource and higher indices fall through to the base class
// shifted down by one; for example, index 2 asks the base for index 1.
ZEPString ZEP2DBaseOptGalFrm::GetResourceFilename(int iIndex) const {
  if (iIndex >= 1) return ZEPDlgFrame::GetResourceFilename(iIndex - 1);
  return "ZEP2DBaseOptGalFrm";
}

void ZEP2DBaseOptGalFrm::Build() {
  ZEPSettingInfo info;
  auto section = [this](const char* iName, const char* iIcon, short iRow) {
    // A non-empty icon passes 4 and an empty one, as for the units section, passes 6.
    auto* s = new ZEPDlgToolsOptionsFrame(this, iName, iIcon, *iIcon ? 4 : 6);
    s->SetGridConstraints(iRow, 0, 1, 1, 0x1E);
    return s->GetOptionsFrame();
  };
  // info is captured by reference, so each caller fills it with the matching GetSys...Info call
  // just before creating the check button.
  auto check = [this, &info](ZEPDialog* iFrame, const char* iName, short iColumn, short iWidth) {
    auto* c = new ZEPDrwLockCheckButton(iFrame, iName, info, 0);
    c->SetGridConstraints(0, iColumn, iWidth, 1, 0x1E);
    AddAnalyseNotificationCB(c->GetDialog(), c->GetChkBModifyNotification(), &ZEP2DBaseOptGalFrm::Write, nullptr);
    return c;
  };

  // A section the host does not show (no options frame) has no controls.
  if (ZEPDlgFrame* sheet = section("frameSheet", "I_D3M_Sheet", 0)) {
    GetSysCopyFirstSheetBckgInfo(info);
    _pChkCopyFirstSheetBckg = check(sheet, "chkCopyFirstSheetBckg", 0, 2);
  }

  if (ZEPDlgFrame* view = section("frameView", "I_D3M_View", 1)) {
    GetSysViewFrameInfo(info);
    _pChkViewFrame = check(view, "checkViewFrame", 0, 2);
  }

  if (ZEPDlgFrame* referential = section("frameViewReferential", "I_DisplayViewReferential", 2)) {
    GetSys2DAxisDisplayInfo(info);
    _pChkViewReferential = check(referential, "checkViewReferential", 0, 2);
    GetSys2DAxisZoomInfo(info);
    _pChkViewRefZoom = check(referential, "checkViewRefZoom", 2, 1);
    (new ZEPDrwLockLabel(referential, "labelViewAxisSize", 1))->SetGridConstraints(1, 0, 1, 1, 0x1E);
    GetSys2DAxisLengthInfo(info);
    _pSpnViewAxisSize = new ZEPDrwLockSpinner(referential, "spinnerViewAxisSize", info, 0x60000);
    _pSpnViewAxisSize->SetGridConstraints(1, 1, 1, 1, 0x1E);
    _pSpnViewAxisSize->SetVisibleTextWidth(5);
    Services::SetLengthUnitToDlgControl(_pSpnViewAxisSize->GetSpinner(), ZEPCkeScaleNormal, 0, 3, 0);
    // The spinner accepts 0 to 100000 in steps of 5.
    Services::SetLengthMinMaxStep(_pSpnViewAxisSize->GetSpinner(), ZEPCkeScaleNormal, 0, 0.0, 100000.0, 5.0);
    AddAnalyseNotificationCB(_pSpnViewAxisSize->GetDialog(), _pSpnViewAxisSize->GetSpinnerModifyNotification(),
                             &ZEP2DBaseOptGalFrm::Write, nullptr);
  }

  // Row 3 stays empty.
  ZEPDlgFrame* units = section("frmDrwUnits", "", 4);
  // Without a units section no combo is created, and nothing after this line runs.
  if (!units) return;
  (new ZEPDrwLockLabel(units, "lblPaperLengthUnit", 1))->SetGridConstraints(0, 0, 1, 1, 0x1E);
  GetSysPaperLengthUnitInfo(info);
  _pCmbPaperLengthUnit = new ZEPDrwLockCombo(units, "cmbPaperLengthUnit", info, 0x40000);
  _pCmbPaperLengthUnit->SetGridConstraints(0, 2, 1, 1, 0x1E);
  // The selection notification is registered on the inner toolkit combo, and only when the lock
  // combo exposes one.
  if (ZEPDlgCombo* combo = _pCmbPaperLengthUnit->GetCombo())
    AddAnalyseNotificationCB(combo, combo->GetComboSelectNotification(), &ZEP2DBaseOptGalFrm::Write, nullptr);
}

void ZEP2DBaseOptGalFrm::Initialize() {
  GetSysCopyFirstSheetBckg(_bCopyFirstSheetBckg);
  GetSysViewFrame(_bViewFrame);
  GetSys2DAxisDisplay(_b2DAxisDisplay);
  GetSys2DAxisZoom(_b2DAxisZoom);
  GetSys2DAxisLength(_d2DAxisLength);
  GetSysPaperLengthUnit(_iPaperLengthUnit);
  UpdateWidgets();
}

void ZEP2DBaseOptGalFrm::UpdateWidgets() {
  Services::UpdateCheckButton(_pChkCopyFirstSheetBckg, _bCopyFirstSheetBckg);
  Services::UpdateCheckButton(_pChkViewFrame, _bViewFrame);
  Services::UpdateCheckButton(_pChkViewReferential, _b2DAxisDisplay);
  Services::UpdateCheckButton(_pChkViewRefZoom, _b2DAxisZoom);
  // The stored length is scaled by 0.001 for display, the inverse of the 1000.0 factor used in
  // Write; for example, a stored 50000 shows as 50.
  Services::UpdateSpinner(_pSpnViewAxisSize, _d2DAxisLength * 0.001);

  ZEPDlgCombo* combo = _pCmbPaperLengthUnit ? _pCmbPaperLengthUnit->GetCombo() : nullptr;
  if (!combo) return;
  // The combo is emptied and refilled on every update, so lines never pile up.
  combo->ClearLine();
  int line = 0;
  for (int i = 0; i < kUnitCount; ++i) {
    combo->SetLine(ZEPMsgCatalog::BuildMessage("ZEP2DBaseOptGalFrm", kUnitKeys[i], nullptr, 0, ZEPUnicodeString()),
                   -1, 0x40);
    if (kUnitCodes[i] == _iPaperLengthUnit) line = i;
  }
  combo->SetSelect(line, 0);
}

void ZEP2DBaseOptGalFrm::Write(ZEPCommand* iSender, ZEPNotification*, void*) {
  // A non-negative result is taken to mean that this control sent the notification and its value
  // was read; only the first match is stored.
  if (Services::GetValueFromCheckButton(_pChkCopyFirstSheetBckg, iSender, _bCopyFirstSheetBckg) >= 0) {
    SetSysCopyFirstSheetBckg(_bCopyFirstSheetBckg);
  } else if (Services::GetValueFromCheckButton(_pChkViewFrame, iSender, _bViewFrame) >= 0) {
    SetSysViewFrame(_bViewFrame);
  } else if (Services::GetValueFromCheckButton(_pChkViewReferential, iSender, _b2DAxisDisplay) >= 0) {
    SetSys2DAxisDisplay(_b2DAxisDisplay);
  } else if (Services::GetValueFromCheckButton(_pChkViewRefZoom, iSender, _b2DAxisZoom) >= 0) {
    SetSys2DAxisZoom(_b2DAxisZoom);
  } else if (Services::GetValueFromSpinner(_pSpnViewAxisSize, iSender, 1000.0, _d2DAxisLength) >= 0) {
    SetSys2DAxisLength(_d2DAxisLength);
  } else {
    int line = -1;
    if (Services::GetValueFromCombo(_pCmbPaperLengthUnit, iSender, line) < 0) return;
    _iPaperLengthUnit = (line >= 0 && line < kUnitCount) ? kUnitCodes[line] : line;
    SetSysPaperLengthUnit(_iPaperLengthUnit);
  }
}
