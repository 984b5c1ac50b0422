/*
 * Runs the grid options section of a settings dialog: grid display and snap checks, plus, for each
 * scale range, a horizontal and a vertical spacing, a horizontal and a vertical graduation count
 * and a distortion flag. Build creates the controls and sends each of their change notifications
 * to Write. Initialize then loads every setting into the member arrays and fills the controls.
 * Write finds which control sent the notification, updates the slot that Index() picks and stores
 * the whole array back through its setting hook. The range combo only changes which slot is shown.
 * When distortion is off in a slot, the vertical controls are disabled and show the horizontal
 * values.
 */
#include "ZEP2DBaseOptGridFrm.h"

#include "ZEP2DBaseRangeCmb.h"
#include "ZEPDrwLockCheckButton.h"
#include "ZEPDrwLockLabel.h"
#include "ZEPDrwLockSpinner.h"
#include "ZEPDrwSettingsServices.h"

#include <climits>
#include <cmath>

#define ZEP_SETTING(Name, Kind) ZEP_DEFINE_SETTING_HOOKS(ZEP2DBaseOptGridFrm, Name, Kind)
#include "ZEP2DBaseOptGridFrm.def"
#undef ZEP_SETTING

namespace {
using Services = ZEPDrwSettingsServices;

// Spinner values are metres, the settings millimetres.
const double kToMetres = 0.001;
const double kToMillimetres = 1000.0;
// Horizontal spacing limit in millimetres; the vertical one is ten times smaller.
const double kMaxSpacingH = 100000.0;
const double kMaxSpacingV = 10000.0;
const double kSpacingStep = 5.0;

// A graduation count as typed: truncated toward zero, kept within the int range.
int Truncate(double iValue) {
  // NaN is the only value that is not equal to itself, so a NaN count becomes 0.
  if (!(iValue == iValue)) return 0;
  if (iValue >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (iValue <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(std::trunc(iValue));
}
} // namespace

ZEP2DBaseOptGridFrm::ZEP2DBaseOptGridFrm(ZEPDialog* iParent, const ZEPString& iName)
    : ZEPDlgFrame(iParent, iName, 0x80001) {
  // 100 mm at each range, scaled by the range's length factor.
  const double spacing[kRangeCount] = {100.0, 10000.0, 1000000.0, 1.0, 0.01};
  // Every range also starts with 10 graduations in each direction and with distortion off, until
  // Initialize reads the stored settings.
  for (int i = 0; i < kRangeCount; ++i) {
    _dPrimSpaceH[i] = _dPrimSpaceV[i] = spacing[i];
    _iGradH[i] = _iGradV[i] = 10;
    _bAllowDistortions[i] = 0;
  }
}

// Only clears the control pointers. It deletes none of the controls it created.
ZEP2DBaseOptGridFrm::~ZEP2DBaseOptGridFrm() {
  _pChkGrid = _pChkSnap = _pChkDistortions = nullptr;
  _pSpnSpacingH = _pSpnGraduationH = _pSpnSpacingV = _pSpnGraduationV = nullptr;
  _pRangeCmb = nullptr;
}

// Index 0 names this frame's own resource. Higher indices go to the base class shifted down by
// one, so a request for index 2 reads the base's index 1.
ZEPString ZEP2DBaseOptGridFrm::GetResourceFilename(int iIndex) const {
  if (iIndex >= 1) return ZEPDlgFrame::GetResourceFilename(iIndex - 1);
  return "ZEP2DBaseOptGridFrm";
}

void ZEP2DBaseOptGridFrm::Build() {
  ZEPSettingInfo info;
  auto* section = new ZEPDlgToolsOptionsFrame(this, "frameGrid", "I_DisplayGrid", 4);
  section->SetGridConstraints(0, 0, 1, 1, 0x1E);
  ZEPDlgFrame* frame = section->GetOptionsFrame();
  if (!frame) return; // a section the host does not show has no controls

  // Without a snap setting the grid check takes the snap check's row.
  const bool withSnap = GetSysSnapToPointInfo(info) == 0;
  // The one info object is refilled before each control is created from it, so every control must
  // come right after the info call for its own setting.
  GetSysDisplayGridInfo(info);
  _pChkGrid = new ZEPDrwLockCheckButton(frame, "checkGrid", info, 0);
  _pChkGrid->SetGridConstraints(withSnap ? 0 : 1, 0, 1, 1, 0x1E);
  AddAnalyseNotificationCB(_pChkGrid->GetDialog(), _pChkGrid->GetChkBModifyNotification(),
                           &ZEP2DBaseOptGridFrm::Write, nullptr);
  if (withSnap) {
    GetSysSnapToPointInfo(info);
    _pChkSnap = new ZEPDrwLockCheckButton(frame, "checkSnap", info, 0);
    _pChkSnap->SetGridConstraints(1, 0, 1, 1, 0x1E);
    AddAnalyseNotificationCB(_pChkSnap->GetDialog(), _pChkSnap->GetChkBModifyNotification(),
                             &ZEP2DBaseOptGridFrm::Write, nullptr);
  }

  // The two column headers sit on row 0 over columns 2 and 3. The H and V row labels sit in column
  // 1.
  auto* lblSpacing = new ZEPDrwLockLabel(frame, "labelGridSpacing", 1);
  lblSpacing->SetGridConstraints(0, 2, 1, 1, 0x1E);
  auto* lblGraduation = new ZEPDrwLockLabel(frame, "labelGridGraduation", 1);
  lblGraduation->SetGridConstraints(0, 3, 1, 1, 0x1E);
  (new ZEPDrwLockLabel(frame, "labelH", 1))->SetGridConstraints(1, 1, 1, 1, 0x1E);
  (new ZEPDrwLockLabel(frame, "labelV", 1))->SetGridConstraints(2, 1, 1, 1, 0x1E);

  // One spacing and one graduation spinner per direction, on rows 1 and 2.
  auto makeSpacing = [&](const char* iName, short iRow) {
    // The lambdas capture info by reference and read it when they are called, so each call below
    // must follow the info call for its setting.
    auto* spinner = new ZEPDrwLockSpinner(frame, iName, info, 0x60000);
    spinner->SetGridConstraints(iRow, 2, 1, 1, 0x1E);
    spinner->SetVisibleTextWidth(5);
    // The spinner takes its long help from its column header.
    spinner->SetLongHelp(lblSpacing->GetLongHelp());
    AddAnalyseNotificationCB(spinner->GetDialog(), spinner->GetSpinnerModifyNotification(),
                             &ZEP2DBaseOptGridFrm::Write, nullptr);
    return spinner;
  };
  auto makeGraduation = [&](const char* iName, short iRow) {
    auto* spinner = new ZEPDrwLockSpinner(frame, iName, info, 0x40000);
    spinner->SetGridConstraints(iRow, 3, 1, 1, 0x1E);
    spinner->SetVisibleTextWidth(5);
    // With %g a whole-number count shows without decimals, for example 10 rather than 10.000000.
    spinner->SetFormat("%g");
    spinner->SetRange(1.0f, 100000.0f, 99999);
    spinner->SetLongHelp(lblGraduation->GetLongHelp());
    AddAnalyseNotificationCB(spinner->GetDialog(), spinner->GetSpinnerModifyNotification(),
                             &ZEP2DBaseOptGridFrm::Write, nullptr);
    return spinner;
  };

  // Horizontal controls go on row 1 and vertical ones on row 2. The distortion check lies between
  // the two, in column 0 of row 2.
  GetSysPrimSpaceHInfo(info);
  _pSpnSpacingH = makeSpacing("editorGridSpacing", 1);
  GetSysGradHInfo(info);
  _pSpnGraduationH = makeGraduation("editorGridGraduation", 1);

  GetSysAllowDistortionsInfo(info);
  _pChkDistortions = new ZEPDrwLockCheckButton(frame, "checkAllowDistortions", info, 0);
  _pChkDistortions->SetGridConstraints(2, 0, 1, 1, 0x1E);
  AddAnalyseNotificationCB(_pChkDistortions->GetDialog(), _pChkDistortions->GetChkBModifyNotification(),
                           &ZEP2DBaseOptGridFrm::Write, nullptr);

  GetSysPrimSpaceVInfo(info);
  _pSpnSpacingV = makeSpacing("editorGridSpacingV", 2);
  GetSysGradVInfo(info);
  _pSpnGraduationV = makeGraduation("editorGridGraduationV", 2);

  // The range combo spans both rows and carries no padlock.
  _pRangeCmb = new ZEP2DBaseRangeCmb(frame, "cmbGridRange");
  _pRangeCmb->SetGridConstraints(1, 4, 1, 2, 0x7E);
  // The combo itself, not a dialog it wraps, is registered as the sender, so Write compares
  // iSender with _pRangeCmb directly.
  AddAnalyseNotificationCB(_pRangeCmb, _pRangeCmb->GetComboSelectNotification(), &ZEP2DBaseOptGridFrm::Write,
                           nullptr);
}

// Build must have run first, because the range is read from the combo it creates.
void ZEP2DBaseOptGridFrm::Initialize() {
  GetSysDisplayGrid(_bDisplayGrid);
  GetSysSnapToPoint(_bSnapToPoint);
  GetSysAllowDistortions(_bAllowDistortions, kRangeCount);
  GetSysPrimSpaceH(_dPrimSpaceH, kRangeCount);
  GetSysPrimSpaceV(_dPrimSpaceV, kRangeCount);
  GetSysGradH(_iGradH, kRangeCount);
  GetSysGradV(_iGradV, kRangeCount);
  // Without a scales service the combo answers -1: the page keeps the range it shows.
  if (_pRangeCmb) {
    int range = _pRangeCmb->GetSelect();
    // Only selections from 1 to kRangeCount are taken, so _currentRange always stays a valid range
    // number.
    if (range >= 1 && range <= kRangeCount) _currentRange = range;
  }
  UpdateWidgets();
}

void ZEP2DBaseOptGridFrm::UpdateWidgets() {
  Services::UpdateCheckButton(_pChkGrid, _bDisplayGrid);
  Services::UpdateCheckButton(_pChkSnap, _bSnapToPoint);
  UpdateGridValues();
}

void ZEP2DBaseOptGridFrm::UpdateGridValues() {
  // The slot is read once here and used for every control below.
  const int i = Index();
  const ZEPCkeScale scale = ZEP2DBaseRangeCmb::GetMatchingRange(_currentRange);
  const bool distorted = _bAllowDistortions[i] != 0;

  Services::UpdateCheckButton(_pChkDistortions, _bAllowDistortions[i]);
  // The vertical controls can be edited only while distortion is allowed in the range shown.
  if (_pSpnSpacingV) _pSpnSpacingV->SetSensitivity(distorted ? ZEPDlgEnable : ZEPDlgDisable);
  if (_pSpnGraduationV) _pSpnGraduationV->SetSensitivity(distorted ? ZEPDlgEnable : ZEPDlgDisable);

  // Units and limits follow the range shown.
  auto showSpacing = [scale](ZEPDrwLockSpinner* iSpinner, double iMax, double iValue) {
    if (!iSpinner) return;
    ZEPDlgSpinner* inner = iSpinner->GetSpinner();
    Services::SetLengthUnitToDlgControl(inner, scale, 0, 3, 0);
    Services::SetLengthMinMaxStep(inner, scale, 0, 0.0, iMax, kSpacingStep);
    // A stored 100 mm spacing is shown as 0.1 m, in the unit and limits of the selected scale.
    Services::UpdateSpinner(iSpinner, iValue * kToMetres);
  };
  showSpacing(_pSpnSpacingH, kMaxSpacingH, _dPrimSpaceH[i]);
  // With distortion off, the vertical spinner shows the horizontal spacing. The stored vertical
  // value stays unchanged in _dPrimSpaceV.
  showSpacing(_pSpnSpacingV, kMaxSpacingV, distorted ? _dPrimSpaceV[i] : _dPrimSpaceH[i]);
  if (_pSpnGraduationH) _pSpnGraduationH->SetCurrentValue(static_cast<float>(_iGradH[i]), 0);
  if (_pSpnGraduationV)
    _pSpnGraduationV->SetCurrentValue(static_cast<float>(distorted ? _iGradV[i] : _iGradH[i]), 0);
}

// Each test matches only the control that sent the notification and returns, so one event writes
// at most one setting. The whole per-range array is stored even though only slot i changed.
void ZEP2DBaseOptGridFrm::Write(ZEPCommand* iSender, ZEPNotification*, void*) {
  const int i = Index();

  if (Services::GetValueFromCheckButton(_pChkGrid, iSender, _bDisplayGrid) == S_OK) {
    SetSysDisplayGrid(_bDisplayGrid);
    return;
  }
  if (Services::GetValueFromCheckButton(_pChkSnap, iSender, _bSnapToPoint) == S_OK) {
    SetSysSnapToPoint(_bSnapToPoint);
    return;
  }
  // The spinner gives metres, and the factor turns 0.25 m into a stored 250 mm.
  if (Services::GetValueFromSpinner(_pSpnSpacingH, iSender, kToMillimetres, _dPrimSpaceH[i]) == S_OK) {
    SetSysPrimSpaceH(_dPrimSpaceH, kRangeCount);
    // Without distortion the vertical spinner mirrors the horizontal one, unwritten: shown
    // without notification, or a toolkit that honours the flag would have it written.
    if (!_bAllowDistortions[i] && _pSpnSpacingV) _pSpnSpacingV->SetValue(_dPrimSpaceH[i] * kToMetres, 0);
    return;
  }
  // Graduations are read by hand so the value can be truncated. A typed 12.7 is stored as 12, and
  // the spinner is set back to 12.
  if (_pSpnGraduationH && iSender && iSender == _pSpnGraduationH->GetDialog()) {
    const int n = Truncate(_pSpnGraduationH->GetCurrentValue());
    // The setting is written only when the truncated count differs from the one stored.
    if (n != _iGradH[i]) {
      _iGradH[i] = n;
      _pSpnGraduationH->SetCurrentValue(static_cast<float>(n), 0);
      SetSysGradH(_iGradH, kRangeCount);
    }
    // The vertical spinner is reset only when its shown count differs, which avoids a needless
    // update.
    if (!_bAllowDistortions[i] && _pSpnGraduationV && Truncate(_pSpnGraduationV->GetCurrentValue()) != _iGradH[i])
      _pSpnGraduationV->SetCurrentValue(static_cast<float>(_iGradH[i]), 0);
    return;
  }
  // Toggling distortion changes only the flag of the range shown. The other ranges keep their own
  // flags.
  if (Services::GetValueFromCheckButton(_pChkDistortions, iSender, _bAllowDistortions[i]) == S_OK) {
    SetSysAllowDistortions(_bAllowDistortions, kRangeCount);
    const bool distorted = _bAllowDistortions[i] != 0;
    if (_pSpnSpacingV) _pSpnSpacingV->SetSensitivity(distorted ? ZEPDlgEnable : ZEPDlgDisable);
    if (_pSpnGraduationV) _pSpnGraduationV->SetSensitivity(distorted ? ZEPDlgEnable : ZEPDlgDisable);
    // Turned off: the vertical controls show the horizontal values again.
    if (!distorted) {
      if (_pSpnSpacingV) _pSpnSpacingV->SetValue(_dPrimSpaceH[i] * kToMetres, 0);
      if (_pSpnGraduationV) _pSpnGraduationV->SetCurrentValue(static_cast<float>(_iGradH[i]), 0);
    }
    return;
  }
  // Only reachable while distortion is on, because the vertical spinner is disabled otherwise.
  if (Services::GetValueFromSpinner(_pSpnSpacingV, iSender, kToMillimetres, _dPrimSpaceV[i]) == S_OK) {
    SetSysPrimSpaceV(_dPrimSpaceV, kRangeCount);
    return;
  }
  if (_pSpnGraduationV && iSender && iSender == _pSpnGraduationV->GetDialog()) {
    const int n = Truncate(_pSpnGraduationV->GetCurrentValue());
    // An unchanged count writes nothing and leaves the spinner as it is.
    if (n == _iGradV[i]) return;
    _iGradV[i] = n;
    _pSpnGraduationV->SetCurrentValue(static_cast<float>(n), 0);
    SetSysGradV(_iGradV, kRangeCount);
    return;
  }
  // A selection outside 1 to kRangeCount keeps the current range, but the controls are refreshed
  // either way.
  if (_pRangeCmb && iSender == _pRangeCmb) {
    const int range = _pRangeCmb->GetSelect();
    if (range >= 1 && range <= kRangeCount) _currentRange = range;
    UpdateGridValues();
  }
}
