/*
 * Builds the drafting manipulator options page: sections with spinners and check buttons, then a
 * matrix of paired check buttons for dimension and annotation manipulators. Each setting in
 * ZEP2DBaseOptManipFrm.def becomes a slot with info, get and set hooks, and one table indexed by
 * slot serves every control. Build creates the widgets and keeps their pointers. Initialize copies
 * the system values into the member cache, and UpdateWidgets pushes that cache into whichever
 * widgets Build created. Widget notifications reach Write or WriteCheck, which find the control
 * that sent them, read its value back into the cache and pass it to the matching setter.
 */
#include "ZEP2DBaseOptManipFrm.h"

#include "ZEPDrwLockCheckButton.h"
#include "ZEPDrwLockLabel.h"
#include "ZEPDrwLockSpinner.h"
#include "ZEPDrwSettingsServices.h"

#include <climits>
#include <cmath>
#include <initializer_list>
#include <string_view>

// X-macro pass: each ZEP_SETTING line of the .def file expands here into that setting's hook
// definitions.
#define ZEP_SETTING(Name, Kind) ZEP_DEFINE_SETTING_HOOKS(ZEP2DBaseOptManipFrm, Name, Kind)
#include "ZEP2DBaseOptManipFrm.def"
#undef ZEP_SETTING

namespace {
using Services = ZEPDrwSettingsServices;
using Page = ZEP2DBaseOptManipFrm;

// A matrix row: its name once, its two slots derived from it (dimension attributes add "Dim").
#define ZEP_DIM_ROW(Row, Icon) {#Row, Icon, Page::kSlotDim##Row##Cre, Page::kSlotDim##Row##Mod}
// Annotation rows use the row name unchanged, so ManipRotateAnnot maps to kSlotManipRotateAnnotCre
// and kSlotManipRotateAnnotMod.
#define ZEP_ANNOT_ROW(Row, Icon) {#Row, Icon, Page::kSlot##Row##Cre, Page::kSlot##Row##Mod}
// Screen order; "ChangeSymbol" is third on screen but last among the dimension hooks.
const Page::MatrixRow kMatrixRows[] = {
    ZEP_DIM_ROW(ORun, "S_DrwManipTranslation"),
    ZEP_DIM_ROW(Blank, "S_DrwManipTranslation"),
    ZEP_DIM_ROW(ChangeSymbol, "S_DrwManipMoveLeader"),
    ZEP_DIM_ROW(Before, "S_DrwManipInsertText"),
    ZEP_DIM_ROW(After, "S_DrwManipInsertText"),
    ZEP_DIM_ROW(MoveValue, "S_DrwManipMoveValue"),
    ZEP_DIM_ROW(MoveDimLine, "S_DrwManipTranslation"),
    ZEP_DIM_ROW(Move2dPart, "S_DrwManipTranslation"),
    ZEP_DIM_ROW(MoveLeader, "S_DrwManipMoveLeader"),
    ZEP_ANNOT_ROW(ManipRotateAnnot, "S_DrwManipRotate"),
    ZEP_ANNOT_ROW(ManipTranslationAnnot, "S_DrwManipTranslation"),
    ZEP_ANNOT_ROW(ManipResizeAnnot, "S_DrwManipResize"),
    ZEP_ANNOT_ROW(ManipMoveValueAnnot, "S_DrwManipMoveValue"),
    ZEP_ANNOT_ROW(ManipTranslationLeader, "S_DrwManipTranslation"),
    ZEP_ANNOT_ROW(ManipMoveLeaderAnchor, "S_DrwManipMoveLeaderAnchor"),
    ZEP_ANNOT_ROW(ManipMoveLeader, "S_DrwManipMoveLeader"),
    ZEP_ANNOT_ROW(ManipMovableDatum, "S_DrwManipMovableDatum"),
};
#undef ZEP_DIM_ROW
#undef ZEP_ANNOT_ROW
// Nine dimension rows and eight annotation rows give 17 rows.
constexpr int kRowCount = sizeof kMatrixRows / sizeof kMatrixRows[0];
// Checks only the count: 17 rows need 34 slots from kSlotDimORunCre up to kSlotCount, so the
// matrix slots must come last in the .def order.
static_assert(2 * kRowCount == Page::kSlotCount - Page::kSlotDimORunCre,
              "every matrix attribute has its row");
// The annotation row built only with dimensions.
constexpr int kDatumRow = kRowCount - 1;

// Degrees to radians (pi / 180); the spinner shows radians and the cache keeps degrees, so 90 is
// shown as about 1.5708.
constexpr double kToRadians = 0.017453292519943393;
constexpr double kToDegrees = 57.295779513082;

// The transparency percent of a spinner fraction, rounded to the nearest point so that the
// value shown is the value kept (0.29 * 100 is 28.999...).
int PercentOf(double iFraction) {
  // Rounding first makes 0.29 give 29 instead of truncating 28.999... to 28.
  const double percent = std::round(iFraction * 100.0);
  // NaN has no integer value and is kept as 0; values outside the int range are clamped, because
  // casting them would be undefined.
  if (std::isnan(percent)) return 0;
  if (percent <= static_cast<double>(INT_MIN)) return INT_MIN;
  if (percent >= static_cast<double>(INT_MAX)) return INT_MAX;
  return static_cast<int>(percent);
}

// A widget name made of its parts at its full length at once.
ZEPString Joined(std::initializer_list<std::string_view> iParts) {
  // Sizes are summed first so that the single reserve lets the appends run without reallocating;
  // {"_checkDim", "ORun", "Cre"} gives "_checkDimORunCre".
  std::size_t length = 0;
  for (std::string_view part : iParts) length += part.size();
  ZEPString name;
  name.reserve(length);
  for (std::string_view part : iParts) name.append(part);
  return name;
}

// Places the section in column 0 at ioRow and advances ioRow, so successive sections stack
// downward; the row is used even when the returned inner frame is null.
ZEPDlgFrame* Section(ZEPDialog* iPage, const char* iName, const char* iIcon, unsigned long iStyle,
                     short& ioRow) {
  auto* section = new ZEPDlgToolsOptionsFrame(iPage, iName, iIcon, iStyle);
  section->SetGridConstraints(ioRow++, 0, 1, 1, 0x1E);
  return section->GetOptionsFrame();
}

// Puts a lock label in one grid cell; iWithText is passed straight to the label, and the placement
// flags default to those used for sections.
ZEPDrwLockLabel* Label(ZEPDialog* iFrame, const ZEPString& iName, int iWithText, short iRow,
                       short iColumn, unsigned int iFlags = 0x1E) {
  auto* label = new ZEPDrwLockLabel(iFrame, iName, iWithText);
  label->SetGridConstraints(iRow, iColumn, 1, 1, iFlags);
  return label;
}
} // namespace

// The table is expanded from the same .def file, so a slot's index is its position in that file;
// iSlot is not range-checked and must lie in [0, kSlotCount).
const ZEPSettingSlotHooks<ZEP2DBaseOptManipFrm>& ZEP2DBaseOptManipFrm::Hooks(int iSlot) {
  static const ZEPSettingSlotHooks<ZEP2DBaseOptManipFrm> hooks[] = {
#define ZEP_SETTING(Name, Kind) ZEP_SETTING_SLOT_HOOKS(ZEP2DBaseOptManipFrm, Name, Kind)
#include "ZEP2DBaseOptManipFrm.def"
#undef ZEP_SETTING
  };
  static_assert(sizeof hooks / sizeof hooks[0] == kSlotCount, "one row of hooks per attribute");
  return hooks[iSlot];
}

// Gives out the static row table with its count through oCount.
const ZEP2DBaseOptManipFrm::MatrixRow* ZEP2DBaseOptManipFrm::MatrixRows(int& oCount) {
  oCount = kRowCount;
  return kMatrixRows;
}

ZEP2DBaseOptManipFrm::ZEP2DBaseOptManipFrm(ZEPDialog* iParent, const ZEPString& iName)
    : ZEPDlgFrame(iParent, iName, 0x80001) {}

// Only clears the cached widget pointers; nothing is deleted here.
ZEP2DBaseOptManipFrm::~ZEP2DBaseOptManipFrm() {
  _pSpnRefSize = _pSpnTransparency = _pSpnGridSpacing = _pSpnRotSnapAngle = nullptr;
  for (ZEPDrwLockCheckButton*& check : _pChk)
    check = nullptr;
}

// Index 0 names this page's own resource, and higher indices go one step down the base chain, so
// index 1 asks the base for its index 0.
ZEPString ZEP2DBaseOptManipFrm::GetResourceFilename(int iIndex) const {
  if (iIndex >= 1) return ZEPDlgFrame::GetResourceFilename(iIndex - 1);
  return "ZEP2DBaseOptManipFrm";
}

// Answers 1 here, so the dimension matrix depends only on the argument passed to Build.
unsigned char ZEP2DBaseOptManipFrm::WithDimManipSection() { return 1; }

// ---- widget tree ------------------------------------------------------------------------------
ZEPDrwLockCheckButton* ZEP2DBaseOptManipFrm::Check(ZEPDialog* iFrame, int iSlot,
                                                   const ZEPString& iName, short iRow,
                                                   short iColumn, short iWidth,
                                                   unsigned int iFlags, ZEPSettingInfo& ioInfo) {
  (this->*Hooks(iSlot).info)(ioInfo);
  // ioInfo has just been overwritten by the slot's info hook, so the caller's info now describes
  // this slot.
  auto* check = new ZEPDrwLockCheckButton(iFrame, iName, ioInfo, 0);
  check->SetGridConstraints(iRow, iColumn, iWidth, 1, iFlags);
  // The callback data is the address of this slot's pointer inside _pChk, which WriteCheck turns
  // back into the slot number.
  AddAnalyseNotificationCB(check->GetDialog(), check->GetChkBModifyNotification(),
                           &ZEP2DBaseOptManipFrm::WriteCheck, &_pChk[iSlot]);
  return _pChk[iSlot] = check;
}

// A spinner in column 1 of its section, beside its caption; the caller has filled iInfo.
ZEPDrwLockSpinner* ZEP2DBaseOptManipFrm::Spinner(ZEPDialog* iFrame, const char* iName, short iRow,
                                                 const ZEPSettingInfo& iInfo) {
  auto* spinner = new ZEPDrwLockSpinner(iFrame, iName, iInfo, 0x60000);
  spinner->SetGridConstraints(iRow, 1, 1, 1, 0x1E);
  spinner->SetVisibleTextWidth(5);
  // No callback data, so Write has to compare the sender with each spinner in turn.
  AddAnalyseNotificationCB(spinner->GetDialog(), spinner->GetSpinnerModifyNotification(),
                           &ZEP2DBaseOptManipFrm::Write, nullptr);
  return spinner;
}

void ZEP2DBaseOptManipFrm::Build(unsigned char iWithDimensions) {
  ZEPSettingInfo info;
  // Section increments row, so each section that is built takes the next grid row of the page.
  short row = 0;

  // A section the host does not show (no options frame) has no controls.
  if (ZEPDlgFrame* manip = Section(this, "frameManip", "I_D3M_Select", 0, row)) {
    Label(manip, "labelManipTransparency", 1, 0, 0);
    // One info object is reused; each GetSys...Info call refills it just before the control that
    // needs it.
    GetSysManipTransparencyInfo(info);
    _pSpnTransparency = Spinner(manip, "editorManipTransparency", 0, info);
    if (ZEPDlgSpinner* inner = _pSpnTransparency->GetSpinner()) {
      // A fraction from 0 to 1, shown as a percentage.
      inner->SetVisibleTextWidth(6);
      // Range 0 to 1 with step 0.1; PercentOf turns the kept fraction into 0 to 100.
      inner->SetMinMaxStep(0.0, 1.0, 0.1, 1);
      inner->SetUnit(25);
    }
    Label(manip, "labelManipRefSize", 1, 1, 0);
    GetSysManipRefSizeInfo(info);
    _pSpnRefSize = Spinner(manip, "editorManipRefSize", 1, info);
    // Reference size: length unit at normal scale, range 0 to 10000, step 1.
    Services::SetLengthUnitToDlgControl(_pSpnRefSize->GetSpinner(), ZEPCkeScaleNormal, 1, 3, 0);
    Services::SetLengthMinMaxStep(_pSpnRefSize->GetSpinner(), ZEPCkeScaleNormal, 1, 0.0, 10000.0,
                                  1.0);
    // Check fills info through the slot's info hook, so no info getter is called here.
    Check(manip, kSlotManipZoom, "checkManipZoom", 2, 0, 1, 0x1E, info);
  }

  if (ZEPDlgFrame* grid = Section(this, "framePaperGrid", "I_DisplayGrid", 4, row)) {
    ZEPDrwLockLabel* spacing = Label(grid, "labelSpacing", 1, 0, 0);
    GetSysPaperGridSpacingInfo(info);
    _pSpnGridSpacing = Spinner(grid, "spnPaperGridSpacing", 0, info);
    _pSpnGridSpacing->SetLongHelp(spacing->GetLongHelp());
    Services::SetLengthUnitToDlgControl(_pSpnGridSpacing->GetSpinner(), ZEPCkeScaleNormal, 1, 3, 0);
    Services::SetLengthMinMaxStep(_pSpnGridSpacing->GetSpinner(), ZEPCkeScaleNormal, 1, 0.0,
                                  10000.0, 1.0);
    Check(grid, kSlotSnapToPaperGrid, "chkSnapToPaperGrid", 1, 0, 2, 0x1E, info);
  }

  if (ZEPDlgFrame* rotation = Section(this, "frameRotation", "I_D3M_Rotate", 4, row)) {
    ZEPDrwLockLabel* angle = Label(rotation, "labelRotSnapAngle", 1, 0, 0);
    GetSysRotationSnapAngleInfo(info);
    _pSpnRotSnapAngle = Spinner(rotation, "spinnerRotSnapAngle", 0, info);
    // An initial value of 1.0 is set here, before Initialize runs.
    _pSpnRotSnapAngle->SetValue(1.0, 0);
    _pSpnRotSnapAngle->SetLongHelp(angle->GetLongHelp());
    // The inner spinner comes from a dynamic cast of GetDialog; if the cast fails, the angle unit
    // and range are not set.
    if (auto* inner = ZEPSysDynamicCast<ZEPDlgSpinner>(_pSpnRotSnapAngle->GetDialog())) {
      Services::SetAngleUnitToDlgControl(inner, 3, 0);
      Services::SetAngleMinMaxStep(inner, -180.0, 180.0, 1.0);
    }
    Check(rotation, kSlotRotationAutoSnap, "checkRotSnapAuto", 1, 0, 2, 0x1E, info);
  }

  if (ZEPDlgFrame* orientation = Section(this, "frameOrientation", "I_D3M_LeaderOrientation", 4, row)) {
    Check(orientation, kSlotSnapOnDirection, "checkSnapOnDirection", 0, 0, 1, 0x1E, info);
  }

  // The dimension matrix needs both this argument and WithDimManipSection.
  if (iWithDimensions && WithDimManipSection())
    BuildMatrix(Section(this, "frameDim", "I_D3M_Dim", 4, row), true, true, info);
  // The annotation matrix is always built, but its datum row appears only with dimensions.
  BuildMatrix(Section(this, "frameAnnotManip", "I_D3M_Text", 4, row), false, iWithDimensions != 0,
              info);
}

// Five columns: icon, row text, first checks, a padlock-wide spacer, second checks.
void ZEP2DBaseOptManipFrm::BuildMatrix(ZEPDialog* iFrame, bool iDimensions, bool iWithDatum,
                                       ZEPSettingInfo& ioInfo) {
  // A hidden section (null frame) gets no matrix and leaves its check pointers untouched.
  if (!iFrame) return;
  const char* header1 = iDimensions ? "_labelDimCreation" : "_labelAnnotSelection";
  const char* header2 = iDimensions ? "_labelDimModification" : "_labelAnnotEdition";
  (new ZEPDlgLabel(iFrame, header1, 0))->SetGridConstraints(0, 2, 1, 1, 0x7E);
  // Column 3 is the spacer between the two check columns.
  Label(iFrame, iDimensions ? "lblSpaceDim" : "lblSpaceAnnot", 0, 0, 3, 0x7E);
  (new ZEPDlgLabel(iFrame, header2, 0))->SetGridConstraints(0, 4, 1, 1, 0x7E);

  const char* const labelPrefix = iDimensions ? "_labelDim" : "_label";
  const char* const checkPrefix = iDimensions ? "_checkDim" : "_check";
  // Dimension rows are [0, kDimensionRows); annotation rows start at kDimensionRows and end at
  // kRowCount, or at kDatumRow to drop the datum row.
  const int first = iDimensions ? 0 : kDimensionRows;
  const int last = iDimensions ? kDimensionRows : (iWithDatum ? kRowCount : kDatumRow);
  // Grid row 0 holds the headers.
  short gridRow = 1;
  for (int i = first; i < last; ++i, ++gridRow) {
    const MatrixRow& r = kMatrixRows[i];
    // For example "_labelIconORun", which shows the row's icon.
    Label(iFrame, Joined({"_labelIcon", r.name}), 1, gridRow, 0, 0x7E)->SetIconName(r.icon);
    // Dimension text labels take the "Dim" prefix ("_labelDimORun"); annotation labels do not
    // ("_labelManipRotateAnnot").
    auto* text = new ZEPDlgLabel(iFrame, Joined({labelPrefix, r.name}), 0);
    text->SetGridConstraints(gridRow, 1, 1, 1, 0x7A);
    // The row's text and help live only under the row label's name.
    for (ZEPDrwLockCheckButton* check :
         {Check(iFrame, r.creSlot, Joined({checkPrefix, r.name, "Cre"}), gridRow, 2, 1, 0x7E, ioInfo),
          Check(iFrame, r.modSlot, Joined({checkPrefix, r.name, "Mod"}), gridRow, 4, 1, 0x7E, ioInfo)}) {
      // The check buttons get an empty title and the help text of the row label.
      check->SetTitle(ZEPUnicodeString());
      check->SetLongHelp(text->GetLongHelp());
    }
  }
}

// ---- values -------------------------------------------------------------------------------------
void ZEP2DBaseOptManipFrm::Initialize() {
  // Each system value is read into the member cache before any widget is touched.
  GetSysManipRefSize(_dRefSize);
  GetSysManipTransparency(_iTransparency);
  GetSysManipZoom(_bFlag[kSlotManipZoom]);
  GetSysPaperGridSpacing(_dGridSpacing);
  GetSysSnapToPaperGrid(_bFlag[kSlotSnapToPaperGrid]);
  GetSysRotationSnapAngle(_dRotSnapAngle);
  GetSysRotationAutoSnap(_bFlag[kSlotRotationAutoSnap]);
  GetSysSnapOnDirection(_bFlag[kSlotSnapOnDirection]);
  // Every matrix value, built or not.
  for (int slot = kSlotDimORunCre; slot < kSlotCount; ++slot)
    (this->*Hooks(slot).get)(_bFlag[slot]);
  // The cache is pushed only after every value has been read.
  UpdateWidgets();
}

void ZEP2DBaseOptManipFrm::UpdateWidgets() {
  // The spinner shows the stored length times 0.001, and Write multiplies by 1000 again, so a
  // stored 5000 is shown as 5.
  Services::UpdateSpinner(_pSpnRefSize, _dRefSize * 0.001);
  Services::UpdateSpinner(_pSpnGridSpacing, _dGridSpacing * 0.001);
  // The stored percent is shown as a fraction: 29 becomes 0.29.
  Services::UpdateSpinner(_pSpnTransparency, static_cast<double>(_iTransparency) / 100.0);
  Services::UpdateCheckButton(_pChk[kSlotManipZoom], _bFlag[kSlotManipZoom]);
  Services::UpdateCheckButton(_pChk[kSlotSnapToPaperGrid], _bFlag[kSlotSnapToPaperGrid]);
  Services::UpdateSpinner(_pSpnRotSnapAngle, _dRotSnapAngle * kToRadians);
  Services::UpdateCheckButton(_pChk[kSlotRotationAutoSnap], _bFlag[kSlotRotationAutoSnap]);
  Services::UpdateCheckButton(_pChk[kSlotSnapOnDirection], _bFlag[kSlotSnapOnDirection]);
  for (int slot = kSlotDimORunCre; slot < kSlotCount; ++slot)
    Services::UpdateCheckButton(_pChk[slot], _bFlag[slot]);
}

// Each spinner is tried in a fixed order; a non-negative result means it was the sender, and its
// value, multiplied by the factor, is stored and written.
void ZEP2DBaseOptManipFrm::Write(ZEPCommand* iSender, ZEPNotification*, void*) {
  if (Services::GetValueFromSpinner(_pSpnRefSize, iSender, 1000.0, _dRefSize) >= 0) {
    SetSysManipRefSize(_dRefSize);
    return;
  }
  if (Services::GetValueFromSpinner(_pSpnGridSpacing, iSender, 1000.0, _dGridSpacing) >= 0) {
    SetSysPaperGridSpacing(_dGridSpacing);
    return;
  }
  // Transparency is read into a local first because the cache keeps an int percent, not the
  // fraction.
  double fraction = 0.0;
  if (Services::GetValueFromSpinner(_pSpnTransparency, iSender, 1.0, fraction) >= 0) {
    _iTransparency = PercentOf(fraction);
    SetSysManipTransparency(_iTransparency);
    return;
  }
  // The spinner holds radians; multiplying by kToDegrees stores degrees.
  if (Services::GetValueFromSpinner(_pSpnRotSnapAngle, iSender, kToDegrees, _dRotSnapAngle) >= 0) {
    SetSysRotationSnapAngle(_dRotSnapAngle);
    return;
  }
  // Check buttons: each writes its own attribute, whatever its place on screen.
  for (int slot = 0; slot < kSlotCount; ++slot) {
    // Slots without a setter are skipped; every slot, including those outside the matrix, is
    // scanned.
    if (!Hooks(slot).set ||
        Services::GetValueFromCheckButton(_pChk[slot], iSender, _bFlag[slot]) < 0)
      continue;
    (this->*Hooks(slot).set)(_bFlag[slot]);
    // Only the first check that matches the sender is written.
    return;
  }
}

// A check button's notification carries the place of its pointer: its own check is tried
// first, so that a click does not go over every control of the page.
void ZEP2DBaseOptManipFrm::WriteCheck(ZEPCommand* iSender, ZEPNotification* iNotif, void* iData) {
  // The slot is the offset of iData into _pChk, so iData must be the pointer Check registered.
  const auto slot = static_cast<int>(static_cast<ZEPDrwLockCheckButton**>(iData) - _pChk);
  if (Hooks(slot).set && Services::GetValueFromCheckButton(_pChk[slot], iSender, _bFlag[slot]) >= 0) {
    (this->*Hooks(slot).set)(_bFlag[slot]);
    return;
  }
  // Falls back to the full scan for any other sender.
  Write(iSender, iNotif, nullptr); // another sender: whichever control it is
}
