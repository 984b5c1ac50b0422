/*
 * Builds and runs an administrator options page for drafting settings. Build lays out lockable
 * checks, an editor, radio groups and a push button in sections. Initialize reads every stored
 * value into the page's own fields and hands them to UpdateWidgets, and Write turns each widget
 * notification back into one stored setting. Per-setting hooks come from the .def list and are
 * reached by slot through Hooks. The property-toolbar behaviour values go through the Behavior
 * table instead and appear as combos in a separate dialog opened from the push button. Fields such
 * as _bFlag, _iBehavior and the scope integers are the shared state: values reach only controls
 * Build has already created, and every change re-derives which dependent controls are sensitive.
 */
#include "ZEP2DBaseOptAdminFrm.h"

#include "ZEPDrwLockCheckButton.h"
#include "ZEPDrwLockCombo.h"
#include "ZEPDrwLockEditor.h"
#include "ZEPDrwLockFrame.h"
#include "ZEPDrwLockLabel.h"
#include "ZEPDrwSettingsServices.h"

#include <algorithm>
#include <initializer_list>

// Expands each setting of the .def list into hook members of this page; Hooks includes the same
// list again, so its table rows follow the list order and the kSlot constants used to index it
// must follow that order too.
#define ZEP_SETTING(Name, Kind) ZEP_DEFINE_SETTING_HOOKS(ZEP2DBaseOptAdminFrm, Name, Kind)
#include "ZEP2DBaseOptAdminFrm.def"
#undef ZEP_SETTING

namespace {
using Services = ZEPDrwSettingsServices;
using Page = ZEP2DBaseOptAdminFrm;

// Serves both as this page's first resource file and as the catalog for the restart message and
// the behaviour combo texts.
const char* const kCatalog = "ZEP2DBaseOptAdminFrm";

// How a behaviour row maps its stored value to its combo line.
enum Conversion {
  kSame,            // lines 0 1 2 3: line = value
  kShift,           // lines 1 2 3: line = value - 1
  kShiftWithoutGVS, // lines 0 1 2 3 with generative view styles, else 0 2 3
  kShiftAboveZero,  // lines 0 2 3
};

// The values a row offers, in line order.
const char* Lines(Conversion iConversion, bool iWithGVS) {
  // Each character is a digit that indexes kBehaviorKeys, so "023" offers the fix, style and
  // nooverload lines; IndexOfBehavior and BehaviorOfIndex must agree with the string picked here.
  switch (iConversion) {
  case kShift:
    return "123";
  case kShiftWithoutGVS:
    return iWithGVS ? "0123" : "023";
  case kShiftAboveZero:
    return "023";
  default:
    return "0123";
  }
}

// The catalog keys of the behaviour values' lines.
const char* const kBehaviorKeys[] = {"fix", "elemtype", "style", "nooverload"};

// Every enable or disable in this page goes through this mapping.
unsigned long Sensitivity(bool iEnabled) { return iEnabled ? ZEPDlgEnable : ZEPDlgDisable; }

// Places the section at row ioRow and advances ioRow, so consecutive sections stack; a null
// options frame is returned as is and callers then build nothing in it.
ZEPDlgFrame* Section(ZEPDialog* iPage, const char* iName, const ZEPString& iIcon,
                     unsigned long iStyle, short& ioRow) {
  auto* section = new ZEPDlgToolsOptionsFrame(iPage, iName, iIcon, iStyle);
  section->SetGridConstraints(ioRow++, 0, 1, 1, 0x1E);
  return section->GetOptionsFrame();
}

// Returns the label so callers can reuse its long help on the controls it introduces.
ZEPDrwLockLabel* Label(ZEPDialog* iFrame, const char* iName, int iWithText, short iRow,
                       short iColumn, short iWidth = 1) {
  auto* label = new ZEPDrwLockLabel(iFrame, iName, iWithText);
  label->SetGridConstraints(iRow, iColumn, iWidth, 1, 0x1E);
  return label;
}
} // namespace

// One row of the behaviour dialog: the property name its hooks and widgets are named after.
struct ZEP2DBaseOptAdminFrm::BehaviorRow {
  // The row's label and combo are named "lbl" and "cmb" followed by this text, e.g. lblDrwTbColor
  // and cmbDrwTbColor, so it must match the resource names.
  const char* name;
  Conversion conversion;
  // Returns the lock status; the dialog shows the row only when this answers exactly 0.
  long (Page::*info)(ZEPSettingInfo&);
  long (Page::*set)(const int&);
  long (Page::*get)(int&);
};

// iRow is not range-checked, so callers keep it within 0 to kBehaviorCount - 1; each entry binds
// the GetSys<Name>Info, SetSys<Name> and GetSys<Name> members for its name.
const ZEP2DBaseOptAdminFrm::BehaviorRow& ZEP2DBaseOptAdminFrm::Behavior(int iRow) {
#define ZEP_ROW(Name, Conversion)                                                                  \
  {#Name, Conversion, &Page::GetSys##Name##Info, &Page::SetSys##Name, &Page::GetSys##Name}
  static const BehaviorRow rows[] = {
      ZEP_ROW(DrwTbFontName, kSame),          ZEP_ROW(DrwTbFontSize, kSame),
      ZEP_ROW(DrwTbBold, kSame),              ZEP_ROW(DrwTbItalic, kSame),
      ZEP_ROW(DrwTbUnderOverLine, kSame),     ZEP_ROW(DrwTbStrikeThrough, kSame),
      ZEP_ROW(DrwTbJustification, kSame),     ZEP_ROW(DrwTbAnchorPoint, kSame),
      ZEP_ROW(DrwTbFrame, kShift),            ZEP_ROW(DrwTbSymbol, kShift),
      ZEP_ROW(DrwTbDimensionLine, kShift),    ZEP_ROW(DrwTbTolerances, kSame),
      ZEP_ROW(DrwTbNumDispDesc, kShift),      ZEP_ROW(DrwTbPrecision, kSame),
      ZEP_ROW(DrwTbColor, kShiftWithoutGVS),  ZEP_ROW(DrwTbThickness, kShiftWithoutGVS),
      ZEP_ROW(DrwTbLineType, kShiftWithoutGVS), ZEP_ROW(DrwTbPointType, kShiftWithoutGVS),
      ZEP_ROW(DrwTbPattern, kShiftAboveZero),
  };
#undef ZEP_ROW
  // Only the count is checked: adding a row without raising kBehaviorCount, or the reverse, fails
  // to compile, while the row order is not checked.
  static_assert(sizeof rows / sizeof rows[0] == kBehaviorCount, "one row per behaviour hook");
  return rows[iRow];
}

// Like Behavior, this does no range check on iSlot.
const ZEPSettingSlotHooks<ZEP2DBaseOptAdminFrm>& ZEP2DBaseOptAdminFrm::Hooks(int iSlot) {
  static const ZEPSettingSlotHooks<ZEP2DBaseOptAdminFrm> hooks[] = {
#define ZEP_SETTING(Name, Kind) ZEP_SETTING_SLOT_HOOKS(ZEP2DBaseOptAdminFrm, Name, Kind)
#include "ZEP2DBaseOptAdminFrm.def"
#undef ZEP_SETTING
  };
  static_assert(sizeof hooks / sizeof hooks[0] == kSlotCount, "one row of hooks per attribute");
  return hooks[iSlot];
}

ZEP2DBaseOptAdminFrm::ZEP2DBaseOptAdminFrm(ZEPDialog* iParent, const ZEPString& iName)
    : ZEPDlgFrame(iParent, iName, 0x80001) {
  // Registers each combo slot with the behaviour dialog helper; the combos themselves are created
  // only later, in BuildDlgPropTbBehavior.
  for (ZEPDrwLockCombo*& combo : _pCmbBehavior)
    _dlgPropTbBehavior.Track(combo);
}

// Only clears the widget pointers; nothing is deleted here.
ZEP2DBaseOptAdminFrm::~ZEP2DBaseOptAdminFrm() {
  for (ZEPDrwLockCheckButton*& check : _pChk)
    check = nullptr;
  for (ZEPDrwLockCombo*& combo : _pCmbBehavior)
    combo = nullptr;
  _pPushPropTbBehavior = nullptr;
  _pEdtFolderTitleBlock = nullptr;
  _pRadElemUnderCurAssemblyRoot = _pRadElemUnderCurFavContextRoot = _pRadAnyRelevantElement =
      nullptr;
  _pRadSelectedAssGeom = _pRadSelectedAssGeomWithAnnotation = nullptr;
  _pRadViewNameUnicityInSheet = _pRadViewNameUnicityInLayout = nullptr;
}

// Index 0 is this page's catalog and each higher index shifts down into the base chain, so index 1
// asks the base class for its index 0.
ZEPString ZEP2DBaseOptAdminFrm::GetResourceFilename(int iIndex) const {
  if (iIndex >= 1) return ZEPDlgFrame::GetResourceFilename(iIndex - 1);
  return kCatalog;
}

// ---- widget tree ------------------------------------------------------------------------------
// The caller has filled ioInfo through the attribute's info hook.
ZEPDrwLockCheckButton* ZEP2DBaseOptAdminFrm::Check(ZEPDialog* iFrame, int iSlot, const char* iName,
                                                   short iRow, short iColumn, short iWidth,
                                                   ZEPSettingInfo& ioInfo) {
  // The control lands in _pChk[iSlot], where UpdateWidgets, Write and the sensitivity helpers find
  // it; a slot never passed here keeps a null pointer, which SetEnabled and UpdateDistinguish
  // skip.
  auto* check = new ZEPDrwLockCheckButton(iFrame, iName, ioInfo, 0);
  check->SetGridConstraints(iRow, iColumn, iWidth, 1, 0x1E);
  AddAnalyseNotificationCB(check->GetDialog(), check->GetChkBModifyNotification(),
                           &ZEP2DBaseOptAdminFrm::Write, nullptr);
  return _pChk[iSlot] = check;
}

void ZEP2DBaseOptAdminFrm::CheckIf(ZEPDialog* iFrame, int iSlot, const char* iName, short& ioRow,
                                   short iWidth, bool iExactlyZero, ZEPSettingInfo& ioInfo) {
  // With iExactlyZero only status 0 builds the check, otherwise any status of 0 or more does; e.g.
  // status 1 builds under the management rule but not under the naming rule. ioRow advances only
  // when a check is built, so skipped settings leave no gap.
  const long status = Info(iSlot, ioInfo);
  if (iExactlyZero ? status != 0 : status < 0) return;
  Check(iFrame, iSlot, iName, ioRow++, 0, iWidth, ioInfo);
}

ZEPDlgRadioButton* ZEP2DBaseOptAdminFrm::Radio(ZEPDialog* iGroup, const char* iName, short iRow,
                                               short iColumn, const ZEPUnicodeString* iLongHelp) {
  // iLongHelp may be null; every radio notifies Write, which hands radios on to WriteRadios.
  auto* radio = new ZEPDlgRadioButton(iGroup, iName, 0);
  radio->SetGridConstraints(iRow, iColumn, 1, 1, 0x1E);
  if (iLongHelp) radio->SetLongHelp(*iLongHelp);
  AddAnalyseNotificationCB(radio, radio->GetRadBModifyNotification(), &ZEP2DBaseOptAdminFrm::Write,
                           nullptr);
  return radio;
}

void ZEP2DBaseOptAdminFrm::Build(unsigned char iNoStyles) {
  // One info record is reused for every control, so each control must be preceded by the Info call
  // for its own slot. frameRow counts sections, and a section whose condition is false takes no
  // row.
  ZEPSettingInfo info;
  short frameRow = 0;

  // A section the host does not show (no options frame) has no controls.
  // Drawing management: only the checks whose settings the host knows (status not negative).
  if (ZEPDlgFrame* management = Section(this, "toolDrwMng", GetFrameIconName(), 4, frameRow)) {
    short row = 0;
    CheckIf(management, kSlotPrevSwitchStd, "checkSwitchStandard", row, 2, false, info);
    CheckIf(management, kSlotPrevUpdateStd, "checkUpdateStandard", row, 2, false, info);
    CheckIf(management, kSlotPrevBackgroundAccess, "checkBackgroundView", row, 2, false, info);
    CheckIf(management, kSlotPreventRootUpgrade, "chkPreventRootUpgrade", row, 2, false, info);
    // The view upgrade pair is built as a unit: the geometry sub-check is built whenever its
    // parent is, and its own info status is not tested.
    if (Info(kSlotPreventViewUpgrade, info) >= 0) {
      Check(management, kSlotPreventViewUpgrade, "chkPreventViewUpgrade", row++, 0, 2, info);
      // Indented under the view upgrade check, on a row of its own.
      Label(management, "lblInv", 0, row, 0);
      Info(kSlotPrevViewGeomUpgrade, info);
      Check(management, kSlotPrevViewGeomUpgrade, "chkPrevViewGeomUpgrade", row++, 1, 1, info);
    }
    // A nonzero iNoStyles also drops the styles section below.
    if (!iNoStyles) {
      CheckIf(management, kSlotDisableTemplateCreation, "chkDisableTemplateCreation", row, 2, false,
              info);
      CheckIf(management, kSlotDisableGenMfgRequirements, "chkDisableGenMfgRequirements", row, 2,
              false, info);
    }
  }

  // Shown only when WithFrmTitleBlock answers true; the editor sits alone at row 0 and notifies
  // Write on every edit.
  if (ZEPDlgFrame* titleBlock =
          WithFrmTitleBlock() ? Section(this, "frameTitleBlock", "I_D3M_FrameTitleBlock", 4, frameRow) : nullptr) {
    Info(kSlotFolderTitleBlock, info);
    _pEdtFolderTitleBlock = new ZEPDrwLockEditor(titleBlock, "FrameAndTitleBlockPath", info, 0);
    _pEdtFolderTitleBlock->SetGridConstraints(0, 0, 1, 1, 0x1E);
    if (ZEPDlgEditor* editor = _pEdtFolderTitleBlock->GetEditor()) {
      editor->SetVisibleTextWidth(25);
      AddAnalyseNotificationCB(editor, editor->GetEditModifyNotification(),
                               &ZEP2DBaseOptAdminFrm::Write, nullptr);
    }
  }

  // The push button opens the behaviour dialog through NotifPush; the two checks take rows 1 and 2
  // under it, each spanning the three columns of the button frame.
  if (ZEPDlgFrame* styles = !iNoStyles ? Section(this, "toolDrwStyle", "", 6, frameRow) : nullptr) {
    auto* behavior = new ZEPDlgFrame(styles, "frmPropTbBehavior", 0x80001);
    behavior->SetGridConstraints(0, 0, 3, 1, 0x1E);
    Label(behavior, "lblPropTbBehaviorBtn", 1, 0, 0);
    _pPushPropTbBehavior = new ZEPDlgPushButton(behavior, "pushPropTbBehavior", 0);
    _pPushPropTbBehavior->SetGridConstraints(0, 1, 1, 1, 0x1E);
    AddAnalyseNotificationCB(_pPushPropTbBehavior,
                             _pPushPropTbBehavior->GetPushBActivateNotification(),
                             &ZEP2DBaseOptAdminFrm::NotifPush, nullptr);
    Info(kSlotUseStyleCreateObjects, info);
    Check(styles, kSlotUseStyleCreateObjects, "chkStyleCreation", 1, 0, 3, info);
    Info(kSlotDisplayResetButton, info);
    Check(styles, kSlotDisplayResetButton, "chkReset", 2, 0, 3, info);
  }

  // Same indent scheme as the view upgrade pair: the lblInv label in column 0 pushes the override
  // check into column 1.
  if (ZEPDlgFrame* gvs = WithFrmGVS() ? Section(this, "toolGVS", "", 6, frameRow) : nullptr) {
    Info(kSlotPrevGenViewStyle, info);
    Check(gvs, kSlotPrevGenViewStyle, "chkPreventGVS", 0, 0, 3, info);
    Label(gvs, "lblInv", 0, 1, 0);
    Info(kSlotGVSParamOverride, info);
    Check(gvs, kSlotGVSParamOverride, "chkGVSParamOverride", 1, 1, 1, info);
  }

  // Always attempted; only the host's options frame decides whether it appears.
  if (ZEPDlgFrame* annotation = Section(this, "toolAnnotation", "I_D3M_Lock", 4, frameRow)) {
    Info(kSlotDisableAnnotLockEditionPropAccess, info);
    Check(annotation, kSlotDisableAnnotLockEditionPropAccess, "chkDisableAnnotLockEditionPropAccess",
          0, 0, 1, info);
  }

  // Name unicity: only the settings whose info hook answers exactly 0.
  if (ZEPDlgFrame* naming = Section(this, "toolsNamingUnicity", "", 6, frameRow)) {
    short row = 0;
    CheckIf(naming, kSlotSheetNamesUnicity, "checkSheetNamesUnicity", row, 1, true, info);
    CheckIf(naming, kSlotViewNamesUnicity, "checkViewNamesUnicity", row, 1, true, info);
    // The scope radios exist only when this status is exactly 0; otherwise both pointers stay
    // null, and UpdateWidgets and WriteRadios skip the group.
    if (Info(kSlotViewNameUnicityScope, info) == 0) {
      auto* scope = new ZEPDrwLockFrame(naming, "frmViewNameUnicityScope", info, 0x80001);
      scope->SetGridConstraints(row++, 0, 1, 1, 0x1E);
      if (ZEPDialog* group = scope->GetDialog()) {
        Label(group, "invLock2", 0, 0, 0);
        _pRadViewNameUnicityInSheet = Radio(group, "radViewNameUnicityInSheet", 0, 1, nullptr);
        _pRadViewNameUnicityInLayout = Radio(group, "radViewNameUnicityInLayout", 1, 1, nullptr);
      }
    }
    CheckIf(naming, kSlotFilterNamesUnicity, "checkFilterNamesUnicity", row, 1, true, info);
    CheckIf(naming, kSlotCaptureNamesUnicity, "chkCaptureNamesUnicity", row, 1, true, info);
    CheckIf(naming, kSlotDistinguishCodeInUnicity, "chkDistinguishCodeInUnicity", row, 1, true, info);
    CheckIf(naming, kSlotDistinguishCaseInUnicity, "chkDistinguishCaseInUnicity", row, 1, true, info);
  }

  // Uses fixed grid rows 0 to 6 instead of a counter; each label's long help is copied onto the
  // radios or checks it introduces.
  if (ZEPDlgFrame* assembly =
          WithFrmAssemblyMgmt() ? Section(this, "toolAssemblyMgmt", "", 6, frameRow) : nullptr) {
    const ZEPUnicodeString allowHelp =
        Label(assembly, "LblAllowSelectionOf", 1, 0, 0, 3)->GetLongHelp();
    Label(assembly, "LblInv", 0, 1, 1);
    Info(kSlotSelectionOnCurrentAssembly, info);
    auto* scope = new ZEPDrwLockFrame(assembly, "frmSelectionOnCurrentAssembly", info, 0x80001);
    scope->SetGridConstraints(1, 2, 1, 1, 0x1E);
    if (ZEPDialog* group = scope->GetDialog()) {
      _pRadElemUnderCurAssemblyRoot = Radio(group, "radElemUnderCurAssemblyRoot", 0, 0, &allowHelp);
      _pRadElemUnderCurFavContextRoot =
          Radio(group, "radElemUnderCurFavContextRoot", 1, 0, &allowHelp);
      _pRadAnyRelevantElement = Radio(group, "radAnyRelevantElement", 2, 0, &allowHelp);
    }
    const ZEPUnicodeString warningHelp =
        Label(assembly, "lblShowWarning", 1, 2, 0, 3)->GetLongHelp();
    Info(kSlotShowWarningSelectionOutAssembly, info);
    Check(assembly, kSlotShowWarningSelectionOutAssembly, "chkShowWarningSelectionOutAssembly", 3,
          2, 1, info)
        ->SetLongHelp(warningHelp);
    Info(kSlotShowWarningSelectionOutFavoriteContext, info);
    Check(assembly, kSlotShowWarningSelectionOutFavoriteContext,
          "chkShowWarningSelectionOutFavoriteContext", 4, 2, 1, info)
        ->SetLongHelp(warningHelp);
    // Rows 5 and 6 are filled only on status exactly 0 and stay empty otherwise.
    if (Info(kSlotEnggConLocation, info) == 0) {
      const ZEPUnicodeString locationHelp =
          Label(assembly, "LblEngineeringConnectionLocation", 1, 5, 0, 3)->GetLongHelp();
      auto* location =
          new ZEPDrwLockFrame(assembly, "frmEngineeringConnectionLocation", info, 0x80001);
      location->SetGridConstraints(6, 2, 1, 1, 0x1E);
      if (ZEPDialog* group = location->GetDialog()) {
        _pRadSelectedAssGeom = Radio(group, "radSelectedAssGeom", 0, 0, &locationHelp);
        _pRadSelectedAssGeomWithAnnotation =
            Radio(group, "radSelectedAssGeomWithAnnotation", 1, 0, &locationHelp);
      }
    }
  }

  // Shown only when the ZEP_TDE_LA environment variable is set; the flag is read here, at build
  // time, before the check shows it.
  if (ZEPDlgFrame* dress =
          ZEPGetEnv("ZEP_TDE_LA") ? Section(this, "toolDress", "", 6, frameRow) : nullptr) {
    GetSysPrevTrueDim(_bFlag[kSlotPrevTrueDim]);
    // Its own lock state, not the record of the control built before it.
    Info(kSlotPrevTrueDim, info);
    Check(dress, kSlotPrevTrueDim, "chkPrevTrueDim", 0, 0, 1, info);
  }
}

// ---- values -------------------------------------------------------------------------------------
int ZEP2DBaseOptAdminFrm::IndexOfBehavior(int iRow, int iValue) {
  switch (Behavior(iRow).conversion) {
  case kShift:
    return iValue - 1;
  case kShiftWithoutGVS:
    return !WithFrmGVS() && iValue > 0 ? iValue - 1 : iValue;
  case kShiftAboveZero:
    return iValue > 0 ? iValue - 1 : iValue;
  default:
    return iValue;
  }
}

int ZEP2DBaseOptAdminFrm::BehaviorOfIndex(int iRow, int iIndex) {
  switch (Behavior(iRow).conversion) {
  case kShift:
    return iIndex + 1;
  case kShiftWithoutGVS:
    return !WithFrmGVS() && iIndex > 0 ? iIndex + 1 : iIndex;
  case kShiftAboveZero:
    return iIndex > 0 ? iIndex + 1 : iIndex;
  default:
    return iIndex;
  }
}

void ZEP2DBaseOptAdminFrm::Initialize() {
  // Reads every slot from iFirst to iLast inclusive, so each range must be contiguous in the kSlot
  // constants and every slot in it must have a get hook.
  auto readFlags = [this](int iFirst, int iLast) {
    for (int slot = iFirst; slot <= iLast; ++slot)
      (this->*Hooks(slot).get)(_bFlag[slot]);
  };
  readFlags(kSlotPrevSwitchStd, kSlotGVSParamOverride);
  readFlags(kSlotShowWarningSelectionOutAssembly, kSlotDisableGenMfgRequirements);
  // Behaviour values are kept as combo lines rather than stored values, so the dialog can select
  // them directly; Write converts them back.
  for (int i = 0; i < kBehaviorCount; ++i) {
    int value = 0;
    (this->*Behavior(i).get)(value);
    _iBehavior[i] = IndexOfBehavior(i, value);
  }
  GetSysSelectionOnCurrentAssembly(_iSelectionOnCurrentAssembly);
  readFlags(kSlotDisableAnnotLockEditionPropAccess, kSlotDisableAnnotLockEditionPropAccess);
  GetSysFolderTitleBlock(_folderTitleBlock);
  readFlags(kSlotSheetNamesUnicity, kSlotCaptureNamesUnicity);
  GetSysViewNameUnicityScope(_iViewNameUnicityScope);
  readFlags(kSlotDistinguishCodeInUnicity, kSlotDistinguishCaseInUnicity);
  GetSysEnggConLocation(_iEnggConLocation);
  // Shows everything just read on whatever controls Build created.
  UpdateWidgets();
}

void ZEP2DBaseOptAdminFrm::SetEnabled(ZEPDrwLockCheckButton* iCheck, bool iEnabled) {
  if (iCheck) iCheck->SetSensitivity(Sensitivity(iEnabled));
}

void ZEP2DBaseOptAdminFrm::UpdateWidgets() {
  // A dialog the host destroyed without telling leaves no pointer behind.
  _dlgPropTbBehavior.ForgetIfDestroyed();
  // Each listed slot's flag is passed to its check, whether or not Build created it.
  auto show = [this](std::initializer_list<int> iSlots) {
    for (int slot : iSlots)
      Services::UpdateCheckButton(_pChk[slot], _bFlag[slot]);
  };
  show({kSlotPrevSwitchStd, kSlotPrevUpdateStd, kSlotPrevBackgroundAccess,
        kSlotUseStyleCreateObjects});
  if (_pEdtFolderTitleBlock && _pEdtFolderTitleBlock->GetEditor())
    _pEdtFolderTitleBlock->GetEditor()->SetText(_folderTitleBlock, 0);
  show({kSlotPrevGenViewStyle});
  // Disabled only when generative view styles are prevented and that check exists; e.g. flag 1
  // with no chkPreventGVS built leaves the override enabled.
  SetEnabled(_pChk[kSlotGVSParamOverride],
             !(_bFlag[kSlotPrevGenViewStyle] && _pChk[kSlotPrevGenViewStyle]));
  show({kSlotGVSParamOverride, kSlotDisableAnnotLockEditionPropAccess, kSlotSheetNamesUnicity,
        kSlotViewNamesUnicity, kSlotFilterNamesUnicity, kSlotCaptureNamesUnicity,
        kSlotDistinguishCodeInUnicity, kSlotDistinguishCaseInUnicity});
  // Layout is checked first and sheet only for scope 0, so any nonzero scope shows layout; both
  // radios follow the view-name unicity flag.
  if (_pRadViewNameUnicityInSheet && _pRadViewNameUnicityInLayout) {
    _pRadViewNameUnicityInLayout->SetState(ZEPDlgChecked, 0);
    if (_iViewNameUnicityScope == 0) _pRadViewNameUnicityInSheet->SetState(ZEPDlgChecked, 0);
    const unsigned long sensitivity = Sensitivity(_bFlag[kSlotViewNamesUnicity]);
    _pRadViewNameUnicityInSheet->SetSensitivity(sensitivity);
    _pRadViewNameUnicityInLayout->SetSensitivity(sensitivity);
  }
  show({kSlotDisplayResetButton, kSlotPrevTrueDim, kSlotPreventRootUpgrade,
        kSlotPreventViewUpgrade, kSlotDisableTemplateCreation, kSlotDisableGenMfgRequirements});
  // Same rule as the override check: disabled only when view upgrade is prevented and its check
  // exists.
  SetEnabled(_pChk[kSlotPrevViewGeomUpgrade],
             !(_bFlag[kSlotPreventViewUpgrade] && _pChk[kSlotPreventViewUpgrade]));
  show({kSlotPrevViewGeomUpgrade});
  if (_pRadElemUnderCurAssemblyRoot && _pRadElemUnderCurFavContextRoot && _pRadAnyRelevantElement) {
    ZEPDlgRadioButton* radios[] = {_pRadElemUnderCurAssemblyRoot, _pRadElemUnderCurFavContextRoot,
                                   _pRadAnyRelevantElement};
    // Values outside 0 to 2 check no radio.
    if (_iSelectionOnCurrentAssembly >= 0 && _iSelectionOnCurrentAssembly <= 2)
      radios[_iSelectionOnCurrentAssembly]->SetState(ZEPDlgChecked, 0);
  }
  show({kSlotShowWarningSelectionOutAssembly, kSlotShowWarningSelectionOutFavoriteContext});
  if (_pRadSelectedAssGeom && _pRadSelectedAssGeomWithAnnotation) {
    // Only 0 and 1 have a radio; any other value leaves both as they are.
    if (_iEnggConLocation == 0) _pRadSelectedAssGeom->SetState(ZEPDlgChecked, 0);
    if (_iEnggConLocation == 1) _pRadSelectedAssGeomWithAnnotation->SetState(ZEPDlgChecked, 0);
  }
  // These run last because they read the flags and scopes shown above.
  UpdateShowWarningCheckButtons();
  UpdateDistinguish();
}

void ZEP2DBaseOptAdminFrm::UpdateShowWarningCheckButtons() {
  // The out-of-assembly warning applies from selection 1 up; the favourite-context warning needs
  // selection 2 and the first warning off. E.g. selection 2 with the first flag 0 enables both,
  // selection 1 enables only the first, and selection 0 neither.
  SetEnabled(_pChk[kSlotShowWarningSelectionOutAssembly], _iSelectionOnCurrentAssembly >= 1);
  SetEnabled(_pChk[kSlotShowWarningSelectionOutFavoriteContext],
             !_bFlag[kSlotShowWarningSelectionOutAssembly] && _iSelectionOnCurrentAssembly == 2);
}

// Code and case distinguish names only where some names must be unique.
void ZEP2DBaseOptAdminFrm::UpdateDistinguish() {
  // A unicity setting counts only if its check was built and is set; with none, both distinguish
  // checks are disabled.
  bool any = false;
  for (int slot : {kSlotSheetNamesUnicity, kSlotViewNamesUnicity, kSlotFilterNamesUnicity,
                   kSlotCaptureNamesUnicity})
    any = any || (_pChk[slot] && _bFlag[slot]);
  SetEnabled(_pChk[kSlotDistinguishCodeInUnicity], any);
  SetEnabled(_pChk[kSlotDistinguishCaseInUnicity], any);
}

void ZEP2DBaseOptAdminFrm::Write(ZEPCommand* iSender, ZEPNotification*, void*) {
  // A dialog the host destroyed without telling leaves no pointer behind.
  _dlgPropTbBehavior.ForgetIfDestroyed();
  // The lambda lets each branch return as soon as it has handled the sender, while
  // UpdateDistinguish still runs after every branch.
  [&] {
    // Slots without a set hook are skipped, and a negative answer means this check gave no value
    // for the sender. The first slot that answers is written and ends the dispatch; the controls
    // depending on it are then re-derived.
    for (int slot = 0; slot < kSlotCount; ++slot) {
      if (!Hooks(slot).set ||
          Services::GetValueFromCheckButton(_pChk[slot], iSender, _bFlag[slot]) < 0)
        continue;
      (this->*Hooks(slot).set)(_bFlag[slot]);
      const bool on = _bFlag[slot] != 0;
      switch (slot) {
      case kSlotPrevGenViewStyle:
        SetEnabled(_pChk[kSlotGVSParamOverride], !on);
        break;
      case kSlotPreventViewUpgrade:
        SetEnabled(_pChk[kSlotPrevViewGeomUpgrade], !on);
        break;
      case kSlotShowWarningSelectionOutAssembly:
        UpdateShowWarningCheckButtons();
        break;
      case kSlotViewNamesUnicity:
        for (ZEPDlgRadioButton* radio : {_pRadViewNameUnicityInSheet, _pRadViewNameUnicityInLayout})
          if (radio) radio->SetSensitivity(Sensitivity(on));
        break;
      case kSlotDisableTemplateCreation:
        SendRestartMsg(); // whichever way it was toggled
        break;
      default:
        break;
      }
      return;
    }
    // The title block path is written only when the text actually changed.
    ZEPDlgEditor* editor = _pEdtFolderTitleBlock ? _pEdtFolderTitleBlock->GetEditor() : nullptr;
    if (editor && iSender == editor) {
      const ZEPUnicodeString old = _folderTitleBlock;
      _folderTitleBlock = editor->GetText();
      if (!(_folderTitleBlock == old)) SetSysFolderTitleBlock(_folderTitleBlock);
      return;
    }
    for (int i = 0; i < kBehaviorCount; ++i) {
      if (Services::GetValueFromCombo(_pCmbBehavior[i], iSender, _iBehavior[i]) < 0) continue;
      const int value = BehaviorOfIndex(i, _iBehavior[i]);
      (this->*Behavior(i).set)(value);
      return;
    }
    // Only a radio can still match; the result of WriteRadios is not used here.
    WriteRadios(iSender);
  }();
  UpdateDistinguish();
}

// A click on a radio notifies the radio turned off, then the one turned on: both find the
// same new value, so the setting is written once.
bool ZEP2DBaseOptAdminFrm::WriteRadios(ZEPCommand* iSender) {
  // Returns true whenever the sender belongs to one of the three groups, whether or not a value
  // changed.
  if (!iSender) return false;
  auto on = [](ZEPDlgRadioButton* iRadio) { return iRadio->GetState() == ZEPDlgChecked; };
  if (_pRadViewNameUnicityInSheet && _pRadViewNameUnicityInLayout &&
      (iSender == _pRadViewNameUnicityInSheet || iSender == _pRadViewNameUnicityInLayout)) {
    const int scope = on(_pRadViewNameUnicityInLayout) ? 1 : 0;
    if (scope != _iViewNameUnicityScope) {
      _iViewNameUnicityScope = scope;
      SetSysViewNameUnicityScope(_iViewNameUnicityScope);
    }
    return true;
  }
  if (_pRadElemUnderCurAssemblyRoot && _pRadElemUnderCurFavContextRoot && _pRadAnyRelevantElement &&
      (iSender == _pRadElemUnderCurAssemblyRoot || iSender == _pRadElemUnderCurFavContextRoot ||
       iSender == _pRadAnyRelevantElement)) {
    // If neither of the first two radios is on, the value is 2.
    const int scope = on(_pRadElemUnderCurAssemblyRoot)     ? 0
                      : on(_pRadElemUnderCurFavContextRoot) ? 1
                                                            : 2;
    if (scope != _iSelectionOnCurrentAssembly) {
      _iSelectionOnCurrentAssembly = scope;
      SetSysSelectionOnCurrentAssembly(_iSelectionOnCurrentAssembly);
    }
    // Called even without a change, keeping the warning checks in line with the group.
    UpdateShowWarningCheckButtons();
    return true;
  }
  if (_pRadSelectedAssGeom && _pRadSelectedAssGeomWithAnnotation &&
      (iSender == _pRadSelectedAssGeom || iSender == _pRadSelectedAssGeomWithAnnotation)) {
    // With neither radio on, the stored location is kept.
    int location = _iEnggConLocation;
    if (on(_pRadSelectedAssGeom))
      location = 0;
    else if (on(_pRadSelectedAssGeomWithAnnotation))
      location = 1;
    if (location != _iEnggConLocation) {
      _iEnggConLocation = location;
      SetSysEnggConLocation(_iEnggConLocation);
    }
    return true;
  }
  return false;
}

// Tells the administrator that disabling template creation takes effect at the next start.
void ZEP2DBaseOptAdminFrm::SendRestartMsg() {
  // A new modal box is built at each call; its title and text come from the page catalog under the
  // DisableTemplateCreationWng keys.
  auto* box = new ZEPVidFraMessageBox(this, "ZEP2DBaseOptAdminFrmMsg");
  box->SetStandardButtons(32);
  box->SetEscapeButton(32);
  box->SetDefaultButton(32);
  box->SetActionIcon(3);
  box->SetActiveFlag(true);
  box->SetCompactFlag(false);
  box->SetAutoCloseFlag(true);
  box->SetVisibleFlag(true);
  box->SetModalFlag(true);
  box->SetTitle(ZEPMsgCatalog::BuildMessage(kCatalog, "DisableTemplateCreationWng.Title"));
  box->SetInformativeText(
      ZEPMsgCatalog::BuildMessage(kCatalog, "DisableTemplateCreationWng.Message"));
}

// ---- property toolbar behaviour dialog ----------------------------------------------------------
void ZEP2DBaseOptAdminFrm::NotifPush(ZEPCommand* iSender, ZEPNotification*, void*) {
  // Only the behaviour push button opens the dialog; the helper receives the member that fills it
  // and the one that handles its close.
  if (iSender && iSender == _pPushPropTbBehavior)
    _dlgPropTbBehavior.Open(this, &ZEP2DBaseOptAdminFrm::BuildDlgPropTbBehavior,
                            &ZEP2DBaseOptAdminFrm::CloseDlg);
}

namespace {
// Keys in ZEPRect order: x, y, width, height. BuildDlgPropTbBehavior reads them and CloseDlg
// writes them, each index pairing with the same key.
const char* const kPlaceKeys[] = {"dlgPropTbBehaviorX", "dlgPropTbBehaviorY",
                                  "dlgPropTbBehaviorWidth", "dlgPropTbBehaviorHeight"};
} // namespace

void ZEP2DBaseOptAdminFrm::BuildDlgPropTbBehavior(ZEPDlgDialog* iDialog, ZEPSettingInfo& ioInfo) {
  if (!iDialog) return;
  // Without a DraftingOptions repository the dialog keeps its own placement; otherwise the value
  // read for each key overrides its default.
  if (ZEPSysPreferenceRepository* rep =
          ZEPSysPreferenceRepository::GetPreferenceRepository("DraftingOptions")) {
    int place[4] = {440, 240, 440, 595};
    for (int i = 0; i < 4; ++i)
      rep->ReadPreference(kPlaceKeys[i], &place[i], 1);
    // A width or height of 0 or less would open a dialog no one can see: keep the default.
    if (place[2] <= 0 || place[3] <= 0) {
      const int defaults[4] = {440, 240, 440, 595};
      std::copy(defaults, defaults + 4, place);
    }
    iDialog->SetRectDimensions(ZEPRect{place[0], place[1], place[2], place[3]}, 0);
  }
  iDialog->SetGridColumnResizable(0, 1);
  iDialog->SetGridRowResizable(0, 1);
  auto* container = new ZEPDlgContainer(iDialog, "dlgContainer", 1);
  container->SetGridConstraints(0, 0, 1, 1, 0x1E);
  auto* section = new ZEPDlgToolsOptionsFrame(container, "framePropTbBehavior", "", 6);
  section->SetGridConstraints(0, 0, 1, 1, 0x1E);
  ZEPDlgFrame* frame = section->GetOptionsFrame();
  // Without an options frame no combo is created, and _pCmbBehavior is left as it was.
  if (!frame) return;

  // Texts of the four possible lines, indexed by the digits that Lines returns.
  ZEPUnicodeString lines[4];
  for (int i = 0; i < 4; ++i)
    lines[i] = ZEPMsgCatalog::BuildMessage(kCatalog, kBehaviorKeys[i]);
  Label(frame, "lblPropertyName", 1, 0, 0);
  Label(frame, "lblPropertyBehavior", 1, 0, 1);
  frame->SetGridColumnResizable(0, 1);
  frame->SetGridColumnResizable(1, 1);

  // Row 0 holds the two headers. Only rows whose info hook answers exactly 0 get a label and a
  // combo, so a skipped row leaves no gap and its _pCmbBehavior entry is not set.
  short row = 1;
  for (int i = 0; i < kBehaviorCount; ++i) {
    const BehaviorRow& r = Behavior(i);
    if ((this->*r.info)(ioInfo) != 0) continue;
    Label(frame, (ZEPString("lbl") + r.name).c_str(), 1, row, 0);
    auto* combo = new ZEPDrwLockCombo(frame, ZEPString("cmb") + r.name, ioInfo, 0x40000);
    combo->SetGridConstraints(row++, 1, 1, 1, 0x1E);
    _pCmbBehavior[i] = combo;
    if (ZEPDlgCombo* inner = combo->GetCombo()) {
      inner->ClearLine();
      // withGVS matters only for kShiftWithoutGVS; e.g. DrwTbColor without generative view styles
      // lists "023", three lines.
      const bool withGVS = r.conversion == kShiftWithoutGVS && WithFrmGVS();
      for (const char* v = Lines(r.conversion, withGVS); *v; ++v)
        inner->SetLine(lines[*v - '0'], -1, 0x40);
      inner->SetVisibleTextWidth(17);
      AddAnalyseNotificationCB(combo->GetDialog(), inner->GetComboSelectNotification(),
                               &ZEP2DBaseOptAdminFrm::Write, nullptr);
    }
    // Selects the line Initialize computed through the same mapping the combo lines were built
    // from.
    Services::UpdateCombo(_pCmbBehavior[i], static_cast<unsigned int>(_iBehavior[i]));
  }
}

void ZEP2DBaseOptAdminFrm::CloseDlg(ZEPCommand* iSender, ZEPNotification*, void*) {
  // Close notifications from anything but the open behaviour dialog are ignored.
  ZEPDlgDialog* dialog = _dlgPropTbBehavior.GetDialog();
  if (!dialog || iSender != dialog) return;
  ZEPRect rect;
  dialog->GetRectDimensions(&rect);
  if (ZEPSysPreferenceRepository* rep = GetDlgPreferenceRepository()) {
    const int place[4] = {rect.x, rect.y, rect.dx, rect.dy};
    int written = 0;
    // Writes x, y, width and height in order and stops at the first write that does not answer 1;
    // the repository is saved only when all four went through.
    while (written < 4 && rep->WritePreference(kPlaceKeys[written], &place[written], 1) == 1)
      ++written;
    if (written == 4) rep->SaveRepository(nullptr);
  }
  // The placement is stored whichever way the dialog closed, and only then does the helper close
  // it.
  _dlgPropTbBehavior.Close(iSender);
}
