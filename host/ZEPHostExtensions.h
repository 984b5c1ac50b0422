// Operations the drafting base settings module needs beyond the host's dialog toolkit and
// settings contract. A host that embeds the module must provide each of them; everything else
// the module calls is in that contract.
#pragma once

#include "ZEPDialog.h"

// The icon name line iIndex of iCombo was added with (ZEPDlgCombo::SetLine with an icon name),
// empty for a line added without one. Answers iIndex; -1 with oIconName empty when the combo has
// no such line. The main page tells its PLM standards from its folder standards by this icon.
int ZEPDlgComboGetLineIconName(const ZEPDlgCombo& iCombo, int iIndex, ZEPString& oIconName);
