// The rules the settings files are checked against, built one at a time as values are checked.
#include "ZEPAppBinding.h"
#include "ZEPAppSettingsRules.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

extern const char ZEPAppLimitsText[]; // the limits read from the pages when the program was built

using namespace zepapp;

namespace {

// Values of a rule's kind and count that its check must judge: inside and outside the limits.
std::vector<ZEPAppValue> Samples(const ZEPAppAttrRule& iRule) {
  const std::size_t n = iRule.count == kAnyCount ? 2 : iRule.count;
  std::vector<ZEPAppValue> samples;
  if (iRule.type == 3) {
    samples.push_back(std::vector<std::string>(n, "ISO"));
    samples.push_back(std::vector<std::string>(n, "a\tb"));
    return samples;
  }
  for (double v : {-1e9, -1.0, 0.0, 0.5, 1.0, 2.0, 3.0, 7.0, 25.0, 1e9}) {
    if (iRule.type == 0) samples.push_back(std::vector<double>(n, v));
    if (iRule.type == 1 && v == static_cast<int>(v)) samples.push_back(std::vector<int>(n, static_cast<int>(v)));
    if (iRule.type == 2 && v >= 0 && v == static_cast<unsigned>(v))
      samples.push_back(std::vector<unsigned>(n, static_cast<unsigned>(v)));
  }
  return samples;
}

} // namespace

// The book answers, for every stored attribute, the rule the whole table gives it (the first row
// of the attribute): same kind, count and verdicts, its limits read from their own line of the
// limits text; and nothing for what the table does not hold.
TEST(AppRules, TheBookGivesEveryAttributeTheTablesRule) {
  UseLimitsText(ZEPAppLimitsText);
  const std::shared_ptr<const ZEPAppRuleBook> book = AppSettingRuleBook();
  std::set<std::pair<std::string, std::string>> seen;
  int checked = 0;
  for (const ZEPAppAttrRule& rule : AppSettingRules()) {
    if (!seen.emplace(rule.repository, rule.attribute).second) continue;
    SCOPED_TRACE(rule.repository + "/" + rule.attribute);
    EXPECT_TRUE(book->Names(ZEPAppRepoKind::Setting, rule.repository));
    const ZEPAppAttrRule* found = book->Find(ZEPAppRepoKind::Setting, rule.repository, rule.attribute);
    ASSERT_NE(nullptr, found);
    EXPECT_EQ(rule.type, found->type);
    EXPECT_EQ(rule.count, found->count);
    ASSERT_EQ(static_cast<bool>(rule.check), static_cast<bool>(found->check));
    if (!rule.check) continue;
    for (const ZEPAppValue& value : Samples(rule)) {
      EXPECT_EQ(rule.check(value), found->check(value));
      ++checked;
    }
  }
  EXPECT_GT(checked, 1000); // the limits of every kind of control were compared
  EXPECT_EQ(nullptr, book->Find(ZEPAppRepoKind::Setting, "DraftingOptions", "DrwNoSuchAttribute"));
  const ZEPAppSetting& first = AppSettings().front();
  EXPECT_EQ(nullptr, book->Find(ZEPAppRepoKind::Setting, "NoSuchRepository", first.stored));
  EXPECT_EQ(nullptr, book->Find(ZEPAppRepoKind::Preference, first.repository, first.stored));
  EXPECT_FALSE(book->Names(ZEPAppRepoKind::Setting, "NoSuchRepository"));
}
