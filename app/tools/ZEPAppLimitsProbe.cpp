// Run when the program is built: prints what every control that stores numbers takes, read
// from the pages opened on the application's defaults, so that each command starts with the
// limits instead of opening every page to learn them.
#include "ZEPAppSettingsRules.h"

#include <iostream>

int main() {
  std::cout << zepapp::ProbedLimitsText();
  return std::cout.good() ? 0 : 1;
}
