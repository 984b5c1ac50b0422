/*
 * Wraps a toolkit spinner in a lock control and forwards value, format, limits, range, visible
 * width and the modify notification to it. Every method casts the stored dialog first. On failure
 * getters return 0, 0.0, 0.0f or nullptr, setters do nothing, and the out-parameter getters leave
 * their outputs as the caller set them.
 */
#include "ZEPDrwLockSpinner.h"

ZEPDrwLockSpinner::ZEPDrwLockSpinner(ZEPDialog* iParent, const ZEPString& iName, const ZEPSettingInfo& iInfo,
                                     unsigned long iStyle)
    : ZEPDrwLockControl(iParent, iName, iInfo) {
  _pDialog = new ZEPDlgSpinner(this, Suffixed(iName, "_dialog"), iStyle);
  Initialize();
}

ZEPDlgSpinner* ZEPDrwLockSpinner::GetSpinner() const { return ZEPSysDynamicCast<ZEPDlgSpinner>(_pDialog); }

double ZEPDrwLockSpinner::GetValue() const {
  ZEPDlgSpinner* s = GetSpinner();
  return s ? s->GetValue() : 0.0;
}

void ZEPDrwLockSpinner::SetValue(double iValue, int iNotify) {
  if (ZEPDlgSpinner* s = GetSpinner()) s->SetValue(iValue, iNotify);
}

float ZEPDrwLockSpinner::GetCurrentValue() const {
  ZEPDlgSpinner* s = GetSpinner();
  return s ? s->GetCurrentValue() : 0.0f;
}

float ZEPDrwLockSpinner::SetCurrentValue(float iValue, int iNotify) {
  ZEPDlgSpinner* s = GetSpinner();
  return s ? s->SetCurrentValue(iValue, iNotify) : 0.0f;
}

const char* ZEPDrwLockSpinner::GetFormat() const {
  ZEPDlgSpinner* s = GetSpinner();
  return s ? s->GetFormat() : nullptr;
}

void ZEPDrwLockSpinner::SetFormat(const char* iFormat) {
  if (ZEPDlgSpinner* s = GetSpinner()) s->SetFormat(iFormat);
}

void ZEPDrwLockSpinner::GetMinMaxStep(double& oMin, double& oMax, double& oStep) const {
  if (ZEPDlgSpinner* s = GetSpinner()) s->GetMinMaxStep(oMin, oMax, oStep);
}

void ZEPDrwLockSpinner::SetMinMaxStep(double iMin, double iMax, double iStep) {
  // The trailing 0 is fixed here; the settings services also call the toolkit spinner's
  // SetMinMaxStep with 0.
  if (ZEPDlgSpinner* s = GetSpinner()) s->SetMinMaxStep(iMin, iMax, iStep, 0);
}

// The two SetRange overloads differ only in the type of the third argument. An int step count
// passes 1 as the last toolkit argument, and a float step size passes 0. So SetRange(0.f, 10.f, 5)
// picks this version and SetRange(0.f, 10.f, 0.5f) picks the next.
void ZEPDrwLockSpinner::SetRange(float iMin, float iMax, int iSteps) {
  if (ZEPDlgSpinner* s = GetSpinner()) s->SetRange(iMin, iMax, iSteps, 1);
}

void ZEPDrwLockSpinner::SetRange(float iMin, float iMax, float iStep) {
  if (ZEPDlgSpinner* s = GetSpinner()) s->SetRange(iMin, iMax, iStep, 0);
}

// Like the setters, the two GetRange overloads are told apart by the type of the third reference.
void ZEPDrwLockSpinner::GetRange(float& oMin, float& oMax, int& oSteps) const {
  if (ZEPDlgSpinner* s = GetSpinner()) s->GetRange(oMin, oMax, oSteps);
}

void ZEPDrwLockSpinner::GetRange(float& oMin, float& oMax, float& oStep) const {
  if (ZEPDlgSpinner* s = GetSpinner()) s->GetRange(oMin, oMax, oStep);
}

int ZEPDrwLockSpinner::GetVisibleTextWidth() const {
  ZEPDlgSpinner* s = GetSpinner();
  return s ? s->GetVisibleTextWidth() : 0;
}

void ZEPDrwLockSpinner::SetVisibleTextWidth(int iWidth) {
  if (ZEPDlgSpinner* s = GetSpinner()) s->SetVisibleTextWidth(iWidth);
}

ZEPNotification* ZEPDrwLockSpinner::GetSpinnerModifyNotification() {
  ZEPDlgSpinner* s = GetSpinner();
  return s ? s->GetSpinnerModifyNotification() : nullptr;
}
