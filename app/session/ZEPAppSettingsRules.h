// What the application accepts as a stored value of each setting: the kind and count of its
// row in ZEPAppSettings.def and the limits of the control that shows it.
#pragma once

#include "ZEPAppSettingsFile.h"

#include <memory>
#include <string>
#include <vector>

namespace zepapp {

// One rule per row of ZEPAppSettings.def. Rows whose limits are not known here get a kind and
// count check only.
std::vector<ZEPAppAttrRule> AppSettingRules();
// The same rules as a book that builds each when a value of its attribute is first checked:
// one for the process.
std::shared_ptr<const ZEPAppRuleBook> AppSettingRuleBook();

// A number as it reads back to the same double: the shortest form, no fixed buffer, no
// grouping ("0.1", "1e+308", "-5").
std::string FormatNumber(double iValue);

// What every control that stores numbers takes (a spinner's limits per scale range, a combo's
// codes), read from the pages opened on the application's defaults, as text. The program
// reads it when it is built (tools/ZEPAppLimitsProbe.cpp) rather than at each start.
std::string ProbedLimitsText();
// The text ProbedLimitsText gave when the program was built, for the rules to use instead of
// opening every page; null: read the pages when the rules are first needed.
void UseLimitsText(const char* iText);

} // namespace zepapp
