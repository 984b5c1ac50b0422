/*
 * Runs the main drafting options page: the standard in use, which is either a folder standard or a
 * PLM-stored one, the insert-drawing and make-shareable checks, and a scale ratio for each range.
 * Build creates the controls, some only when their setting's info hook returns a non-negative
 * value, and returns the number of rows used. Initialize then loads the settings and UpdateWidgets
 * fills the controls. User changes reach Write, NotifPush, ComboNotif and ClosePLMChooser.
 * _lstStdPLMNames and _lstStdPLMIDs are parallel 1-based lists of display names and unique keys.
 * _standardName holds a folder name or a PLM key, and the IsStandardPLM setting tells which. At
 * most one chooser is held in _pPLMObjectChooser, and it is released either at once or at the next
 * idle time.
 */
#include "ZEP2DBaseOptMainFrm.h"

#include "ZEP2DBaseRangeCmb.h"
#include "ZEPDrwLockCheckButton.h"
#include "ZEPDrwLockCombo.h"
#include "ZEPDrwLockFrame.h"
#include "ZEPDrwLockLabel.h"
#include "ZEPDrwLockPushButton.h"
#include "ZEPDrwSettingsServices.h"

#include <cmath>
#include <cstdio>

#define ZEP_SETTING(Name, Kind) ZEP_DEFINE_SETTING_HOOKS(ZEP2DBaseOptMainFrm, Name, Kind)
#include "ZEP2DBaseOptMainFrm.def"
#undef ZEP_SETTING

namespace {
using Services = ZEPDrwSettingsServices;

// Passed to every failure report made by this page.
const char* const kPath = "DraftingBaseSettings/ZEPDbsBaseSettings.m/src/ZEP2DBaseOptMainFrm";
const char* const kFolderIcon = "I_D3M_Folder";
const char* const kDatabaseIcon = "I_D3M_Database";

// Maps a condition to the toolkit's enable or disable state.
unsigned long Sensitivity(bool iEnabled) { return iEnabled ? ZEPDlgEnable : ZEPDlgDisable; }

// Holds the last reference of a closed chooser until the next idle time: the chooser's command
// is the sender whose notification is being handled when the page lets go of the chooser, and
// must outlive that notification. A hidden child of the page, destroyed by the toolkit.
class ChooserRelease : public ZEPDlgFrame {
public:
  // The release reference passes to this object, and its destructor releases the chooser once.
  ChooserRelease(ZEPDialog* iPage, ZEPIPLMChooser* iChooser)
      : ZEPDlgFrame(iPage, "PLMChooserRelease", 0x80001), _pChooser(iChooser) {
    SetVisibility(ZEPDlgHide);
    RequestDelayedDestruction();
  }
  ~ChooserRelease() override {
    if (_pChooser) _pChooser->Release();
  }
  // Copying is deleted so the chooser reference can never be released twice.
  ChooserRelease(const ChooserRelease&) = delete;
  ChooserRelease& operator=(const ChooserRelease&) = delete;

private:
  ZEPIPLMChooser* _pChooser;
};

// The PLM flag as stored; 0 when the hook fails.
template <class Page, class Getter> unsigned char ReadFlag(Page* iPage, Getter iGetter) {
  unsigned char flag = 0;
  // A failed read counts as 0, which the page treats as a folder standard.
  if (FAILED((iPage->*iGetter)(flag))) flag = 0;
  return flag;
}
} // namespace

ZEP2DBaseOptMainFrm::ZEP2DBaseOptMainFrm(ZEPDialog* iParent, const ZEPString& iName)
    : ZEPDlgFrame(iParent, iName, 0x80001) {
  // The length factors of the ranges: one model unit per paper unit at each range.
  const double ratio[kRangeCount] = {1.0, 100.0, 10000.0, 0.01, 0.0001};
  for (int i = 0; i < kRangeCount; ++i)
    _dScaleRatio[i] = ratio[i];
}

// Only clears the control pointers. A chooser that is still held is detached from the page, hidden
// and released at once.
ZEP2DBaseOptMainFrm::~ZEP2DBaseOptMainFrm() {
  _pMainFrame = nullptr;
  _cmbStandardName = nullptr;
  _pChkInsertDrawing = _pChkMakeDrawingShareable = nullptr;
  _pPushStandardPLMAdd = _pPushStandardPLMRemove = nullptr;
  _pEdtScaleRatio = _pEdtScaleRatioDec = nullptr;
  _pCmbRatioRange = nullptr;
  // A chooser still open must not keep this page as the father of its command.
  if (_pPLMObjectChooser) {
    if (ZEPCommand* command = _pPLMObjectChooser->GetCommand()) command->SetFather(nullptr);
    _pPLMObjectChooser->SetVisibility(ZEPDlgHide);
    ReleasePLMChooser();
  }
}

ZEPString ZEP2DBaseOptMainFrm::GetResourceFilename(int iIndex) const {
  if (iIndex >= 1) return ZEPDlgFrame::GetResourceFilename(iIndex - 1);
  return "ZEP2DBaseOptMainFrm";
}

// Rebuilds the list from scratch with the drafting XML file names that the services report.
void ZEP2DBaseOptMainFrm::GetListOfStandardTypedFolder(ZEPListValZEPUnicodeString& oNames) {
  oNames.RemoveAll(1);
  Services::GetXmlFilesNames("drafting", 0, oNames);
}

// ---- widget tree ------------------------------------------------------------------------------
int ZEP2DBaseOptMainFrm::Build() {
  // The folder list is loaded first, because UpdateComboStd lists these names ahead of the PLM
  // ones.
  GetListOfStandardTypedFolder(_lstStdFolder);

  auto* options = new ZEPDlgToolsOptionsFrame(this, "MainFrm", GetFrameIconName(), 4);
  options->SetGridConstraints(0, 0, 1, 1, 0x1E);
  _pMainFrame = options->GetOptionsFrame();
  // With no options frame, the page reports that it uses no rows.
  if (!_pMainFrame) return 0;

  ZEPSettingInfo info;
  int rows = 0;

  auto* frmStd = new ZEPDlgFrame(_pMainFrame, "frmStd", 0x80001);
  frmStd->SetGridConstraints(0, 0, 1, 1, 0x1E);
  // The standard row takes row 0. Each optional block below takes the next free row, so if all
  // three exist Build returns 4.
  rows = 1;
  (new ZEPDrwLockLabel(frmStd, "lblStd", 1))->SetGridConstraints(0, 0, 1, 1, 0x1E);
  GetSysStandardNameInfo(info);
  // Selecting a line writes the standard. Dropping the list down and closing it both rebuild the
  // lines through ComboNotif.
  _cmbStandardName = new ZEPDrwLockCombo(frmStd, "cmbStandardName", info, 0x1040000);
  _cmbStandardName->SetGridConstraints(0, 1, 1, 1, 0x1E);
  _cmbStandardName->SetVisibleTextWidth(15);
  if (ZEPDlgCombo* pCmb = _cmbStandardName->GetCombo()) {
    AddAnalyseNotificationCB(pCmb, pCmb->GetComboSelectNotification(), &ZEP2DBaseOptMainFrm::Write,
                             nullptr);
    AddAnalyseNotificationCB(pCmb, pCmb->GetComboDropNotification(),
                             &ZEP2DBaseOptMainFrm::ComboNotif, nullptr);
    AddAnalyseNotificationCB(pCmb, pCmb->GetComboCloseUpNotification(),
                             &ZEP2DBaseOptMainFrm::ComboNotif, nullptr);
  }
  // The lambda captures info by reference, so each button is built from the info fetched just
  // before it is called.
  auto pushButton = [this, frmStd, &info](const char* iName, short iColumn, const char* iIcon) {
    auto* push = new ZEPDrwLockPushButton(frmStd, iName, info);
    push->SetGridConstraints(0, iColumn, 1, 1, 0x1E);
    push->SetIconName(iIcon, "", "", "");
    AddAnalyseNotificationCB(push->GetDialog(), push->GetPushBActivateNotification(),
                             &ZEP2DBaseOptMainFrm::NotifPush, nullptr);
    return push;
  };
  // The add and remove buttons exist only when their info hooks succeed. The add button also
  // decides whether folder lines get an icon in UpdateComboStd.
  if (GetSysStandardPLMAddInfo(info) >= 0)
    _pPushStandardPLMAdd = pushButton("pusStandardPLMAdd", 2, "I_D3M_Add");
  if (GetSysStandardPLMRemoveInfo(info) >= 0)
    _pPushStandardPLMRemove = pushButton("pusStandardPLMRemove", 3, "I_D3M_Remove");

  if (GetSysInsertDrawingInfo(info) >= 0) {
    _pChkInsertDrawing = new ZEPDrwLockCheckButton(_pMainFrame, "chkInsertDrawing", info, 0);
    _pChkInsertDrawing->SetGridConstraints(static_cast<short>(rows++), 0, 1, 1, 0x1E);
    AddAnalyseNotificationCB(_pChkInsertDrawing->GetDialog(),
                             _pChkInsertDrawing->GetChkBModifyNotification(),
                             &ZEP2DBaseOptMainFrm::Write, nullptr);
  }

  if (GetSysMakeDrawingShareableInfo(info) >= 0) {
    auto* frame = new ZEPDlgFrame(_pMainFrame, "frmMakeDrawingShareable", 0x80001);
    frame->SetGridConstraints(static_cast<short>(rows++), 0, 1, 1, 0x1E);
    (new ZEPDrwLockLabel(frame, "lblInv", 0))->SetGridConstraints(0, 0, 1, 1, 0x1E);
    _pChkMakeDrawingShareable =
        new ZEPDrwLockCheckButton(frame, "chkMakeDrawingShareable", info, 0);
    _pChkMakeDrawingShareable->SetGridConstraints(0, 1, 1, 1, 0x1E);
    AddAnalyseNotificationCB(_pChkMakeDrawingShareable->GetDialog(),
                             _pChkMakeDrawingShareable->GetChkBModifyNotification(),
                             &ZEP2DBaseOptMainFrm::Write, nullptr);
  }

  if (GetSysScaleRatioInfo(info) >= 0) {
    auto* frame = new ZEPDlgFrame(_pMainFrame, "frmScaleRatio", 0x80001);
    frame->SetGridConstraints(static_cast<short>(rows++), 0, 1, 1, 0x1E);
    auto* label = new ZEPDrwLockLabel(frame, "lblScaleRatio", 1);
    label->SetGridConstraints(0, 0, 1, 1, 0x1E);
    // One padlock for the ratio editors and the range combo: a locked ratio also keeps the
    // range shown.
    auto* locked = new ZEPDrwLockFrame(frame, "ScaleRatioFrm", info, 0x80001);
    locked->SetGridConstraints(0, 1, 1, 1, 0x1E);
    if (ZEPDialog* inner = locked->GetDialog()) {
      _pEdtScaleRatio = new ZEPDlgEditor(inner, "edtScaleRatio", 0);
      _pEdtScaleRatio->SetGridConstraints(0, 0, 1, 1, 0x1E);
      _pEdtScaleRatio->SetVisibleTextWidth(6);
      _pEdtScaleRatio->SetLongHelp(label->GetLongHelp());
      AddAnalyseNotificationCB(_pEdtScaleRatio, _pEdtScaleRatio->GetEditModifyNotification(),
                               &ZEP2DBaseOptMainFrm::Write, nullptr);
      (new ZEPDlgLabel(inner, "lblRatioEq", 0))->SetGridConstraints(0, 1, 1, 1, 0x1E);
      // Shows the decimal value only.
      _pEdtScaleRatioDec = new ZEPDlgEditor(inner, "edtScaleRatioDec", 0x4020000);
      _pEdtScaleRatioDec->SetGridConstraints(0, 2, 1, 1, 0x1E);
      _pEdtScaleRatioDec->SetVisibleTextWidth(6);
      _pEdtScaleRatioDec->SetLongHelp(label->GetLongHelp());
      // The decimal editor is always disabled. WriteScaleRatio and UpdateScaleRatioEditors are the
      // only places that set its value.
      _pEdtScaleRatioDec->SetSensitivity(ZEPDlgDisable);
      _pCmbRatioRange = new ZEP2DBaseRangeCmb(inner, "cmbRatioRange");
      _pCmbRatioRange->SetGridConstraints(0, 3, 1, 1, 0x7E);
      AddAnalyseNotificationCB(_pCmbRatioRange, _pCmbRatioRange->GetComboSelectNotification(),
                               &ZEP2DBaseOptMainFrm::Write, nullptr);
    }
  }
  return rows;
}

// ---- showing the values ------------------------------------------------------------------------
void ZEP2DBaseOptMainFrm::Initialize() {
  GetSysStandardName(_standardName);
  GetSysStandardPLMList(_lstStdPLMNames);
  GetSysStandardPLMIDList(_lstStdPLMIDs);
  // Names and keys go in pairs: lists that do not pair up are dropped.
  if (_lstStdPLMNames.Size() != _lstStdPLMIDs.Size()) {
    _lstStdPLMNames.RemoveAll(1);
    _lstStdPLMIDs.RemoveAll(1);
  }
  GetSysInsertDrawing(_bInsertDrawing);
  GetSysMakeDrawingShareable(_bMakeDrawingShareable);
  GetSysScaleRatio(_dScaleRatio, kRangeCount);
  // Without a scales service the combo answers -1: the page keeps the range it shows.
  if (_pCmbRatioRange) {
    const int range = _pCmbRatioRange->GetSelect();
    if (range >= 1 && range <= kRangeCount) _currentRange = range;
  }
  UpdateWidgets();
}

void ZEP2DBaseOptMainFrm::UpdateWidgets() {
  UpdateComboStd(false);
  Services::UpdateCheckButton(_pChkInsertDrawing, _bInsertDrawing);
  Services::UpdateCheckButton(_pChkMakeDrawingShareable, _bMakeDrawingShareable);
  UpdateShareableSensitivity();
  UpdateScaleRatioEditors();
}

// Making the drawing shareable can be edited only while inserting the drawing is turned on.
void ZEP2DBaseOptMainFrm::UpdateShareableSensitivity() {
  if (_pChkMakeDrawingShareable)
    _pChkMakeDrawingShareable->SetSensitivity(Sensitivity(_bInsertDrawing != 0));
}

// Folder lines first, then one line per PLM standard; the current standard is selected, or
// shown as an extra line 0 when it is in neither list.
void ZEP2DBaseOptMainFrm::UpdateComboStd(bool iDropping) {
  // Called both to refresh the combo and, with iDropping true, while the list is opening.
  if (!_cmbStandardName)
    return Check_Pointer_Failed__("_cmbStandardName", kPath, __LINE__, nullptr);
  ZEPDlgCombo* pCmb = _cmbStandardName->GetCombo();
  if (!pCmb) return Check_Pointer_Failed__("pCmb", kPath, __LINE__, nullptr);

  _cmbStandardName->ClearLine();
  // Without an add button, folder lines carry no icon. Only PLM lines then have one, which
  // WriteStandard relies on to tell them apart.
  const ZEPString folderIcon = _pPushStandardPLMAdd ? kFolderIcon : "";
  for (const ZEPUnicodeString& name : _lstStdFolder.Items())
    _cmbStandardName->SetLine(name, folderIcon);
  // The lists are checked again here, because ClosePLMChooser and RemovePLMStandard change both of
  // them after Initialize.
  if (_lstStdPLMNames.Size() != _lstStdPLMIDs.Size()) {
    CheckFailure__("", kPath, __LINE__, nullptr);
    _lstStdPLMNames.RemoveAll(1);
    _lstStdPLMIDs.RemoveAll(1);
  } else {
    for (const ZEPUnicodeString& name : _lstStdPLMNames.Items())
      _cmbStandardName->SetLine(name, kDatabaseIcon);
  }

  const unsigned char databaseStd = ReadFlag(this, &ZEP2DBaseOptMainFrm::GetSysIsStandardPLM);
  const int idxInFolder = _lstStdFolder.Locate(_standardName, 1);
  const int idxInDatabase = _lstStdPLMIDs.Locate(_standardName, 1);
  // Locate returns 0 when a name is absent.
  if (idxInFolder == 0 && idxInDatabase == 0) {
    if (!iDropping) {
      const ZEPString icon =
          !_pPushStandardPLMAdd ? "" : (databaseStd ? kDatabaseIcon : kFolderIcon);
      const int first = 0;
      if (icon.empty())
        pCmb->SetLine(_standardName, first, 0x40u);
      else
        pCmb->SetLine(_standardName, icon, first, 0x40u);
    } else {
      // While the list is open, the extra line is left out and nothing is selected. The close-up
      // notification rebuilds the combo with the extra line again.
      pCmb->ClearSelect();
    }
  } else {
    if (!((!databaseStd && 0 < idxInFolder) || (databaseStd && 0 < idxInDatabase)))
      Check_TRUE_Failed__("(!databaseStd && 0<idxInFolder) || (databaseStd && 0<idxInDatabase)",
                          kPath, __LINE__, nullptr);
    if (!databaseStd && idxInFolder > 0)
      pCmb->SetSelect(idxInFolder - 1, 0);
    else if (databaseStd && idxInDatabase > 0)
      pCmb->SetSelect(_lstStdFolder.Size() + idxInDatabase - 1, 0);
    else
      _cmbStandardName->SetSelect(ZEPUnicodeString(), 0);
  }
  // Removal is enabled only when the current standard is a PLM key in the list.
  if (_pPushStandardPLMRemove)
    _pPushStandardPLMRemove->SetSensitivity(Sensitivity(idxInDatabase > 0));
}

void ZEP2DBaseOptMainFrm::UpdateScaleRatioEditors() {
  if (!_pEdtScaleRatio || !_pEdtScaleRatioDec) return;
  // Shows the ratio of the range selected in the combo.
  const double ratio = _dScaleRatio[Index()];
  double numerator = 1.0, denominator = 1.0;
  if (FAILED(
          ZEPDfuScaleAndUnitsToolbox::DecimalToFractionConvertor(ratio, numerator, denominator, 6)))
    return;
  char text[64];
  // If the converter gives 1 and 2 for 0.5, the ratio editor reads "1:2" and the decimal editor
  // reads 0.5.
  std::snprintf(text, sizeof text, "%g:%g", numerator, denominator);
  _pEdtScaleRatio->SetText(ZEPUnicodeString(text), 0);
  _pEdtScaleRatioDec->SetValue(ratio, 0);
}

// A drop notification rebuilds the combo without the extra line, and a close-up notification
// rebuilds it with that line.
void ZEP2DBaseOptMainFrm::ComboNotif(ZEPCommand*, ZEPNotification* iNotif, void*) {
  if (!_cmbStandardName)
    return Check_Pointer_Failed__("_cmbStandardName", kPath, __LINE__, nullptr);
  auto* pDropNotif = ZEPSysDynamicCast<ZEPDlgComboDropNotification>(iNotif);
  auto* pCloseUpNotif = ZEPSysDynamicCast<ZEPDlgComboCloseUpNotification>(iNotif);
  if (!pDropNotif && !pCloseUpNotif)
    return Check_TRUE_Failed__("pDropNotif || pCloseUpNotif", kPath, __LINE__, nullptr);
  UpdateComboStd(pDropNotif != nullptr);
}

// ---- user changes ------------------------------------------------------------------------------
void ZEP2DBaseOptMainFrm::Write(ZEPCommand* iSender, ZEPNotification*, void*) {
  // A null sender is ignored.
  if (!iSender) return;
  if (_cmbStandardName && iSender == _cmbStandardName->GetDialog()) return WriteStandard();
  if (Services::GetValueFromCheckButton(_pChkInsertDrawing, iSender, _bInsertDrawing) == S_OK) {
    SetSysInsertDrawing(_bInsertDrawing);
    UpdateShareableSensitivity();
    return;
  }
  if (Services::GetValueFromCheckButton(_pChkMakeDrawingShareable, iSender,
                                        _bMakeDrawingShareable) == S_OK) {
    SetSysMakeDrawingShareable(_bMakeDrawingShareable);
    return;
  }
  // The editor is registered as itself, so the sender is cast and compared with it directly.
  if (_pEdtScaleRatio && ZEPSysDynamicCast<ZEPDlgEditor>(iSender) == _pEdtScaleRatio)
    return WriteScaleRatio();
  if (_pCmbRatioRange && iSender == _pCmbRatioRange) {
    const int range = _pCmbRatioRange->GetSelect();
    if (range >= 1 && range <= kRangeCount) _currentRange = range;
    // Changing the range writes nothing. It only shows that range's ratio.
    UpdateScaleRatioEditors();
  }
}

void ZEP2DBaseOptMainFrm::WriteStandard() {
  // The flag is read before anything changes, so a switch between a folder standard and a PLM
  // standard of the same name still counts as a change.
  const unsigned char previousPLM = ReadFlag(this, &ZEP2DBaseOptMainFrm::GetSysIsStandardPLM);
  ZEPDlgCombo* pCmb = _cmbStandardName->GetCombo();
  if (!pCmb) return Check_Pointer_Failed__("pCmb", kPath, __LINE__, nullptr);
  const int selected = pCmb->GetSelect();
  if (selected < 0) return; // nothing picked: nothing to write
  ZEPUnicodeString text;
  ZEPString icon;
  pCmb->GetLine(text, selected);
  ZEPDlgComboGetLineIconName(*pCmb, selected, icon); // a host extension (ZEPHostExtensions.h)
  // The line's icon, not its text, decides whether the pick is a PLM standard.
  const bool isPLM = icon == kDatabaseIcon;

  ZEPUnicodeString name = text;
  if (isPLM) {
    // The PLM lines are the combo's last lines, in list order: the line's position tells which
    // standard it is, also when two share a display name. The search by name only serves
    // a line that is not where the lists put it.
    const int position = selected - (pCmb->GetLineCount() - _lstStdPLMNames.Size()) + 1;
    int idx = 0;
    if (position >= 1 && position <= _lstStdPLMNames.Size() && _lstStdPLMNames[position] == text)
      idx = position;
    else
      idx = _lstStdPLMNames.Locate(text, 1);
    if (!idx) return Check_TRUE_Failed__("idx", kPath, __LINE__, nullptr);
    if (!(0 < idx && idx <= _lstStdPLMIDs.Size()))
      return Check_TRUE_Failed__("0<idx&&idx<=_lstStdPLMIDs.Size()", kPath, __LINE__, nullptr);
    // The PLM key is stored as the standard, not the display name.
    name = _lstStdPLMIDs[idx];
  }

  const bool changed = name != _standardName || isPLM != (previousPLM != 0);
  _standardName = name;
  if (!changed) return;
  const unsigned char flag = isPLM ? 1 : 0;
  SetSysStandardName(_standardName);
  SetSysIsStandardPLM(flag);
  // The combo is rebuilt so that the extra line disappears once a listed standard is selected.
  UpdateComboStd(false);
}

void ZEP2DBaseOptMainFrm::WriteScaleRatio() {
  ZEPUnicodeString normal;
  double value = 1.0;
  int form = 0;
  const long rc = ZEPDfuScaleAndUnitsToolbox::ConvertScaleFromStringToDouble(
      _pEdtScaleRatio->GetText(), normal, value, form);
  const ZEPDibTolerances tolerances(ZEP2DBaseRangeCmb::GetMatchingRange(_currentRange));
  const double largest = tolerances.GetTolerance(7);
  // Tolerances 7 and 6 give the accepted range from 1/largest to 1/smallest. If they were 1000 and
  // 0.001, only ratios from 0.001 to 1000 would be stored.
  const double smallest = tolerances.GetTolerance(6);
  // A tolerance that is not a positive number gives no bound at all: nothing is accepted.
  const bool bounded =
      std::isfinite(largest) && std::isfinite(smallest) && largest > 0.0 && smallest > 0.0;
  // A refused value writes nothing, and the ratio of that range stays as it was.
  if (SUCCEEDED(rc) && bounded && 1.0 / largest <= value && value <= 1.0 / smallest) {
    _dScaleRatio[Index()] = value;
    SetSysScaleRatio(_dScaleRatio, kRangeCount);
  }
  // The text stays as the user left it: a toolkit may notify at every keystroke, and an entry
  // refused now ("1:", "0.00") may be the start of a good one. The decimal editor shows the
  // ratio in effect; the ratio editor shows it again when the range changes.
  _pEdtScaleRatioDec->SetValue(_dScaleRatio[Index()], 0);
}

// ---- PLM standards ------------------------------------------------------------------------------
void ZEP2DBaseOptMainFrm::NotifPush(ZEPCommand* iSender, ZEPNotification*, void*) {
  // A null sender is ignored.
  if (!iSender) return;
  if (_pPushStandardPLMAdd && iSender == _pPushStandardPLMAdd->GetDialog()) return OpenPLMChooser();
  if (_pPushStandardPLMRemove && iSender == _pPushStandardPLMRemove->GetDialog())
    return RemovePLMStandard();
}

void ZEP2DBaseOptMainFrm::OpenPLMChooser() {
  // One chooser at a time: its choice must reach the page, and it is the one to close.
  if (_pPLMObjectChooser) return _pPLMObjectChooser->SetVisibility(ZEPDlgShow);

  ZEPIPLMChooserFactory* pChooserFactory = nullptr;
  ZEPPLMUIBasicServices::GetPLMChooserFactory(pChooserFactory);
  if (!pChooserFactory) return Check_Pointer_Failed__("pChooserFactory", kPath, __LINE__, nullptr);
  pChooserFactory->CreatePLMChooser(this, "ZEPDbsSettingPLMStandardChooser", _pPLMObjectChooser);
  // The factory is released once the chooser is created. The page keeps only its reference to the
  // chooser.
  pChooserFactory->Release();
  if (!_pPLMObjectChooser)
    return Check_Pointer_Failed__("_pPLMObjectChooser", kPath, __LINE__, nullptr);

  ZEPIType_var spType;
  if (FAILED(ZEPCkeTypeProtectedServices::RetrieveKnowledgeType("DIFStandardRep", spType)) || !spType) {
    // A chooser given no type to choose from would offer nothing the page can take.
    Check_Pointer_Failed__("spType", kPath, __LINE__, nullptr);
    return ReleasePLMChooser();
  }
  ZEPListValZEPIType_var types;
  types.Append(spType);
  // The chooser offers only the DIFStandardRep type.
  _pPLMObjectChooser->SetTypes(types);
  ZEPPLMNavigationOpenParameters parameters;
  parameters.SetModeValue(0x2000000);
  _pPLMObjectChooser->SetNavigationOpenParameters(parameters, 18);
  ZEPRawCollint modes;
  modes.Append(0);
  modes.Append(1);
  _pPLMObjectChooser->SetModes(modes, 0);

  ZEPCommand* pPLMChooserCommand = _pPLMObjectChooser->GetCommand();
  if (!pPLMChooserCommand) {
    // A chooser nobody can validate or cancel would never be shown nor released.
    Check_Pointer_Failed__("pPLMChooserCommand", kPath, __LINE__, nullptr);
    return ReleasePLMChooser();
  }
  // The father link lets the chooser command's notifications reach this page. Both callbacks are
  // set before the chooser is shown.
  pPLMChooserCommand->SetFather(this);
  AddAnalyseNotificationCB(pPLMChooserCommand, _pPLMObjectChooser->GetValidateNotification(),
                           &ZEP2DBaseOptMainFrm::ClosePLMChooser, nullptr);
  AddAnalyseNotificationCB(pPLMChooserCommand, _pPLMObjectChooser->GetCancelNotification(),
                           &ZEP2DBaseOptMainFrm::ClosePLMChooser, nullptr);
  _pPLMObjectChooser->SetVisibility(ZEPDlgShow);
}

// Releases the chooser at once. Only for a chooser whose command is not in the middle of sending a
// notification.
void ZEP2DBaseOptMainFrm::ReleasePLMChooser() {
  if (!_pPLMObjectChooser) return;
  _pPLMObjectChooser->Release();
  _pPLMObjectChooser = nullptr;
}

// Hidden at once; its command no longer reaches this page, and the chooser is released at the
// next idle time, once the notification its command is sending is over.
void ZEP2DBaseOptMainFrm::ReleasePLMChooserAtIdle() {
  if (!_pPLMObjectChooser) return;
  _pPLMObjectChooser->SetVisibility(ZEPDlgHide);
  if (ZEPCommand* command = _pPLMObjectChooser->GetCommand()) command->SetFather(nullptr);
  // The release object takes over the reference, so the pointer is cleared and a new chooser can
  // be opened.
  new ChooserRelease(this, _pPLMObjectChooser);
  _pPLMObjectChooser = nullptr;
}

void ZEP2DBaseOptMainFrm::ClosePLMChooser(ZEPCommand*, ZEPNotification* iNotif, void*) {
  if (!iNotif) return Check_Pointer_Failed__("iNotif", kPath, __LINE__, nullptr);
  if (!_pPLMObjectChooser)
    return Check_Pointer_Failed__("_pPLMObjectChooser", kPath, __LINE__, nullptr);

  ZEPNotification* pNotif = _pPLMObjectChooser->GetValidateNotification();
  if (iNotif->IsEqual(pNotif)) {
    ZEPListPtrZEPBaseUnknown* pList = nullptr;
    _pPLMObjectChooser->GetChosenObjects(pList);
    // Counts only standards that are new. The first new one becomes the current standard.
    int added = 0;
    for (int i = 1; pList && i <= pList->Size(); ++i) {
      ZEPRefCounted* pObject = (*pList)[i];
      ZEPIPLMComponent* pComponent = nullptr;
      if (pObject) {
        pObject->QueryInterface(pComponent);
        // Each list entry's reference is released once the component interface has been queried.
        pObject->Release();
      }
      if (!pComponent) {
        CheckFailure__("", kPath, __LINE__, nullptr);
        continue;
      }
      ZEPIAlias* pAlias = nullptr;
      pComponent->QueryInterface(pAlias);
      if (!pAlias) {
        CheckFailure__("", kPath, __LINE__, nullptr);
        pComponent->Release();
        continue;
      }
      ZEPPLMIdentificator* pID = nullptr;
      pComponent->GetPLMID(pID);
      ZEPAdpComponentQuery query(nullptr);
      ZEPAdpUniqueKey key;
      const long rc = query.GetUniqueKey(pID, key, nullptr);
      if (pID) pID->Release();
      // An object without a usable unique key is reported and skipped. The other chosen objects
      // are still processed.
      if (FAILED(rc) || key.UnicityGuarantee() < 0) {
        CheckFailure__("", kPath, __LINE__, nullptr);
        pAlias->Release();
        pComponent->Release();
        continue;
      }
      const ZEPUnicodeString keyString = key.AsString();
      // A key already in the list is skipped. Choosing 3 standards, one already listed, adds 2.
      if (_lstStdPLMIDs.Locate(keyString, 1) == 0) {
        _lstStdPLMNames.Append(pAlias->GetAlias());
        _lstStdPLMIDs.Append(keyString);
        if (added++ == 0) _standardName = keyString;
      }
      pAlias->Release();
      pComponent->Release();
    }
    delete pList;
    // Nothing is written when every choice was skipped or already listed.
    if (added > 0) {
      const unsigned char on = 1;
      SetSysStandardPLMList(_lstStdPLMNames);
      SetSysStandardPLMIDList(_lstStdPLMIDs);
      SetSysStandardName(_standardName);
      SetSysIsStandardPLM(on);
      UpdateComboStd(false);
    }
  } else {
    pNotif = _pPLMObjectChooser->GetCancelNotification();
    if (!iNotif->IsEqual(pNotif))
      Check_TRUE_Failed__("iNotif->IsEqual(pNotif)", kPath, __LINE__, nullptr);
  }
  // Both validate and cancel end here. The chooser is released at idle, because its command is
  // still sending this notification.
  ReleasePLMChooserAtIdle();
}

void ZEP2DBaseOptMainFrm::RemovePLMStandard() {
  // Only the current standard can be removed, and it must be a PLM key in the list.
  const int idx = _lstStdPLMIDs.Locate(_standardName, 1);
  if (!(idx > 0)) return Check_TRUE_Failed__("idx>0", kPath, __LINE__, nullptr);
  // The same position is removed from both lists, which keeps names and keys paired.
  _lstStdPLMNames.RemovePosition(idx);
  _lstStdPLMIDs.RemovePosition(idx);
  SetSysStandardPLMList(_lstStdPLMNames);
  SetSysStandardPLMIDList(_lstStdPLMIDs);
  _standardName = GetDefaultStandardName();
  // The standard name and the folder flag are written only when the default standard is among the
  // folder standards.
  if (_lstStdFolder.Locate(_standardName, 1) > 0) {
    const unsigned char off = 0;
    SetSysStandardName(_standardName);
    SetSysIsStandardPLM(off);
  }
  UpdateComboStd(false);
}
