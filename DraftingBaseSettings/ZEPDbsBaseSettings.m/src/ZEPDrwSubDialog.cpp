/*
 * Keeps at most one sub-dialog per page: OpenDialog creates and fills it, or only shows it again
 * while the weak reference still resolves. Close and ForgetIfDestroyed drop the pointer, clear the
 * reference and run every clearer, so the page's tracked pointers go null together.
 */
#include "ZEPDrwSubDialog.h"

ZEPDrwSubDialog::ZEPDrwSubDialog(const ZEPString& iName, unsigned long iStyle)
    : _name(iName), _style(iStyle) {}

ZEPDrwSubDialog::~ZEPDrwSubDialog() { _pDialog = nullptr; }

ZEPDlgDialog* ZEPDrwSubDialog::OpenDialog(ZEPDialog* iPage, const Builder& iBuild,
                                          Callback iClose) {
  if (ForgetIfDestroyed()) {
    _pDialog->SetVisibility(ZEPDlgShow);
    return nullptr;
  }
  if (!iPage) return nullptr;
  _pDialog = new ZEPDlgDialog(iPage, _name, _style);
  _dialogRef = ZEPBaseUnknown_WR(_pDialog);
  ZEPSettingInfo info;
  iBuild(_pDialog, info);
  _pDialog->SetVisibility(ZEPDlgShow);
  // iClose is copied here and moved only into the second registration; moving it first would leave
  // the window-close callback empty.
  AddCallback(_pDialog, _pDialog->GetDiaCLOSENotification(), iClose, nullptr);
  AddCallback(_pDialog, _pDialog->GetWindCloseNotification(), std::move(iClose), nullptr);
  return _pDialog;
}

bool ZEPDrwSubDialog::Close(ZEPCommand* iSender) {
  if (!ForgetIfDestroyed() || iSender != _pDialog) return false;
  _pDialog->RequestDelayedDestruction();
  Forget();
  return true;
}

bool ZEPDrwSubDialog::ForgetIfDestroyed() {
  if (!_pDialog) return false;
  if (_dialogRef.Resolve()) return true;
  Forget();
  return false;
}

void ZEPDrwSubDialog::Forget() {
  _pDialog = nullptr;
  _dialogRef.Clear();
  for (const auto& clear : _clearers)
    clear();
}
