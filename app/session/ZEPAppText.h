// Texts as people are shown them, whatever the front end.
#pragma once

#include <string>

namespace zepapp {

// Text safe to print to a terminal: control characters (C0 but line feed and tab, DEL, C1) and
// bytes that are not UTF-8 shown as \xNN; everything else as it is.
std::string Printable(const std::string& iText);

} // namespace zepapp
