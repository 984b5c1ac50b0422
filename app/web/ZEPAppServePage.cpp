#include "ZEPAppServePage.h"

#include "ZEPAppAssets.h"

namespace zepapp {

namespace {

void InsertBefore(std::string& ioText, const std::string& iMark, const std::string& iWhat) {
  const std::size_t at = ioText.rfind(iMark);
  if (at != std::string::npos) ioText.insert(at, iWhat);
}

} // namespace

std::string LivePage(const std::string& iDocument, const std::string& iToken, const std::string& iNonce) {
  std::string page = iDocument;
  InsertBefore(page, "</head>",
               "<link rel=\"icon\" href=\"data:,\">\n<style>\n" + std::string(ZEPAppLiveStyle) + "</style>\n");
  // The token is hexadecimal and the nonce too: nothing in them needs escaping.
  InsertBefore(page, "</body>",
               "<script nonce=\"" + iNonce + "\">\nconst TOKEN = \"" + iToken + "\";\n\n" + ZEPAppLiveScript +
                   "</script>\n");
  return page;
}

} // namespace zepapp
