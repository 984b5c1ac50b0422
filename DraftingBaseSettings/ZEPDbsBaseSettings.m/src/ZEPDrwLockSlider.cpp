/*
 * Wraps a toolkit slider in a lock control. Each method casts the stored dialog to a slider; when
 * that fails it returns 0.0f or nullptr, or does nothing.
 */
#include "ZEPDrwLockSlider.h"

ZEPDrwLockSlider::ZEPDrwLockSlider(ZEPDialog* iParent, const ZEPString& iName, const ZEPSettingInfo& iInfo,
                                   unsigned long iStyle)
    : ZEPDrwLockControl(iParent, iName, iInfo) {
  _pDialog = new ZEPDlgSlider(this, Suffixed(iName, "_dialog"), iStyle);
  Initialize();
}

ZEPDlgSlider* ZEPDrwLockSlider::Slider() const { return ZEPSysDynamicCast<ZEPDlgSlider>(_pDialog); }

float ZEPDrwLockSlider::GetCurrentValue() const {
  ZEPDlgSlider* s = Slider();
  return s ? s->GetCurrentValue() : 0.0f;
}

ZEPNotification* ZEPDrwLockSlider::GetSliderDragNotification() {
  ZEPDlgSlider* s = Slider();
  return s ? s->GetSliderDragNotification() : nullptr;
}

float ZEPDrwLockSlider::SetCurrentValue(float iValue, int iNotify) {
  ZEPDlgSlider* s = Slider();
  return s ? s->SetCurrentValue(iValue, iNotify) : 0.0f;
}

// iSteps is forwarded as is; unlike the spinner wrapper's SetRange, no extra argument is added.
void ZEPDrwLockSlider::SetRange(float iMin, float iMax, int iSteps) {
  if (ZEPDlgSlider* s = Slider()) s->SetRange(iMin, iMax, iSteps);
}
