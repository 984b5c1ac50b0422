/*
 * Builds an options page of display settings plus two pop-up dialogs, all indexed by slot. The
 * .def list numbers every setting, and per-slot tables give its hooks, its cache in _bFlag,
 * _iValue, _iColor or _uColor, and its controls in _pChk and _pCmbColor. Build creates the tree,
 * design mode, visualization and capping sections. The analysis display and diagnosis colour
 * dialogs are built by their trackers when a push button opens them, and they show the caches at
 * that moment. Initialize reads every slot, UpdateWidgets shows the page's own controls, and
 * UpdateDependants sets the sensitivity of controls that follow another value. Write finds the
 * sender among checks, colour combos, the thickness combo and the radio pairs and saves that
 * single value; WriteCheck shortens the search for check buttons.
 */
#include "ZEP2DBaseOptDisplayFrm.h"

#include "ZEPDrwLockCheckButton.h"
#include "ZEPDrwLockComboColor.h"
#include "ZEPDrwLockComboWeight.h"
#include "ZEPDrwLockFrame.h"
#include "ZEPDrwLockLabel.h"
#include "ZEPDrwSettingsServices.h"

#include <string>

// Uses the same .def list as the hook tables below, so slot numbers and hooks come out in one
// order.
#define ZEP_SETTING(Name, Kind) ZEP_DEFINE_SETTING_HOOKS(ZEP2DBaseOptDisplayFrm, Name, Kind)
#include "ZEP2DBaseOptDisplayFrm.def"
#undef ZEP_SETTING

namespace {
using Services = ZEPDrwSettingsServices;

// Reported with the line number when the pattern weight combo has no inner combo.
const char* const kPath = "DraftingBaseSettings/ZEPDbsBaseSettings.m/src/ZEP2DBaseOptDisplayFrm";

// Places a section at column 0 of row iRow and returns its options frame, which is null for a
// section the host does not show.
ZEPDlgFrame* Section(ZEPDialog* iParent, const char* iName, const char* iIcon, int iRow) {
  auto* section = new ZEPDlgToolsOptionsFrame(iParent, iName, iIcon, *iIcon ? 4 : 6);
  section->SetGridConstraints(static_cast<short>(iRow), 0, 1, 1, 0x1E);
  return section->GetOptionsFrame();
}

void Label(ZEPDialog* iFrame, const char* iName, int iWithText, short iRow, short iColumn,
           short iWidth = 1) {
  (new ZEPDrwLockLabel(iFrame, iName, iWithText))
      ->SetGridConstraints(iRow, iColumn, iWidth, 1, 0x1E);
}

unsigned long Sensitivity(bool iEnabled) { return iEnabled ? ZEPDlgEnable : ZEPDlgDisable; }

// A template, so that checks, combos, radios and push buttons share one helper that ignores null.
template <class Control> void Enable(Control* iControl, bool iEnabled) {
  if (iControl) iControl->SetSensitivity(Sensitivity(iEnabled));
}
} // namespace

// The frames of the analysis display dialog that hold state rows, in dialog order.
enum StateFrame : short { kFrameDim, kFrameGeometries, kFrameCallouts, kFrameWelding };

// A row of the analysis display dialog: its frame, the state's name (the widgets are "chk" and
// "cmb" followed by it) and the slots of the state and of its colour.
struct ZEP2DBaseOptDisplayFrm::StateRow {
  // Compared with the frame index f in BuildDlgAnalysisDisplay, so StateFrame's order must match
  // that function's frames table.
  StateFrame frame;
  const char* name;
  // Slot of the on/off flag and slot of its colour, both indices into the caches and the control
  // arrays.
  int state, color;
};
// ZEP_STATE_ROW(kFrameDim, DimBroken) gives {kFrameDim, "DimBroken", kSlotDimBroken,
// kSlotDimBrokenColor}, whose widgets are chkDimBroken and cmbDimBroken.
#define ZEP_STATE_ROW(Frame, Name)                                                                 \
  { Frame, #Name, kSlot##Name, kSlot##Name##Color }
// Dialog order, which is not the order of the hooks.
const ZEP2DBaseOptDisplayFrm::StateRow ZEP2DBaseOptDisplayFrm::kStateRows[] = {
    ZEP_STATE_ROW(kFrameDim, AnnotDelGeom),
    ZEP_STATE_ROW(kFrameDim, AnnotUnloadGeom),
    ZEP_STATE_ROW(kFrameDim, AnnotInvalid),
    ZEP_STATE_ROW(kFrameDim, DimNotUpToDate),
    ZEP_STATE_ROW(kFrameDim, DimNonAssoc),
    ZEP_STATE_ROW(kFrameDim, DimIsolated),
    ZEP_STATE_ROW(kFrameDim, DimBroken),
    ZEP_STATE_ROW(kFrameDim, DimFake),
    ZEP_STATE_ROW(kFrameDim, DimDriving),
    ZEP_STATE_ROW(kFrameDim, Dim3DCst),
    ZEP_STATE_ROW(kFrameDim, TechFeatDim),
    ZEP_STATE_ROW(kFrameDim, DimTrue),
    ZEP_STATE_ROW(kFrameDim, DimOnNonVisGeom),
    ZEP_STATE_ROW(kFrameDim, DimClipped),
    ZEP_STATE_ROW(kFrameGeometries, FilterGeneratedElements),
    ZEP_STATE_ROW(kFrameCallouts, CalloutLastUpdateFailed),
    ZEP_STATE_ROW(kFrameCallouts, IsolatedCallout),
    ZEP_STATE_ROW(kFrameCallouts, NotPerpendicularCallout),
    ZEP_STATE_ROW(kFrameWelding, DrwWeldNotUpToDate),
};
#undef ZEP_STATE_ROW

// A row of the diagnosis colours dialog: "label" and "cmb" followed by the name.
struct ZEP2DBaseOptDisplayFrm::DiagRow {
  const char* name;
  int slot;
};
// Each diagnosis colour uses a single slot for both its info hook and its colour hooks.
// OverConsElts, for example, gives labelOverConsElts and cmbOverConsElts.
const ZEP2DBaseOptDisplayFrm::DiagRow ZEP2DBaseOptDisplayFrm::kDiagRows[] = {
    {"OverConsElts", kSlotOverConsElts},
    {"InconsElts", kSlotInconsElts},
    {"NotChanElts", kSlotNotChanElts},
    {"IsoConsElts", kSlotIsoConsElts},
};

// The hooks of the kinds the flag table does not cover, by slot: ints and colours.
struct ZEP2DBaseOptDisplayFrm::ColorHooks {
  // Member pointers to the non-flag hooks. Int, ColorInt and ColorUInt slots each fill exactly one
  // get/set pair, and Flag slots leave all six null.
  long (ZEP2DBaseOptDisplayFrm::*getInt)(int&);
  long (ZEP2DBaseOptDisplayFrm::*setInt)(const int&);
  long (ZEP2DBaseOptDisplayFrm::*getColor)(int&, int&, int&);
  long (ZEP2DBaseOptDisplayFrm::*setColor)(const int&, const int&, const int&);
  long (ZEP2DBaseOptDisplayFrm::*getUColor)(unsigned int&, unsigned int&, unsigned int&);
  long (ZEP2DBaseOptDisplayFrm::*setUColor)(const unsigned int&, const unsigned int&,
                                            const unsigned int&);
};

// Per-slot hooks expanded from the .def list (info, get and set as used here). iSlot indexes the
// table directly, so it must lie in 0 to kSlotCount - 1.
const ZEPSettingSlotHooks<ZEP2DBaseOptDisplayFrm>& ZEP2DBaseOptDisplayFrm::Hooks(int iSlot) {
  static const ZEPSettingSlotHooks<ZEP2DBaseOptDisplayFrm> hooks[] = {
#define ZEP_SETTING(Name, Kind) ZEP_SETTING_SLOT_HOOKS(ZEP2DBaseOptDisplayFrm, Name, Kind)
#include "ZEP2DBaseOptDisplayFrm.def"
#undef ZEP_SETTING
  };
  static_assert(sizeof hooks / sizeof hooks[0] == kSlotCount, "one row of hooks per attribute");
  return hooks[iSlot];
}

const ZEP2DBaseOptDisplayFrm::ColorHooks& ZEP2DBaseOptDisplayFrm::ColorHooksOf(int iSlot) {
  using P = ZEP2DBaseOptDisplayFrm;
// One row per .def entry, picked by the entry's kind. A kind with no macro here stops compilation.
#define ZEP_VALUE_HOOKS_Flag(Name) {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
#define ZEP_VALUE_HOOKS_Int(Name)                                                                  \
  {&P::GetSys##Name, &P::SetSys##Name, nullptr, nullptr, nullptr, nullptr},
#define ZEP_VALUE_HOOKS_ColorInt(Name)                                                             \
  {nullptr, nullptr, &P::GetSys##Name, &P::SetSys##Name, nullptr, nullptr},
#define ZEP_VALUE_HOOKS_ColorUInt(Name)                                                            \
  {nullptr, nullptr, nullptr, nullptr, &P::GetSys##Name, &P::SetSys##Name},
  static const ColorHooks hooks[] = {
#define ZEP_SETTING(Name, Kind) ZEP_VALUE_HOOKS_##Kind(Name)
#include "ZEP2DBaseOptDisplayFrm.def"
#undef ZEP_SETTING
  };
#undef ZEP_VALUE_HOOKS_Flag
#undef ZEP_VALUE_HOOKS_Int
#undef ZEP_VALUE_HOOKS_ColorInt
#undef ZEP_VALUE_HOOKS_ColorUInt
  static_assert(sizeof hooks / sizeof hooks[0] == kSlotCount, "one row of hooks per attribute");
  return hooks[iSlot];
}

ZEP2DBaseOptDisplayFrm::ZEP2DBaseOptDisplayFrm(ZEPDialog* iParent, const ZEPString& iName)
    : ZEPDlgFrame(iParent, iName, 0x80001) {
  // The build fails if kStateRows changes size without this count changing too.
  static_assert(sizeof kStateRows / sizeof kStateRows[0] == 19, "one row per analysed state");
  // Registers with each tracker the controls its dialog creates. The analysis dialog gets every
  // state check and colour combo plus the contour pitch check and weight combo; the diagnosis
  // dialog gets the four diagnosis combos.
  for (const StateRow& row : kStateRows)
    _dlgAnalysisDisplay.Track(_pChk[row.state], _pCmbColor[row.color]);
  _dlgAnalysisDisplay.Track(_pChk[kSlotPatternContourPitch], _pCmbPatternContourPitch);
  for (const DiagRow& row : kDiagRows)
    _dlgVisuDiagColor.Track(_pCmbColor[row.slot]);
}

ZEP2DBaseOptDisplayFrm::~ZEP2DBaseOptDisplayFrm() {
  for (int slot = 0; slot < kSlotCount; ++slot) {
    _pChk[slot] = nullptr;
    _pCmbColor[slot] = nullptr;
  }
  _pCmbPatternContourPitch = nullptr;
  _pRadBackgroundInViewFrameAuto = _pRadBackgroundInViewFrameDemand = nullptr;
  _pRadCappingColorFix = _pRadCappingColorFromFace = nullptr;
  _pRadCappingPatternNone = _pRadCappingPatternMaterial = nullptr;
  _pPushDiagElementsColors = _pPushDiagGeometriesColors = nullptr;
}

// Index 0 names this page's resource, and an index n above 0 goes to the base as n - 1.
ZEPString ZEP2DBaseOptDisplayFrm::GetResourceFilename(int iIndex) const {
  if (iIndex >= 1) return ZEPDlgFrame::GetResourceFilename(iIndex - 1);
  return "ZEP2DBaseOptDisplayFrm";
}

// ---- widget tree ------------------------------------------------------------------------------
// iOptional: built only when the info hook answers exactly 0 (a positive success is not enough).
ZEPDrwLockCheckButton* ZEP2DBaseOptDisplayFrm::Check(ZEPDialog* iFrame, int iSlot,
                                                     const char* iName, short iRow, short iColumn,
                                                     short iWidth, unsigned int iJustification,
                                                     ZEPSettingInfo& ioInfo, bool iOptional, bool iAsk) {
  // With iAsk the info hook fills ioInfo first. Nothing is built only when iAsk and iOptional are
  // both set and the hook answers nonzero, so a mandatory check is built whatever the answer.
  if (iAsk && (this->*Hooks(iSlot).info)(ioInfo) != 0 && iOptional) return nullptr;
  auto* check = new ZEPDrwLockCheckButton(iFrame, iName, ioInfo, 0);
  check->SetGridConstraints(iRow, iColumn, iWidth, 1, iJustification);
  // The notification carries &_pChk[iSlot], from which WriteCheck recovers the slot without
  // scanning.
  AddAnalyseNotificationCB(check->GetDialog(), check->GetChkBModifyNotification(),
                           &ZEP2DBaseOptDisplayFrm::WriteCheck, &_pChk[iSlot]);
  return _pChk[iSlot] = check;
}

ZEPDrwLockComboColor* ZEP2DBaseOptDisplayFrm::ColorCombo(ZEPDialog* iFrame, int iSlot,
                                                         const char* iName, short iRow,
                                                         short iColumn, unsigned int iJustification,
                                                         ZEPSettingInfo& ioInfo, bool iAsk) {
  // The colour slot's info hook is asked unless the caller has already filled ioInfo, as
  // BuildDlgVisuDiagColor does.
  if (iAsk) (this->*Hooks(iSlot).info)(ioInfo);
  auto* combo = new ZEPDrwLockComboColor(iFrame, iName, ioInfo);
  combo->SetGridConstraints(iRow, iColumn, 1, 1, iJustification);
  ZEPComboColor* colour = combo->GetCombo();
  // With no inner toolkit combo, the width is left unset and the combo sends nothing, though it is
  // still stored.
  if (ZEPDlgCombo* inner = colour ? colour->GetCombo() : nullptr) {
    combo->SetVisibleTextWidth(8);
    // The toolkit combo inside the colour combo sends the selection.
    AddAnalyseNotificationCB(inner, inner->GetComboSelectNotification(), &ZEP2DBaseOptDisplayFrm::Write, nullptr);
  }
  return _pCmbColor[iSlot] = combo;
}

ZEPDlgRadioButton* ZEP2DBaseOptDisplayFrm::Radio(ZEPDialog* iGroup, const char* iName, short iRow,
                                                 short iWidth) {
  auto* radio = new ZEPDlgRadioButton(iGroup, iName, 0);
  // Radios always go in column 0, and iWidth sets their span.
  radio->SetGridConstraints(iRow, 0, iWidth, 1, 0x1E);
  AddAnalyseNotificationCB(radio, radio->GetRadBModifyNotification(),
                           &ZEP2DBaseOptDisplayFrm::Write, nullptr);
  return radio;
}

ZEPDlgPushButton* ZEP2DBaseOptDisplayFrm::PushButton(ZEPDialog* iFrame, const char* iName,
                                                     short iRow) {
  auto* push = new ZEPDlgPushButton(iFrame, iName, 0);
  // Push buttons sit in column 1, beside the check on the same row.
  push->SetGridConstraints(iRow, 1, 1, 1, 0x1E);
  AddAnalyseNotificationCB(push, push->GetPushBActivateNotification(),
                           &ZEP2DBaseOptDisplayFrm::NotifPush, nullptr);
  return push;
}

void ZEP2DBaseOptDisplayFrm::Build(int& ioRow, unsigned char iWithTrackHistory) {
  ZEPSettingInfo info;
  // One info record serves every section. Each Info call refills it just before the control it
  // describes is made.
  BuildTree(ioRow, iWithTrackHistory, info);
  BuildDesignMode(ioRow, info);
  // Each section that is asked for advances ioRow by one, even when the host does not show it.
  if (WithFrmVisualization()) BuildVisualization(ioRow, info);
  if (WithFrmCapping()) BuildCapping(ioRow, info);
}

void ZEP2DBaseOptDisplayFrm::BuildTree(int& ioRow, unsigned char iWithTrackHistory,
                                       ZEPSettingInfo& ioInfo) {
  ZEPDlgFrame* frame = Section(this, "frameTree", "I_3DNTreeView", ioRow++);
  if (!frame) return; // a section the host does not show has no controls
  short row = 0;
  // Track history, when asked for and built, takes row 0 across three columns and pushes the rest
  // down by one.
  if (iWithTrackHistory &&
      Check(frame, kSlotTrackHistory, "checkTrackHistory", 0, 0, 3, 0x1E, ioInfo, true))
    row = 1;
  Label(frame, "labelDisplay", 1, row++, 0, 3);
  // A spacer without text in column 0 indents the checks, which start in column 1 and span two
  // columns.
  Label(frame, "invLock", 0, row, 0);
  // Rows stay compact: a check that is not built leaves no gap.
  auto checks = [&](std::initializer_list<std::pair<int, const char*>> iChecks) {
    for (const auto& c : iChecks)
      if (Check(frame, c.first, c.second, row, 1, 2, 0x1E, ioInfo, true)) ++row;
  };
  checks({{kSlotParameters, "checkParameters"},
          {kSlotRelations, "checkRelations"},
          {kSlotGenViewSpec, "checkGenViewSpec"},
          {kSlotCallouts, "checkCallouts"},
          {kSlotFixTogether, "checkFixTogether"}});
  // Goes to column 3 of the last row a check used above. With track history and all five checks
  // built, those checks fill rows 2 to 6 and this one lands on row 6.
  Check(frame, kSlotHideIn3DStatus, "checkHideIn3DStatus", static_cast<short>(row - 1), 3, 1, 0x1E,
        ioInfo, true);
  checks({{kSlotDitto, "checkDitto"},
          {kSlotUseEdges, "checkUseEdges"},
          {kSlotUseEdgeInput, "checkUseEdgeInput"},
          {kSlotReports, "checkReports"},
          {kSlotAnnotInSpecTreeGeomFeat, "checkAnnotInSpecTreeGeomFeat"},
          {kSlotAnnotInSpecTreePlane, "checkAnnotInSpecTreePlane"}});
  // The annotation-set check exists only when its info answers exactly 0. It is then made with
  // iAsk false from the info just read, one column further in, and its sensitivity follows the
  // annotation-in-plane flag.
  if (GetSysAnnotInSpecTreeAnnotSetInfo(ioInfo) == 0) {
    Label(frame, "invLock1", 0, row, 1);
    Check(frame, kSlotAnnotInSpecTreeAnnotSet, "checkAnnotInSpecTreeAnnotSet", row, 2, 2, 0x1E,
          ioInfo, false, false);
  }
}

void ZEP2DBaseOptDisplayFrm::BuildDesignMode(int& ioRow, ZEPSettingInfo& ioInfo) {
  ZEPDlgFrame* frame = Section(this, "frameDesignMode", "I_D3M_ColorAnalysis", ioRow++);
  if (!frame) return; // a section the host does not show has no controls
  // A mandatory check. The push button beside it opens the analysis display dialog and is
  // sensitive only while this flag is on.
  Check(frame, kSlotDimAnalysisDisplay, "checkDesignMode", 0, 0, 1, 0x1E, ioInfo, false);
  _pPushDiagElementsColors = PushButton(frame, "diagElementsColorsPushButton", 0);
  // The geometries push button exists only when its check was built.
  if (Check(frame, kSlotVisuDiagnostic, "checkVisualizationDiag", 1, 0, 1, 0x1E, ioInfo, true))
    _pPushDiagGeometriesColors = PushButton(frame, "diagGeometriesColorsPushButton", 1);
}

void ZEP2DBaseOptDisplayFrm::BuildVisualization(int& ioRow, ZEPSettingInfo& ioInfo) {
  ZEPDlgFrame* frame = Section(this, "frameVisulization", "I_DbsEmptyIcon", ioRow++);
  if (!frame) return; // a section the host does not show has no controls
  Check(frame, kSlotDisplayBackAndCutting, "chkDisplayBackAndCutting", 0, 0, 2, 0x1E, ioInfo,
        false);
  Check(frame, kSlotPropagateHighlight, "chkPropagateHighlight", 1, 0, 2, 0x1E, ioInfo, false);
  Check(frame, kSlotBackgroundInViewFrame, "chkBackgroundInViewFrame", 2, 0, 2, 0x1E, ioInfo,
        false);
  Label(frame, "lblInv", 0, 3, 0);
  // The mode radios' info goes into the shared record just before the lock frame that uses it.
  GetSysBackgroundInViewFrameModeInfo(ioInfo);
  auto* modes = new ZEPDrwLockFrame(frame, "frmViewFrameMode", ioInfo, 0x80001);
  modes->SetGridConstraints(3, 1, 1, 1, 0x1E);
  if (ZEPDialog* group = modes->GetDialog()) {
    // Auto is on row 0 and on demand on row 1. UpdateDependants greys both while the background
    // flag is off.
    _pRadBackgroundInViewFrameAuto = Radio(group, "radBackgroundInViewFrameAuto", 0, 1);
    _pRadBackgroundInViewFrameDemand = Radio(group, "radBackgroundInViewFrameDemand", 1, 1);
  }
}

void ZEP2DBaseOptDisplayFrm::BuildCapping(int& ioRow, ZEPSettingInfo& ioInfo) {
  ZEPDlgFrame* frame = Section(this, "frmCappingProperties", "I_D3M_Clipping", ioRow++);
  if (!frame) return; // a section the host does not show has no controls
  Label(frame, "lblCappingBackground", 1, 0, 0, 2);
  Label(frame, "lblInv", 0, 1, 0);
  GetSysCappingBackgroundInfo(ioInfo);
  auto* background = new ZEPDrwLockFrame(frame, "frmCappingBackground", ioInfo, 0x80001);
  background->SetGridConstraints(1, 1, 1, 1, 0x1E);
  if (ZEPDialog* group = background->GetDialog()) {
    // From face spans three columns on row 0. Fixed colour is one column on row 1, followed by its
    // combo and scale check on the same row.
    _pRadCappingColorFromFace = Radio(group, "radCappingColorFromFace", 0, 3);
    _pRadCappingColorFix = Radio(group, "radCappingColorFix", 1, 1);
    // Inside the group: locking the background locks the colour and its scale too.
    ColorCombo(group, kSlotCappingColor, "cmbCappingColor", 1, 1, 0x1E, ioInfo);
    Check(group, kSlotCappingColorScale, "chkCappingColorScale", 1, 2, 2, 0x1E, ioInfo, false);
  }
  Label(frame, "lblPattern", 1, 2, 0, 2);
  Label(frame, "lblInvPattern", 0, 3, 0);
  GetSysCappingPatternInfo(ioInfo);
  auto* pattern = new ZEPDrwLockFrame(frame, "frmCappingPattern", ioInfo, 0x80001);
  pattern->SetGridConstraints(3, 1, 1, 1, 0x1E);
  if (ZEPDialog* group = pattern->GetDialog()) {
    // None is on row 0 and material on row 1, each spanning two columns. The context check below
    // is sensitive only for material, value 1.
    _pRadCappingPatternNone = Radio(group, "radCappingPatternNone", 0, 2);
    _pRadCappingPatternMaterial = Radio(group, "radCappingPatternMaterial", 1, 2);
    // The spacer indents the material context check under the material radio.
    Label(group, "lblInvMaterial", 0, 2, 0);
    Check(group, kSlotCappingPatternMaterialContext, "chkCappingPatternMaterialContext", 2, 1, 1,
          0x1E, ioInfo, false);
  }
}

void ZEP2DBaseOptDisplayFrm::BuildDlgAnalysisDisplay(ZEPDlgDialog* iDialog,
                                                     ZEPSettingInfo& ioInfo) {
  struct FrameOf {
    const char* name;
    const char* icon;
    unsigned char (ZEP2DBaseOptDisplayFrm::*with)();
  };
  // Indexed by StateFrame. A null switch means the frame is always shown, and a section's row is
  // its index f, so a frame that is switched off leaves its row unused.
  static const FrameOf frames[] = {
      {"frameDimColor", "I_ColorChooser", nullptr},
      {"frameGeometries", "", &ZEP2DBaseOptDisplayFrm::WithFrmGeometries},
      {"frameCallouts", "", &ZEP2DBaseOptDisplayFrm::WithFrmCallouts},
      {"frameWelding", "", &ZEP2DBaseOptDisplayFrm::WithFrmWelding}};
  for (short f = 0; f < 4; ++f) {
    if (frames[f].with && !(this->*frames[f].with)()) continue;
    ZEPDlgFrame* frame = Section(iDialog, frames[f].name, frames[f].icon, f);
    if (!frame) continue;
    short row = 0;
    for (const StateRow& state : kStateRows) {
      // Only the states of this frame are placed, in kStateRows order. A state whose info answers
      // nonzero is skipped without using up a row.
      if (state.frame != f) continue;
      const std::string name = state.name;
      ZEPDrwLockCheckButton* check =
          Check(frame, state.state, ("chk" + name).c_str(), row, 0, 1, 0x02, ioInfo, true);
      if (!check) continue;
      ZEPDrwLockComboColor* combo =
          ColorCombo(frame, state.color, ("cmb" + name).c_str(), row, 1, 0x04, ioInfo);
      ++row;
      // The combo shows the same long help as its check.
      if (combo->GetCombo()) combo->GetCombo()->SetLongHelp(check->GetLongHelp());
      // The dialog is built after Initialize, so it shows the cached values at once and greys a
      // colour whose state is off.
      Services::UpdateCheckButton(check, _bFlag[state.state]);
      ShowColor(state.color);
      Enable(combo, _bFlag[state.state] != 0);
    }
  }
  if (!WithFrmPatterns()) return;
  // Patterns go to row 4, after the four state frames.
  ZEPDlgFrame* frame = Section(iDialog, "framePatterns", "", 4);
  if (!frame) return;
  // Built whatever its info answers. The weight combo then uses the thickness info read next.
  Check(frame, kSlotPatternContourPitch, "chkPatternContourPitch", 0, 0, 1, 0x02, ioInfo, false);
  GetSysPatternContourPitchThicknessInfo(ioInfo);
  _pCmbPatternContourPitch =
      new ZEPDrwLockComboWeight(frame, "cmbPatternContourPitch", ioInfo, 1, 0);
  _pCmbPatternContourPitch->SetGridConstraints(0, 1, 1, 1, 0x04);
  _pCmbPatternContourPitch->SetVisibleTextHeight(8);
  _pCmbPatternContourPitch->SetVisibleTextWidth(8);
  ZEPComboWeight* weights = _pCmbPatternContourPitch->GetCombo();
  if (ZEPDlgCombo* inner = weights ? weights->GetCombo() : nullptr)
    AddAnalyseNotificationCB(inner, inner->GetComboSelectNotification(), &ZEP2DBaseOptDisplayFrm::Write, nullptr);
  else
    Check_Pointer_Failed__("pDlgCmb", kPath, __LINE__, nullptr); // the user could never change it
  Services::UpdateCheckButton(_pChk[kSlotPatternContourPitch], _bFlag[kSlotPatternContourPitch]);
  // A negative thickness is shown as 0, so -1 becomes 0 while 3 stays 3.
  const int thickness = _iValue[kSlotPatternContourPitchThickness];
  Services::UpdateComboThickness(_pCmbPatternContourPitch,
                                 static_cast<unsigned int>(thickness < 0 ? 0 : thickness));
  // Greys the weight combo while the contour pitch flag is off.
  UpdateDependants(kSlotPatternContourPitch);
}

void ZEP2DBaseOptDisplayFrm::BuildDlgVisuDiagColor(ZEPDlgDialog* iDialog, ZEPSettingInfo& ioInfo) {
  ZEPDlgFrame* frame = Section(iDialog, "frameButtonDiagColors", "I_ColorChooser", 0);
  if (!frame) return;
  short row = 0;
  for (const DiagRow& diag : kDiagRows) {
    // A diagnosis colour whose info answers nonzero gets no row. The info already read is reused
    // by ColorCombo, hence iAsk false.
    if ((this->*Hooks(diag.slot).info)(ioInfo) != 0) continue;
    const std::string name = diag.name;
    Label(frame, ("label" + name).c_str(), 1, row, 0);
    ColorCombo(frame, diag.slot, ("cmb" + name).c_str(), row, 1, 0x1E, ioInfo, false);
    ++row;
    ShowColor(diag.slot);
  }
}

// ---- values -------------------------------------------------------------------------------------
void ZEP2DBaseOptDisplayFrm::Initialize() {
  // Each slot is read through the first hook it has, in the order flag, int, signed colour,
  // unsigned colour.
  for (int slot = 0; slot < kSlotCount; ++slot) {
    const ColorHooks& h = ColorHooksOf(slot);
    if (auto get = Hooks(slot).get)
      (this->*get)(_bFlag[slot]);
    else if (h.getInt)
      (this->*h.getInt)(_iValue[slot]);
    else if (h.getColor)
      (this->*h.getColor)(_iColor[slot][0], _iColor[slot][1], _iColor[slot][2]);
    else if (h.getUColor)
      (this->*h.getUColor)(_uColor[slot][0], _uColor[slot][1], _uColor[slot][2]);
  }
  UpdateWidgets();
}

void ZEP2DBaseOptDisplayFrm::ShowColor(int iSlot) {
  // Slots with an unsigned colour show _uColor, and every other slot shows _iColor.
  if (ColorHooksOf(iSlot).getUColor)
    Services::UpdateComboColor(_pCmbColor[iSlot], _uColor[iSlot][0], _uColor[iSlot][1],
                               _uColor[iSlot][2]);
  else
    Services::UpdateComboColor(_pCmbColor[iSlot], _iColor[iSlot][0], _iColor[iSlot][1],
                               _iColor[iSlot][2]);
}

// Only the page's own controls: the dialogs show the cache when they are built.
void ZEP2DBaseOptDisplayFrm::UpdateWidgets() {
  // A dialog the host destroyed without telling leaves no pointer behind.
  _dlgAnalysisDisplay.ForgetIfDestroyed();
  _dlgVisuDiagColor.ForgetIfDestroyed();
  // Check buttons and dependants for the slots numbered up to kSlotDimAnalysisDisplay in .def
  // order, then for two slots outside that range.
  for (int slot = 0; slot <= kSlotDimAnalysisDisplay; ++slot) {
    Services::UpdateCheckButton(_pChk[slot], _bFlag[slot]);
    UpdateDependants(slot);
  }
  for (int slot : {kSlotVisuDiagnostic, kSlotBackgroundInViewFrame}) {
    Services::UpdateCheckButton(_pChk[slot], _bFlag[slot]);
    UpdateDependants(slot);
  }
  if (_pRadBackgroundInViewFrameAuto && _pRadBackgroundInViewFrameDemand) {
    _pRadBackgroundInViewFrameAuto->SetState(ZEPDlgChecked, 0);
    // Mode 2 checks on demand, and any other value leaves auto checked.
    if (_iValue[kSlotBackgroundInViewFrameMode] == 2)
      _pRadBackgroundInViewFrameDemand->SetState(ZEPDlgChecked, 0);
  }
  if (_pRadCappingColorFix && _pRadCappingColorFromFace) {
    _pRadCappingColorFix->SetState(ZEPDlgChecked, 0);
    // Background 1 checks from face, and any other value leaves fixed colour checked. Dependants
    // are refreshed only when both radios exist.
    if (_iValue[kSlotCappingBackground] == 1) _pRadCappingColorFromFace->SetState(ZEPDlgChecked, 0);
    UpdateDependants(kSlotCappingBackground);
  }
  Services::UpdateCheckButton(_pChk[kSlotCappingColorScale], _bFlag[kSlotCappingColorScale]);
  ShowColor(kSlotCappingColor);
  if (_pRadCappingPatternNone && _pRadCappingPatternMaterial) {
    _pRadCappingPatternNone->SetState(ZEPDlgChecked, 0);
    // Pattern 1 checks material, and any other value leaves none checked.
    if (_iValue[kSlotCappingPattern] == 1) _pRadCappingPatternMaterial->SetState(ZEPDlgChecked, 0);
  }
  Services::UpdateCheckButton(_pChk[kSlotCappingPatternMaterialContext],
                              _bFlag[kSlotCappingPatternMaterialContext]);
  UpdateDependants(kSlotCappingPattern);
}

// Returns true when iSlot has dependants whose sensitivity it set. For example, turning DimBroken
// on ungreys cmbDimBroken through the state table below.
bool ZEP2DBaseOptDisplayFrm::UpdateDependants(int iSlot) {
  switch (iSlot) {
  case kSlotAnnotInSpecTreePlane:
    Enable(_pChk[kSlotAnnotInSpecTreeAnnotSet], _bFlag[iSlot] != 0);
    return true;
  case kSlotDimAnalysisDisplay:
    Enable(_pPushDiagElementsColors, _bFlag[iSlot] != 0);
    return true;
  case kSlotVisuDiagnostic:
    Enable(_pPushDiagGeometriesColors, _bFlag[iSlot] != 0);
    return true;
  case kSlotBackgroundInViewFrame:
    Enable(_pRadBackgroundInViewFrameAuto, _bFlag[iSlot] != 0);
    Enable(_pRadBackgroundInViewFrameDemand, _bFlag[iSlot] != 0);
    return true;
  case kSlotPatternContourPitch:
    Enable(_pCmbPatternContourPitch, _bFlag[iSlot] != 0);
    return true;
  case kSlotCappingBackground:
    // Fixed colour, value 0, is the only background that uses the colour combo and its scale
    // check.
    Enable(_pCmbColor[kSlotCappingColor], _iValue[iSlot] == 0);
    Enable(_pChk[kSlotCappingColorScale], _iValue[iSlot] == 0);
    return true;
  case kSlotCappingPattern:
    Enable(_pChk[kSlotCappingPatternMaterialContext], _iValue[iSlot] == 1);
    return true;
  default:
    break;
  }
  // State slots fall through to the state table, and the first matching row gives the colour combo
  // to enable.
  for (const StateRow& row : kStateRows)
    if (row.state == iSlot) {
      Enable(_pCmbColor[row.color], _bFlag[iSlot] != 0);
      return true;
    }
  return false;
}

void ZEP2DBaseOptDisplayFrm::Write(ZEPCommand* iSender, ZEPNotification*, void*) {
  // A dialog the host destroyed without telling leaves no pointer behind.
  _dlgAnalysisDisplay.ForgetIfDestroyed();
  _dlgVisuDiagColor.ForgetIfDestroyed();
  // Check buttons of the page and of both dialogs.
  for (int slot = 0; slot < kSlotCount; ++slot) {
    // Only slots with a set hook are tried as check buttons. A negative result means this check
    // did not send.
    if (!Hooks(slot).set ||
        Services::GetValueFromCheckButton(_pChk[slot], iSender, _bFlag[slot]) < 0)
      continue;
    (this->*Hooks(slot).set)(_bFlag[slot]);
    // Anything depending on the flag is refreshed before returning, so one notification writes one
    // value.
    UpdateDependants(slot);
    return;
  }
  // Colour combos; the unsigned colours go through ints that hold 0 to 255 only.
  for (int slot = 0; slot < kSlotCount; ++slot) {
    // Colour combos are found by scanning every slot. The first one that sent is written through
    // whichever colour setter its slot has.
    int rgb[3] = {0, 0, 0};
    if (!_pCmbColor[slot] ||
        Services::GetValueFromComboColor(_pCmbColor[slot], iSender, rgb[0], rgb[1], rgb[2]) < 0)
      continue;
    const ColorHooks& h = ColorHooksOf(slot);
    if (h.setUColor) {
      for (int i = 0; i < 3; ++i)
        _uColor[slot][i] = static_cast<unsigned int>(rgb[i]);
      (this->*h.setUColor)(_uColor[slot][0], _uColor[slot][1], _uColor[slot][2]);
    } else if (h.setColor) {
      for (int i = 0; i < 3; ++i)
        _iColor[slot][i] = rgb[i];
      (this->*h.setColor)(_iColor[slot][0], _iColor[slot][1], _iColor[slot][2]);
    }
    // A combo that sent returns here even when its slot has neither colour setter.
    return;
  }
  // The thickness combo is tried after the colours, and any sender left over goes to the radio
  // pairs.
  if (Services::GetValueFromThickness(_pCmbPatternContourPitch, iSender,
                                      _iValue[kSlotPatternContourPitchThickness]) >= 0) {
    SetSysPatternContourPitchThickness(_iValue[kSlotPatternContourPitchThickness]);
    return;
  }
  WriteRadios(iSender);
}

// A check button's notification carries the place of its pointer: its own check is tried
// first, so that a click does not go over every control of the page and its dialogs.
void ZEP2DBaseOptDisplayFrm::WriteCheck(ZEPCommand* iSender, ZEPNotification* iNotif, void* iData) {
  // A dialog the host destroyed without telling leaves no pointer behind.
  _dlgAnalysisDisplay.ForgetIfDestroyed();
  _dlgVisuDiagColor.ForgetIfDestroyed();
  // The pointer difference gives the slot back, so data &_pChk[7] yields 7.
  const auto slot = static_cast<int>(static_cast<ZEPDrwLockCheckButton**>(iData) - _pChk);
  if (Hooks(slot).set && Services::GetValueFromCheckButton(_pChk[slot], iSender, _bFlag[slot]) >= 0) {
    (this->*Hooks(slot).set)(_bFlag[slot]);
    UpdateDependants(slot);
    return;
  }
  // A sender other than this check, or a slot without a set hook, gets the full search.
  Write(iSender, iNotif, nullptr); // another sender: whichever control it is
}

// The radio pairs: the value follows the radios' states, whichever of the two sent, and is
// written only when it changes.
bool ZEP2DBaseOptDisplayFrm::WriteRadios(ZEPCommand* iSender) {
  struct Pair {
    ZEPDlgRadioButton* off;
    ZEPDlgRadioButton* on;
    int slot;
    int offValue, onValue;
  };
  const Pair pairs[] = {
      {_pRadBackgroundInViewFrameAuto, _pRadBackgroundInViewFrameDemand,
       kSlotBackgroundInViewFrameMode, 1, 2},
      {_pRadCappingColorFix, _pRadCappingColorFromFace, kSlotCappingBackground, 0, 1},
      {_pRadCappingPatternNone, _pRadCappingPatternMaterial, kSlotCappingPattern, 0, 1},
  };
  for (const Pair& p : pairs) {
    // A pair with a missing radio, or whose radios did not send, is passed over.
    if (!p.off || !p.on || (iSender != p.off && iSender != p.on)) continue;
    // The on radio decides. With on demand checked the value is 2, otherwise auto's 1; the capping
    // pairs use 1 and 0 the same way.
    const int value = p.on->GetState() == ZEPDlgChecked ? p.onValue : p.offValue;
    if (value != _iValue[p.slot]) {
      // A switch notifies both radios, but only the first notification finds a new value and calls
      // the int setter. Dependants are refreshed each time.
      _iValue[p.slot] = value;
      (this->*ColorHooksOf(p.slot).setInt)(_iValue[p.slot]);
    }
    UpdateDependants(p.slot);
    return true;
  }
  return false;
}

// ---- the two dialogs ----------------------------------------------------------------------------
void ZEP2DBaseOptDisplayFrm::NotifPush(ZEPCommand* iSender, ZEPNotification*, void*) {
  // A null sender opens nothing. Each push button opens its own dialog through its tracker.
  if (!iSender) return;
  if (iSender == _pPushDiagElementsColors)
    _dlgAnalysisDisplay.Open(this, &ZEP2DBaseOptDisplayFrm::BuildDlgAnalysisDisplay,
                             &ZEP2DBaseOptDisplayFrm::CloseDlg);
  else if (iSender == _pPushDiagGeometriesColors)
    _dlgVisuDiagColor.Open(this, &ZEP2DBaseOptDisplayFrm::BuildDlgVisuDiagColor,
                           &ZEP2DBaseOptDisplayFrm::CloseDlg);
}

void ZEP2DBaseOptDisplayFrm::CloseDlg(ZEPCommand* iSender, ZEPNotification*, void*) {
  // The analysis tracker is asked first. The diagnosis tracker is asked only when the first
  // answers false.
  if (!_dlgAnalysisDisplay.Close(iSender)) _dlgVisuDiagColor.Close(iSender);
}
