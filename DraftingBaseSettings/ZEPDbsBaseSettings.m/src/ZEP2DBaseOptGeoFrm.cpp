/*
 * Builds the geometry options page: a grid sub-frame, four sections of controls, and push buttons
 * that open three sub-dialogs holding more check buttons. Boolean settings are addressed by slot.
 * Hooks(slot) returns a row generated from the .def file with info, get and set member pointers,
 * and _pChk and _bFlag hold that slot's check button and value. The reference size, the constraint
 * colour, the smart-pick colour and the drag mode use their own fields and explicit calls. Build
 * must run before Initialize. Write receives every control's notification, including those from
 * the sub-dialogs, and stores the one value that changed. NotifPush opens a sub-dialog through its
 * helper, and CloseDlg lets the helpers recognise their own dialog being closed.
 */
#include "ZEP2DBaseOptGeoFrm.h"

#include "ZEP2DBaseOptGridFrm.h"
#include "ZEPDrwLockCheckButton.h"
#include "ZEPDrwLockComboColor.h"
#include "ZEPDrwLockFrame.h"
#include "ZEPDrwLockLabel.h"
#include "ZEPDrwLockSpinner.h"
#include "ZEPDrwSettingsServices.h"

#define ZEP_SETTING(Name, Kind) ZEP_DEFINE_SETTING_HOOKS(ZEP2DBaseOptGeoFrm, Name, Kind)
#include "ZEP2DBaseOptGeoFrm.def"
#undef ZEP_SETTING

namespace {
using Services = ZEPDrwSettingsServices;

// A non-empty icon passes 4 and an empty one passes 6. The returned options frame may be null, in
// which case callers skip the section.
ZEPDlgFrame* Section(ZEPDialog* iParent, const char* iName, const char* iIcon, short iRow) {
  auto* section = new ZEPDlgToolsOptionsFrame(iParent, iName, iIcon, *iIcon ? 4 : 6);
  section->SetGridConstraints(iRow, 0, 1, 1, 0x1E);
  return section->GetOptionsFrame();
}

unsigned long Sensitivity(bool iEnabled) { return iEnabled ? ZEPDlgEnable : ZEPDlgDisable; }
} // namespace

// The table is built once, in .def order, so row i belongs to slot i. iSlot is not range-checked
// and must lie between 0 and kSlotCount - 1.
const ZEPSettingSlotHooks<ZEP2DBaseOptGeoFrm>& ZEP2DBaseOptGeoFrm::Hooks(int iSlot) {
  static const ZEPSettingSlotHooks<ZEP2DBaseOptGeoFrm> hooks[] = {
#define ZEP_SETTING(Name, Kind) ZEP_SETTING_SLOT_HOOKS(ZEP2DBaseOptGeoFrm, Name, Kind)
#include "ZEP2DBaseOptGeoFrm.def"
#undef ZEP_SETTING
  };
  // Adding a ZEP_SETTING row without a matching slot constant, or the reverse, fails to compile
  // here.
  static_assert(sizeof hooks / sizeof hooks[0] == kSlotCount, "one row of hooks per attribute");
  return hooks[iSlot];
}

// Hands each sub-dialog helper the controls that its dialog holds: the drag options, the
// smart-pick checks and the eight constraint type checks.
ZEP2DBaseOptGeoFrm::ZEP2DBaseOptGeoFrm(ZEPDialog* iParent, const ZEPString& iName)
    : ZEPDlgFrame(iParent, iName, 0x80001) {
  _dlgAllowGeomManip.Track(_pChk[kSlotDragWithEndPts], _pRadDragModeStd, _pRadDragModeMin,
                           _pRadDragModeRel);
  _dlgSmartPick.Track(_pChk[kSlotSmartPickCoincid], _pChk[kSlotSmartPickAlign],
                      _pChk[kSlotSmartPickParaPerpenTang], _pChk[kSlotSmartPickHoriVerti]);
  _dlgTypeCst.Track(_pChk[kSlotCstVisuHori], _pChk[kSlotCstVisuVerti], _pChk[kSlotCstVisuPara],
                    _pChk[kSlotCstVisuPerpen], _pChk[kSlotCstVisuConcen], _pChk[kSlotCstVisuCoinci],
                    _pChk[kSlotCstVisuTangen], _pChk[kSlotCstVisuSym]);
}

// Only clears the pointers and deletes no widget.
ZEP2DBaseOptGeoFrm::~ZEP2DBaseOptGeoFrm() {
  _pGridFrame = nullptr;
  for (ZEPDrwLockCheckButton*& check : _pChk)
    check = nullptr;
  _pSpnRefSizeCst = nullptr;
  _pCmbColorCst = _pCmbSmartPick = nullptr;
  _pPushDragOption = _pPushSmartPick = _pPushCstTypes = nullptr;
  _pRadDragModeStd = _pRadDragModeMin = _pRadDragModeRel = nullptr;
}

// Index 0 names this frame's own resource and higher indices go to the base class shifted down by
// one.
ZEPString ZEP2DBaseOptGeoFrm::GetResourceFilename(int iIndex) const {
  if (iIndex >= 1) return ZEPDlgFrame::GetResourceFilename(iIndex - 1);
  return "ZEP2DBaseOptGeoFrm";
}

// ---- widget tree ------------------------------------------------------------------------------
ZEPDrwLockCheckButton* ZEP2DBaseOptGeoFrm::Check(ZEPDialog* iFrame, int iSlot, const char* iName,
                                                 short iRow, short iColumn, short iWidth,
                                                 ZEPSettingInfo& ioInfo) {
  (this->*Hooks(iSlot).info)(ioInfo);
  // ioInfo has just been filled by the slot's info hook, so the button gets the lock state of its
  // own setting.
  auto* check = new ZEPDrwLockCheckButton(iFrame, iName, ioInfo, 0);
  check->SetGridConstraints(iRow, iColumn, iWidth, 1, 0x1E);
  AddAnalyseNotificationCB(check->GetDialog(), check->GetChkBModifyNotification(),
                           &ZEP2DBaseOptGeoFrm::Write, nullptr);
  // The pointer is kept by slot so that Write and UpdateWidgets can find the button; building a
  // sub-dialog again replaces the slot's previous pointer.
  return _pChk[iSlot] = check;
}

ZEPDrwLockComboColor* ZEP2DBaseOptGeoFrm::ColorCombo(ZEPDialog* iFrame, const char* iName,
                                                     short iRow, short iColumn, short iWidth,
                                                     const ZEPSettingInfo& iInfo) {
  // iInfo must already be filled by the caller, because this helper reads no hook.
  auto* combo = new ZEPDrwLockComboColor(iFrame, iName, iInfo);
  combo->SetGridConstraints(iRow, iColumn, iWidth, 1, 0x1E);
  ZEPComboColor* colour = combo->GetCombo();
  // When there is no inner toolkit combo, the text width is not set and the control never reaches
  // Write.
  if (ZEPDlgCombo* inner = colour ? colour->GetCombo() : nullptr) {
    combo->SetVisibleTextWidth(8);
    // The toolkit combo inside the colour combo sends the selection.
    AddAnalyseNotificationCB(inner, inner->GetComboSelectNotification(), &ZEP2DBaseOptGeoFrm::Write, nullptr);
  }
  return combo;
}

// A push button after an empty padlock column, so that it lines up with the lock-aware controls.
ZEPDlgPushButton* ZEP2DBaseOptGeoFrm::PushButton(ZEPDialog* iFrame, const char* iFrameName,
                                                 const char* iName, short iRow, short iWidth) {
  // The wrapper frame takes the grid row and spans iWidth columns, while the push button itself
  // sits in column 1 of the wrapper.
  auto* frame = new ZEPDlgFrame(iFrame, iFrameName, 0x80001);
  frame->SetGridConstraints(iRow, 0, iWidth, 1, 0x1E);
  (new ZEPDrwLockLabel(frame, "invisibleLock1", 0))->SetGridConstraints(0, 0, 1, 1, 0x1E);
  auto* push = new ZEPDlgPushButton(frame, iName, 0);
  push->SetGridConstraints(0, 1, 1, 1, 0x1E);
  // Push buttons go to NotifPush rather than Write, because they open dialogs and store no value.
  AddAnalyseNotificationCB(push, push->GetPushBActivateNotification(),
                           &ZEP2DBaseOptGeoFrm::NotifPush, nullptr);
  return push;
}

void ZEP2DBaseOptGeoFrm::Build() {
  ZEPSettingInfo info;

  // The grid frame takes row 0, and the sections take rows 1 to 4. It is built only when
  // CreateGridFrame returns one.
  _pGridFrame = CreateGridFrame();
  if (_pGridFrame) {
    _pGridFrame->SetGridConstraints(0, 0, 1, 1, 0x1E);
    _pGridFrame->Build();
  }

  // A section the host does not show (no options frame) has no controls.
  if (ZEPDlgFrame* center = Section(this, "frameCenter", "I_SktSwitchStandard", 1)) {
    // Check fills info itself through the slot's info hook.
    Check(center, kSlotCreateGeomCenter, "checkCenter", 0, 0, 3, info);
    Check(center, kSlotCreateEndPtsGenGeom, "chkEndPtsDuplGenGeom", 1, 0, 3, info);
    (new ZEPDrwLockLabel(center, "labelSmartPickColor", 1))->SetGridConstraints(2, 0, 1, 1, 0x1E);
    // ColorCombo reads info without filling it, so the smart-pick info is loaded first.
    GetSysSmartPickInfo(info);
    _pCmbSmartPick = ColorCombo(center, "cmbSmartPick", 2, 1, 2, info);
    Check(center, kSlotShowHV, "chkShowHV", 3, 0, 4, info);
    Check(center, kSlotAllowGeomManip, "checkGeomDrag", 4, 0, 2, info);
    // This button sits directly in the section grid, beside the drag check button in row 4, rather
    // than in a PushButton wrapper.
    _pPushDragOption = new ZEPDlgPushButton(center, "dragOptionPushButton", 0);
    _pPushDragOption->SetGridConstraints(4, 2, 1, 1, 0x02);
    AddAnalyseNotificationCB(_pPushDragOption, _pPushDragOption->GetPushBActivateNotification(),
                             &ZEP2DBaseOptGeoFrm::NotifPush, nullptr);
  }

  if (ZEPDlgFrame* creation = Section(this, "frameCstCreation", "I_D3M_CstCreation", 2)) {
    Check(creation, kSlotCreateCst, "checkCstCreation", 0, 0, 1, info);
    _pPushSmartPick = PushButton(creation, "framePushButton", "smartPickPushButton", 1, 1);
  }

  if (ZEPDlgFrame* display = Section(this, "frameCstVisu", "I_D3M_CstVisu", 3)) {
    Check(display, kSlotDisplayCst, "checkCstVisu", 0, 0, 2, info);
    (new ZEPDrwLockLabel(display, "labelCstRefSize", 1))->SetGridConstraints(1, 0, 1, 1, 0x1E);
    GetSysRefSizeCstInfo(info);
    _pSpnRefSizeCst = new ZEPDrwLockSpinner(display, "editorCstRefSize", info, 0x60000);
    _pSpnRefSizeCst->SetGridConstraints(1, 1, 2, 1, 0x1E);
    _pSpnRefSizeCst->SetVisibleTextWidth(7);
    // A length on the sheet, shown in the paper length unit.
    Services::SetLengthUnitToDlgControl(_pSpnRefSizeCst->GetSpinner(), ZEPCkeScaleNormal, 1, 3, 0);
    // The spinner accepts 0 to 100000 in steps of 1.
    Services::SetLengthMinMaxStep(_pSpnRefSizeCst->GetSpinner(), ZEPCkeScaleNormal, 1, 0.0, 100000.0,
                                  1.0);
    AddAnalyseNotificationCB(_pSpnRefSizeCst->GetDialog(),
                             _pSpnRefSizeCst->GetSpinnerModifyNotification(),
                             &ZEP2DBaseOptGeoFrm::Write, nullptr);
    (new ZEPDrwLockLabel(display, "labelCstColor", 1))->SetGridConstraints(2, 0, 1, 1, 0x1E);
    GetSysColorCstInfo(info);
    _pCmbColorCst = ColorCombo(display, "comboCstColor", 2, 1, 1, info);
    // The constraint types button spans all three columns of the section in row 3.
    _pPushCstTypes = PushButton(display, "frameCTPushButton", "cstTypesPushButton", 3, 3);
  }

  if (ZEPDlgFrame* ditto = Section(this, "frameDittoInv", "I_D3M_Ditto", 4)) {
    Check(ditto, kSlotDittoWithFixSize, "DittoInvViewScale", 0, 0, 1, info);
    Check(ditto, kSlotDittoPreventManip, "DittoDrag", 1, 0, 1, info);
    Check(ditto, kSlotDittoPreventScale, "DittoScale", 2, 0, 1, info);
  }
}

// ---- values -------------------------------------------------------------------------------------
void ZEP2DBaseOptGeoFrm::Initialize() {
  // The grid frame reads its own settings before this page reads its own.
  if (_pGridFrame) _pGridFrame->Initialize();
  for (int slot = 0; slot < kSlotCount; ++slot) {
    // A slot with a get hook is a flag read into _bFlag; the other slots go through the switch,
    // and a slot that the switch does not list is left unchanged.
    if (auto get = Hooks(slot).get) {
      (this->*get)(_bFlag[slot]);
      continue;
    }
    switch (slot) {
    case kSlotRefSizeCst:
      GetSysRefSizeCst(_dRefSizeCst);
      break;
    case kSlotColorCst:
      // The colour is read as three components into the three-element array.
      GetSysColorCst(_iColorCst[0], _iColorCst[1], _iColorCst[2]);
      break;
    case kSlotDragSolveMode:
      GetSysDragSolveMode(_iDragSolveMode);
      break;
    case kSlotSmartPick:
      GetSysSmartPick(_uSmartPick[0], _uSmartPick[1], _uSmartPick[2]);
      break;
    default:
      break;
    }
  }
  UpdateWidgets();
}

// Only the page's own controls: a sub-dialog shows its values when it is built.
void ZEP2DBaseOptGeoFrm::UpdateWidgets() {
  // A dialog the host destroyed without telling leaves no pointer behind.
  _dlgAllowGeomManip.ForgetIfDestroyed();
  // The same check is run for the other two sub-dialog helpers.
  _dlgSmartPick.ForgetIfDestroyed();
  _dlgTypeCst.ForgetIfDestroyed();
  for (int slot :
       {kSlotCreateGeomCenter, kSlotAllowGeomManip, kSlotShowHV, kSlotCreateEndPtsGenGeom}) {
    Services::UpdateCheckButton(_pChk[slot], _bFlag[slot]);
    // The drag button's sensitivity follows the drag flag right after that flag is shown.
    if (slot == kSlotAllowGeomManip) UpdateDragSensitivity();
  }
  Services::UpdateComboColor(_pCmbSmartPick, _uSmartPick[0], _uSmartPick[1], _uSmartPick[2]);
  Services::UpdateCheckButton(_pChk[kSlotCreateCst], _bFlag[kSlotCreateCst]);
  Services::UpdateCheckButton(_pChk[kSlotDisplayCst], _bFlag[kSlotDisplayCst]);
  // Runs after the display flag is shown, so that the spinner, colour combo and types button
  // follow it.
  UpdateCstVisuSensitivity();
  // The stored size is scaled by 0.001 for display, the inverse of the 1000.0 factor in Write; for
  // example, a stored 5000 shows as 5.
  Services::UpdateSpinner(_pSpnRefSizeCst, _dRefSizeCst * 0.001);
  for (int slot : {kSlotDittoWithFixSize, kSlotDittoPreventManip, kSlotDittoPreventScale})
    Services::UpdateCheckButton(_pChk[slot], _bFlag[slot]);
  Services::UpdateComboColor(_pCmbColorCst, _iColorCst[0], _iColorCst[1], _iColorCst[2]);
}

// The drag options need direct manipulation.
void ZEP2DBaseOptGeoFrm::UpdateDragSensitivity() {
  // The button stays greyed out while direct manipulation is off.
  if (_pPushDragOption) _pPushDragOption->SetSensitivity(Sensitivity(_bFlag[kSlotAllowGeomManip]));
}

// Reference size, colour and types of the constraints shown need their display.
void ZEP2DBaseOptGeoFrm::UpdateCstVisuSensitivity() {
  // The spinner, colour combo and constraint types button all take the same sensitivity from the
  // display flag.
  const unsigned long sensitivity = Sensitivity(_bFlag[kSlotDisplayCst]);
  if (_pSpnRefSizeCst) _pSpnRefSizeCst->SetSensitivity(sensitivity);
  if (_pCmbColorCst) _pCmbColorCst->SetSensitivity(sensitivity);
  if (_pPushCstTypes) _pPushCstTypes->SetSensitivity(sensitivity);
}

void ZEP2DBaseOptGeoFrm::Write(ZEPCommand* iSender, ZEPNotification*, void*) {
  // A dialog the host destroyed without telling leaves no pointer behind.
  _dlgAllowGeomManip.ForgetIfDestroyed();
  _dlgSmartPick.ForgetIfDestroyed();
  _dlgTypeCst.ForgetIfDestroyed();
  // Check buttons, the page's and the sub-dialogs' alike.
  for (int slot = 0; slot < kSlotCount; ++slot) {
    // Slots without a set hook are skipped, and so is any slot whose button did not send the
    // notification. The first match stores its flag, refreshes whatever that flag governs, and
    // returns, so a single notification changes at most one setting.
    if (!Hooks(slot).set ||
        Services::GetValueFromCheckButton(_pChk[slot], iSender, _bFlag[slot]) < 0)
      continue;
    (this->*Hooks(slot).set)(_bFlag[slot]);
    if (slot == kSlotAllowGeomManip) UpdateDragSensitivity();
    if (slot == kSlotDisplayCst) UpdateCstVisuSensitivity();
    return;
  }
  if (Services::GetValueFromSpinner(_pSpnRefSizeCst, iSender, 1000.0, _dRefSizeCst) >= 0) {
    SetSysRefSizeCst(_dRefSizeCst);
    return;
  }
  if (Services::GetValueFromComboColor(_pCmbColorCst, iSender, _iColorCst[0], _iColorCst[1],
                                       _iColorCst[2]) >= 0) {
    SetSysColorCst(_iColorCst[0], _iColorCst[1], _iColorCst[2]);
    return;
  }
  // The colour is read into temporary ints and then converted, because _uSmartPick holds unsigned
  // components.
  int rgb[3] = {0, 0, 0};
  if (Services::GetValueFromComboColor(_pCmbSmartPick, iSender, rgb[0], rgb[1], rgb[2]) >= 0) {
    for (int i = 0; i < 3; ++i)
      _uSmartPick[i] = static_cast<unsigned int>(rgb[i]);
    SetSysSmartPick(_uSmartPick[0], _uSmartPick[1], _uSmartPick[2]);
    return;
  }
  // The radio pointers are only set once the drag dialog has been built, so before that no radio
  // can match the sender.
  const bool radios = _pRadDragModeStd && _pRadDragModeMin && _pRadDragModeRel;
  if (radios &&
      (iSender == _pRadDragModeStd || iSender == _pRadDragModeMin || iSender == _pRadDragModeRel)) {
    // The mode follows the radios' states, whichever of them sent.
    int mode = 0;
    // Min gives mode 1 and Rel gives mode 2; any other state, including Std checked, gives mode 0.
    if (_pRadDragModeMin->GetState() == ZEPDlgChecked)
      mode = 1;
    else if (_pRadDragModeRel->GetState() == ZEPDlgChecked)
      mode = 2;
    // A notification that leaves the mode unchanged stores nothing.
    if (mode == _iDragSolveMode) return;
    _iDragSolveMode = mode;
    SetSysDragSolveMode(_iDragSolveMode);
  }
}

// ---- sub-dialogs --------------------------------------------------------------------------------
void ZEP2DBaseOptGeoFrm::NotifPush(ZEPCommand* iSender, ZEPNotification*, void*) {
  // A null sender is ignored so that it can never match a button whose pointer is null.
  if (!iSender) return;
  // Each helper receives the builder for its dialog and CloseDlg as the callback for closing it.
  if (iSender == _pPushDragOption)
    _dlgAllowGeomManip.Open(this, &ZEP2DBaseOptGeoFrm::BuildDlgAllowGeomManip,
                            &ZEP2DBaseOptGeoFrm::CloseDlg);
  else if (iSender == _pPushSmartPick)
    _dlgSmartPick.Open(this, &ZEP2DBaseOptGeoFrm::BuildDlgSmartPick, &ZEP2DBaseOptGeoFrm::CloseDlg);
  else if (iSender == _pPushCstTypes)
    _dlgTypeCst.Open(this, &ZEP2DBaseOptGeoFrm::BuildDlgTypeCst, &ZEP2DBaseOptGeoFrm::CloseDlg);
}

void ZEP2DBaseOptGeoFrm::CloseDlg(ZEPCommand* iSender, ZEPNotification*, void*) {
  // Each helper is asked in turn, and the search stops at the first one whose Close returns true.
  if (_dlgAllowGeomManip.Close(iSender) || _dlgSmartPick.Close(iSender)) return;
  _dlgTypeCst.Close(iSender);
}

void ZEP2DBaseOptGeoFrm::BuildDlgAllowGeomManip(ZEPDlgDialog* iDialog, ZEPSettingInfo& ioInfo) {
  // Without a section frame the dialog is left empty, and the radios and drag check are not
  // created.
  ZEPDlgFrame* frame = Section(iDialog, "frameButtonDragElts", "I_Solving", 0);
  if (!frame) return;
  GetSysDragSolveModeInfo(ioInfo);
  // The radio group sits inside a lock frame that carries the drag mode's lock information.
  auto* modes = new ZEPDrwLockFrame(frame, "frameDragMode", ioInfo, 1);
  modes->SetGridConstraints(0, 0, 1, 1, 0x1E);
  if (ZEPDialog* group = modes->GetDialog()) {
    // The radios are written through pointers to the members, so Write can compare the sender with
    // each of them.
    ZEPDlgRadioButton** radios[] = {&_pRadDragModeStd, &_pRadDragModeMin, &_pRadDragModeRel};
    const char* names[] = {"radioDragModeStd", "radioDragModeMin", "radioDragModeRel"};
    // The three radios take rows 0, 1 and 2 of the group.
    for (short i = 0; i < 3; ++i) {
      auto* radio = *radios[i] = new ZEPDlgRadioButton(group, names[i], 0);
      radio->SetGridConstraints(i, 0, 1, 1, 0x1E);
      AddAnalyseNotificationCB(radio, radio->GetRadBModifyNotification(),
                               &ZEP2DBaseOptGeoFrm::Write, nullptr);
    }
  }
  Check(frame, kSlotDragWithEndPts, "checkDragWithEndPts", 1, 0, 1, ioInfo);
  // The radios are only set when all three exist.
  if (_pRadDragModeStd && _pRadDragModeMin && _pRadDragModeRel) {
    // Mode 2 checks Rel and mode 1 checks Min; any other mode, for example 5, checks Std.
    ZEPDlgRadioButton* on = _iDragSolveMode == 2   ? _pRadDragModeRel
                            : _iDragSolveMode == 1 ? _pRadDragModeMin
                                                   : _pRadDragModeStd; // any other mode too
    on->SetState(ZEPDlgChecked, 0);
  }
  // The check was built just above, so it now shows its current flag.
  Services::UpdateCheckButton(_pChk[kSlotDragWithEndPts], _bFlag[kSlotDragWithEndPts]);
}

void ZEP2DBaseOptGeoFrm::BuildDlgSmartPick(ZEPDlgDialog* iDialog, ZEPSettingInfo& ioInfo) {
  // Each row gives a slot, a control name, a grid row and a grid column, all in a single column.
  static const DialogCheck checks[] = {
      {kSlotSmartPickCoincid, "checkSmartPickCoincid", 0, 0},
      {kSlotSmartPickAlign, "checkSmartPickAlign", 1, 0},
      {kSlotSmartPickParaPerpenTang, "checkSmartPickParaPerpenTang", 2, 0},
      {kSlotSmartPickHoriVerti, "checkSmartPickHoriVerti", 3, 0},
  };
  // BuildChecks returns at once when Section gives no frame.
  BuildChecks(Section(iDialog, "frameSmartPick", "I_ConstraintCopilot", 0), checks, ioInfo);
}

void ZEP2DBaseOptGeoFrm::BuildDlgTypeCst(ZEPDlgDialog* iDialog, ZEPSettingInfo& ioInfo) {
  // Eight constraint types laid out as four rows of two columns.
  static const DialogCheck checks[] = {
      {kSlotCstVisuHori, "checkCstVisuHori", 0, 0},     {kSlotCstVisuVerti, "checkCstVisuVerti", 0, 1},
      {kSlotCstVisuPara, "checkCstVisuPara", 1, 0},     {kSlotCstVisuPerpen, "checkCstVisuPerpen", 1, 1},
      {kSlotCstVisuConcen, "checkCstVisuConcen", 2, 0}, {kSlotCstVisuCoinci, "checkCstVisuCoinci", 2, 1},
      {kSlotCstVisuTangen, "checkCstVisuTangen", 3, 0}, {kSlotCstVisuSym, "checkCstVisuSym", 3, 1},
  };
  BuildChecks(Section(iDialog, "frameConstraintsTypes", "I_D3M_CstVisu", 0), checks, ioInfo);
}

// The check buttons of a dialog, each with its own info hook, then each showing its flag.
template <std::size_t N>
void ZEP2DBaseOptGeoFrm::BuildChecks(ZEPDialog* iFrame, const DialogCheck (&iChecks)[N], ZEPSettingInfo& ioInfo) {
  // A null frame leaves the dialog without checks, and their _pChk slots keep their previous
  // values.
  if (!iFrame) return;
  // Every check is created before any of them is updated, and each spans one column.
  for (const DialogCheck& c : iChecks) Check(iFrame, c.slot, c.name, c.row, c.column, 1, ioInfo);
  // Each new button then shows its stored flag, because UpdateWidgets does not cover sub-dialog
  // checks.
  for (const DialogCheck& c : iChecks) Services::UpdateCheckButton(_pChk[c.slot], _bFlag[c.slot]);
}
