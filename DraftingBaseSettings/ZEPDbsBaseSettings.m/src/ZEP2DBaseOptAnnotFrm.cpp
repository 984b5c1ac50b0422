/*
 * Builds and runs an annotation options page. Build picks one of two layouts from the callout
 * overrun setting's lock status, then fills sections with lockable checks, a spinner, a radio pair
 * and two push buttons. Initialize reads every slot into _bFlag or a typed field and UpdateWidgets
 * shows them; Write turns a widget notification into one stored setting. Each push button opens a
 * secondary dialog, one at a time, tracked through _pFraDialog and the weak reference
 * _fraDialogRef. OpenDialog forgets that dialog once the host has destroyed it,
 * CB_CustomListPanelClose and the destructor release it through ReleaseDialog, and EventHandler
 * carries the dialogs' events back to the page.
 */
#include "ZEP2DBaseOptAnnotFrm.h"

#include "ZEPDrwLockCheckButton.h"
#include "ZEPDrwLockFrame.h"
#include "ZEPDrwLockLabel.h"
#include "ZEPDrwLockSpinner.h"
#include "ZEPDrwSettingsServices.h"

// Expands the page's .def list into its hook members; Hooks includes the same list, so its table
// rows follow the list order.
#define ZEP_SETTING(Name, Kind) ZEP_DEFINE_SETTING_HOOKS(ZEP2DBaseOptAnnotFrm, Name, Kind)
#include "ZEP2DBaseOptAnnotFrm.def"
#undef ZEP_SETTING

// File path reported by the pointer and condition checks below.
#define ZEP_ANNOT_PATH "DraftingBaseSettings/ZEPDbsBaseSettings.m/src/ZEP2DBaseOptAnnotFrm"

namespace {
using Services = ZEPDrwSettingsServices;

// Every section here uses style 4 and takes an explicit row; callers handle a null options frame.
ZEPDlgFrame* Section(ZEPDialog* iParent, const char* iName, const char* iIcon, short iRow) {
  auto* section = new ZEPDlgToolsOptionsFrame(iParent, iName, iIcon, 4);
  section->SetGridConstraints(iRow, 0, 1, 1, 0x1E);
  return section->GetOptionsFrame();
}

// Labels here always start in column 0.
void Label(ZEPDialog* iFrame, const char* iName, int iWithText, short iRow, short iWidth = 1) {
  (new ZEPDrwLockLabel(iFrame, iName, iWithText))->SetGridConstraints(iRow, 0, iWidth, 1, 0x1E);
}
} // namespace

// Calls a member of the page for the events it subscribed to, as long as the page lives: the
// host keeps handlers, and may raise their events, after the page is gone.
class ZEP2DBaseOptAnnotFrm::EventHandler : public ZEPSYPEventHandler {
public:
  using Method = void (ZEP2DBaseOptAnnotFrm::*)(ZEPBaseUnknown*, ZEPSYPEventArgs*);
  EventHandler(ZEP2DBaseOptAnnotFrm* iPage, Method iMethod) : _page(iPage), _method(iMethod) {}
  // Resolves the page again for each event and drops the event once the page is gone; the
  // arguments go through a dynamic cast, and CB_CustomListPanelClose checks the result for null.
  void Handle(ZEPBaseUnknown* iSender, ZEPBaseUnknown* iArgs) override {
    auto* page = static_cast<ZEP2DBaseOptAnnotFrm*>(_page.Resolve());
    if (!page) return;
    (page->*_method)(iSender, ZEPSysDynamicCast<ZEPSYPEventArgs>(iArgs));
  }

private:
  // Handle tests what this resolves to before each call.
  ZEPBaseUnknown_WR _page;
  Method _method;
};

// Slot-indexed hooks; Initialize reads a slot without a get hook by name, and Write skips a slot
// without a set hook.
const ZEPSettingSlotHooks<ZEP2DBaseOptAnnotFrm>& ZEP2DBaseOptAnnotFrm::Hooks(int iSlot) {
  static const ZEPSettingSlotHooks<ZEP2DBaseOptAnnotFrm> hooks[] = {
#define ZEP_SETTING(Name, Kind) ZEP_SETTING_SLOT_HOOKS(ZEP2DBaseOptAnnotFrm, Name, Kind)
#include "ZEP2DBaseOptAnnotFrm.def"
#undef ZEP_SETTING
  };
  static_assert(sizeof hooks / sizeof hooks[0] == kSlotCount, "one row of hooks per attribute");
  return hooks[iSlot];
}

ZEP2DBaseOptAnnotFrm::ZEP2DBaseOptAnnotFrm(ZEPDialog* iParent, const ZEPString& iName)
    : ZEPDlgFrame(iParent, iName, 0x80001) {}

ZEP2DBaseOptAnnotFrm::~ZEP2DBaseOptAnnotFrm() {
  // A dialog still open would otherwise stay in the host for good.
  ReleaseDialog();
  for (ZEPDrwLockCheckButton*& check : _pChk)
    check = nullptr;
  _pRadOptimGenAndGeo = _pRadOptimImport = nullptr;
  _pSpnCalloutSizeOverrun = nullptr;
  _pPushTableSortCustomLists = _pPushLegendTableLayout = nullptr;
}

// Index 0 is this page's own resource file; higher indexes shift down into the base chain.
ZEPString ZEP2DBaseOptAnnotFrm::GetResourceFilename(int iIndex) const {
  if (iIndex >= 1) return ZEPDlgFrame::GetResourceFilename(iIndex - 1);
  return "ZEPDrwFrameAnnot";
}

// ---- widget tree ------------------------------------------------------------------------------
ZEPDrwLockCheckButton* ZEP2DBaseOptAnnotFrm::Check(ZEPDialog* iFrame, int iSlot, const char* iName,
                                                   short iRow, short iColumn, short iWidth,
                                                   ZEPSettingInfo& ioInfo) {
  (this->*Hooks(iSlot).info)(ioInfo);
  // ioInfo is refilled from the slot's info hook just above, and its status is ignored, so every
  // slot passed here gets a control and must have an info hook.
  auto* check = new ZEPDrwLockCheckButton(iFrame, iName, ioInfo, 0);
  check->SetGridConstraints(iRow, iColumn, iWidth, 1, 0x1E);
  AddAnalyseNotificationCB(check->GetDialog(), check->GetChkBModifyNotification(),
                           &ZEP2DBaseOptAnnotFrm::Write, nullptr);
  return _pChk[iSlot] = check;
}

ZEPDlgPushButton* ZEP2DBaseOptAnnotFrm::MoreButton(ZEPDialog* iFrame, const char* iName,
                                                   short iRow) {
  // Sits in column 1 next to its row's label and routes its press to NotifPush, which tells the
  // two buttons apart by sender.
  auto* push = new ZEPDlgPushButton(iFrame, iName, 0);
  push->SetGridConstraints(iRow, 1, 1, 1, 0x02);
  push->SetIconName("I_D3M_MoreParameters", "", "", "", 0);
  AddAnalyseNotificationCB(push, push->GetPushBActivateNotification(),
                           &ZEP2DBaseOptAnnotFrm::NotifPush, nullptr);
  return push;
}

void ZEP2DBaseOptAnnotFrm::Build() {
  ZEPSettingInfo info;
  // A status of exactly 0 selects the callout layout: callout creation at row 0 and the legend
  // table at row 1. Any other status builds annotation creation, legend table, tables and area
  // fill at rows 0 to 3, so the legend table sits at row 1 either way.
  if (GetSysCalloutSizeOverrunInfo(info) == 0) {
    BuildCalloutCreation(info);
    BuildLegendTable();
    return;
  }
  BuildAnnotationCreation(info);
  BuildLegendTable();
  BuildTables(info);
  BuildAreaFill(info);
}

void ZEP2DBaseOptAnnotFrm::BuildCalloutCreation(ZEPSettingInfo& ioInfo) {
  ZEPDlgFrame* frame = Section(this, "toolCalloutCreation", "I_D3M_CalloutCreation", 0);
  if (!frame) return; // a section the host does not show has no controls
  Label(frame, "lblCalloutSizeOverrun", 1, 0);
  // Refilled so the spinner shows the overrun's own lock state.
  GetSysCalloutSizeOverrunInfo(ioInfo);
  _pSpnCalloutSizeOverrun = new ZEPDrwLockSpinner(frame, "edtCalloutSizeOverrun", ioInfo, 0x60000);
  _pSpnCalloutSizeOverrun->SetGridConstraints(0, 1, 1, 1, 0x1E);
  _pSpnCalloutSizeOverrun->SetVisibleTextWidth(5);
  Services::SetLengthUnitToDlgControl(_pSpnCalloutSizeOverrun->GetSpinner(), ZEPCkeScaleNormal, 1,
                                      1, 1);
  // The spinner counts lengths from 0 to 100 in steps of 1 at the normal scale; UpdateWidgets
  // feeds it the stored value times 0.001.
  Services::SetLengthMinMaxStep(_pSpnCalloutSizeOverrun->GetSpinner(), ZEPCkeScaleNormal, 1, 0.0,
                                100.0, 1.0);
  AddAnalyseNotificationCB(_pSpnCalloutSizeOverrun->GetDialog(),
                           _pSpnCalloutSizeOverrun->GetSpinnerModifyNotification(),
                           &ZEP2DBaseOptAnnotFrm::Write, nullptr);
  Check(frame, kSlotEnableCreateCallout, "chkEnableCreateCallout", 1, 0, 2, ioInfo);
}

void ZEP2DBaseOptAnnotFrm::BuildAnnotationCreation(ZEPSettingInfo& ioInfo) {
  ZEPDlgFrame* frame = Section(this, "frameAnnotCreation", "I_D3M_Text", 0);
  if (!frame) return;
  // Row 0 holds the snapping check, and its two sub-checks sit in a nested frame at row 2, pushed
  // into column 1 by labelInv; the rigid link checks follow the same layout at rows 3 and 4.
  Check(frame, kSlotTextAlongRef, "TextSnappingOn", 0, 0, 1, ioInfo);
  Label(frame, "labelSnappingOn", 1, 1);
  auto* snapping = new ZEPDlgFrame(frame, "frmAnnotCreation", 0x80001);
  snapping->SetGridConstraints(2, 0, 1, 1, 0x1E);
  Label(snapping, "labelInv", 0, 0);
  Check(snapping, kSlotLeaderTextNormal, "TextLeadSnappingOn", 0, 1, 1, ioInfo);
  Check(snapping, kSlotLeaderGDTNormal, "GDTSnappingOn", 1, 1, 1, ioInfo);
  Label(frame, "labelRigidPosLink", 1, 3);
  auto* links = new ZEPDlgFrame(frame, "frmPosLinkCreation", 0x80001);
  links->SetGridConstraints(4, 0, 1, 1, 0x1E);
  Label(links, "labelInv1", 0, 0);
  Check(links, kSlotTextRigidPosLink, "checkTextRigidPosLink", 0, 1, 1, ioInfo);
  Check(links, kSlotTableRigidPosLink, "checkTableRigidPosLink", 1, 1, 1, ioInfo);
  Check(links, kSlotGDTRigidPosLink, "checkGDTRigidPosLink", 2, 1, 1, ioInfo);
}

void ZEP2DBaseOptAnnotFrm::BuildLegendTable() {
  ZEPDlgFrame* frame = Section(this, "frmLegendTable", "I_D3M_LegendTable", 1);
  if (!frame) return;
  (new ZEPDlgLabel(frame, "lblTableLayout", 0))->SetGridConstraints(0, 0, 1, 1, 0x1E);
  // The legend table has no setting on this page: a plain label and a button that opens the layout
  // dialog.
  _pPushLegendTableLayout = MoreButton(frame, "pushLegendTableLayout", 0);
}

void ZEP2DBaseOptAnnotFrm::BuildTables(ZEPSettingInfo& ioInfo) {
  ZEPDlgFrame* frame = Section(this, "frmTable", "I_D3M_Table", 2);
  if (!frame) return;
  // Each check spans the two columns of the label and more-button row below.
  Check(frame, kSlotRecomputeTable, "chkTableResize", 0, 0, 2, ioInfo);
  Check(frame, kSlotPreventTableSplit, "chkTableAutoSplit", 1, 0, 2, ioInfo);
  Label(frame, "lblTableSortCustomLists", 1, 2);
  _pPushTableSortCustomLists = MoreButton(frame, "pushTableSortCustomLists", 2);
}

void ZEP2DBaseOptAnnotFrm::BuildAreaFill(ZEPSettingInfo& ioInfo) {
  ZEPDlgFrame* frame = Section(this, "frmAreaFill", "I_D3M_AreaFill", 3);
  if (!frame) return;
  Check(frame, kSlotAskForDelSupport, "chkAskForDelSupport", 0, 0, 2, ioInfo);
  Label(frame, "lblAFOptimForGeom", 1, 1, 2);
  Label(frame, "invLock", 0, 2);
  GetSysAreaFillOptimizationModeInfo(ioInfo);
  // The lock frame takes the optimization mode's lock state and holds both radios.
  auto* group = new ZEPDrwLockFrame(frame, "frmAFOptimForGeom", ioInfo, 0x80001);
  group->SetGridConstraints(2, 1, 1, 1, 0x1E);
  ZEPDialog* radios = group->GetDialog();
  // Without the group's dialog no radio is created; UpdateWidgets and Write test both pointers.
  if (!radios) return;
  // Pointers to the two members, so one loop creates both radios and stores each in its field;
  // index i is also its grid row.
  ZEPDlgRadioButton** members[] = {&_pRadOptimGenAndGeo, &_pRadOptimImport};
  const char* names[] = {"radOptimGenAndGeo", "radOptimImport"};
  for (short i = 0; i < 2; ++i) {
    auto* radio = *members[i] = new ZEPDlgRadioButton(radios, names[i], 0);
    radio->SetGridConstraints(i, 0, 1, 1, 0x1E);
    AddAnalyseNotificationCB(radio, radio->GetRadBModifyNotification(),
                             &ZEP2DBaseOptAnnotFrm::Write, nullptr);
  }
}

// ---- values -------------------------------------------------------------------------------------
void ZEP2DBaseOptAnnotFrm::Initialize() {
  // Slots with a get hook are flags; the two others are read by name into their typed fields, and
  // any further slot without a get hook reads nothing.
  for (int slot = 0; slot < kSlotCount; ++slot) {
    if (auto get = Hooks(slot).get)
      (this->*get)(_bFlag[slot]);
    else if (slot == kSlotAreaFillOptimizationMode)
      GetSysAreaFillOptimizationMode(_iAreaFillOptimizationMode);
    else if (slot == kSlotCalloutSizeOverrun)
      GetSysCalloutSizeOverrun(_dCalloutSizeOverrun);
  }
  UpdateWidgets();
}

void ZEP2DBaseOptAnnotFrm::UpdateWidgets() {
  // Only slots with a get hook are shown on checks.
  for (int slot = 0; slot < kSlotCount; ++slot)
    if (Hooks(slot).get) Services::UpdateCheckButton(_pChk[slot], _bFlag[slot]);
  if (_pRadOptimGenAndGeo && _pRadOptimImport) {
    // Other stored values leave both radios as they are.
    if (_iAreaFillOptimizationMode == 0) _pRadOptimGenAndGeo->SetState(ZEPDlgChecked, 0);
    if (_iAreaFillOptimizationMode == 1) _pRadOptimImport->SetState(ZEPDlgChecked, 0);
  }
  // Shown without notification: a toolkit that honours the flag would otherwise have the page
  // write, on opening, the stored overrun rounded through metres (0.9 becomes 0.8999999999999999).
  if (_pSpnCalloutSizeOverrun) _pSpnCalloutSizeOverrun->SetValue(_dCalloutSizeOverrun * 0.001, 0);
}

void ZEP2DBaseOptAnnotFrm::Write(ZEPCommand* iSender, ZEPNotification*, void*) {
  // The first check that gives a value for the sender is written and ends the call; a negative
  // answer means the sender is not that check.
  for (int slot = 0; slot < kSlotCount; ++slot) {
    if (!Hooks(slot).set ||
        Services::GetValueFromCheckButton(_pChk[slot], iSender, _bFlag[slot]) < 0)
      continue;
    (this->*Hooks(slot).set)(_bFlag[slot]);
    return;
  }
  if (_pRadOptimGenAndGeo && _pRadOptimImport &&
      (iSender == _pRadOptimGenAndGeo || iSender == _pRadOptimImport)) {
    // Both radios notify on a click and the second finds the same mode, so the early return writes
    // the setting once; the GenAndGeo radio checked means 0, anything else 1.
    const int mode = _pRadOptimGenAndGeo->GetState() == ZEPDlgChecked ? 0 : 1;
    if (mode == _iAreaFillOptimizationMode) return;
    _iAreaFillOptimizationMode = mode;
    SetSysAreaFillOptimizationMode(_iAreaFillOptimizationMode);
    return;
  }
  // Converts back with 1000.0, the reciprocal of the 0.001 used for display.
  if (Services::GetValueFromSpinner(_pSpnCalloutSizeOverrun, iSender, 1000.0,
                                    _dCalloutSizeOverrun) >= 0)
    SetSysCalloutSizeOverrun(_dCalloutSizeOverrun);
}

// ---- the two dialogs ----------------------------------------------------------------------------
ZEPVidFraDialog* ZEP2DBaseOptAnnotFrm::OpenDialog() {
  // If the weak reference no longer resolves, the host has destroyed the dialog, so both fields
  // are cleared and the push buttons can open a new one.
  if (_pFraDialog && !_fraDialogRef.Resolve()) {
    _pFraDialog = nullptr;
    _fraDialogRef.Clear();
  }
  return _pFraDialog;
}

// Hides a live dialog and asks for its delayed destruction, then forgets it; with no dialog it
// only clears the fields.
void ZEP2DBaseOptAnnotFrm::ReleaseDialog() {
  if (ZEPVidFraDialog* dialog = OpenDialog()) {
    dialog->SetVisibleFlag(0);
    dialog->RequestDelayedDestruction();
  }
  _pFraDialog = nullptr;
  _fraDialogRef.Clear();
}

void ZEP2DBaseOptAnnotFrm::Subscribe(ZEPVidWidget* iWidget, const ZEPSYPEvent& iEvent) {
  // Every subscription routes to CB_CustomListPanelClose, and the handler reaches the page only
  // while the page lives.
  auto* handler = new EventHandler(this, &ZEP2DBaseOptAnnotFrm::CB_CustomListPanelClose);
  iWidget->AddHandler(iEvent, handler, 0);
  handler->Release(); // the widget keeps its own reference
}

void ZEP2DBaseOptAnnotFrm::NotifPush(ZEPCommand* iSender, ZEPNotification*, void*) {
  // Each failure is reported with this file's path, and the press is then ignored.
  if (!iSender) {
    Check_Pointer_Failed__("iFrom", ZEP_ANNOT_PATH, __LINE__, nullptr);
    return;
  }
  // Only one secondary dialog at a time, whichever button opened it.
  if (OpenDialog()) {
    Check_TRUE_Failed__("!_pFraDialog", ZEP_ANNOT_PATH, __LINE__, nullptr);
    return;
  }
  if (iSender == _pPushTableSortCustomLists) {
    _pFraDialog = ZEPDbsManageCustomListVID::CreateCustomListDialog(this);
    if (!_pFraDialog) {
      Check_Pointer_Failed__("_pFraDialog", ZEP_ANNOT_PATH, __LINE__, nullptr);
      return;
    }
    // Recorded at once, so ReleaseDialog can find the dialog on the failure path below.
    _fraDialogRef = ZEPBaseUnknown_WR(_pFraDialog);
    auto* panel = ZEPSysDynamicCast<ZEPDbsManageCustomListVID>(_pFraDialog->GetApplicativeWidget());
    if (!panel) {
      Check_Pointer_Failed__("pPanel", ZEP_ANNOT_PATH, __LINE__, nullptr);
      ReleaseDialog(); // a dialog kept here would refuse every later press
      return;
    }
    // Accept and cancel come from the panel, not from the dialog around it.
    panel->BuildFromPreferencesAndSettings();
    Subscribe(panel, ZEPDbsManageCustomListVID::AcceptBtnPressed());
    Subscribe(panel, ZEPDbsManageCustomListVID::CancelBtnPressed());
  } else if (iSender == _pPushLegendTableLayout) {
    _pFraDialog = ZEPDbsLegendTableLayoutVID::CreateLegendTableLayoutDialog(
        this, GetLegendTableLayoutContext());
    if (!_pFraDialog) {
      Check_Pointer_Failed__("_pFraDialog", ZEP_ANNOT_PATH, __LINE__, nullptr);
      return;
    }
    _fraDialogRef = ZEPBaseUnknown_WR(_pFraDialog);
    // The legend layout dialog is watched only for its reject button.
    Subscribe(_pFraDialog, ZEPVidFraDialog::RejectButtonClicked());
  } else {
    return;
  }
  // A dialog that ends on its own (accepted on the host's side) frees the buttons once the
  // host has destroyed it: OpenDialog finds it gone.
  _pFraDialog->SetLifeCycle(2);
  _pFraDialog->SetVisibleFlag(1);
}

void ZEP2DBaseOptAnnotFrm::CB_CustomListPanelClose(ZEPBaseUnknown* iSender,
                                                   ZEPSYPEventArgs* iArgs) {
  // Handles accept and cancel of the custom list panel and reject of the legend dialog.
  ZEPVidFraDialog* dialog = OpenDialog();
  if (!dialog) {
    Check_Pointer_Failed__("_pFraDialog", ZEP_ANNOT_PATH, __LINE__, nullptr);
    return;
  }
  // An event of a dialog this page has already let go of.
  if (iSender != dialog && iSender != dialog->GetApplicativeWidget()) return;
  dialog->SetVisibleFlag(0);
  if (!iArgs)
    Check_Pointer_Failed__("ipArgs", ZEP_ANNOT_PATH, __LINE__, nullptr);
  else
    iArgs->Consume();
  // Released even without arguments: a dialog kept here would refuse every later press.
  ReleaseDialog();
}
