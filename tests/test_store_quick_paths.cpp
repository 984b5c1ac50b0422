// The store's quick paths against the thorough ones: numbers read as from_chars reads them, and
// a save of a quickly loaded file that finds its attribute where the load noted it.
#include "ZEPAppSettingsFile.h"
#include "ZEPAppSettingsFormat.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include <unistd.h>

namespace {

using namespace zepapp;

std::string ReadAll(const std::filesystem::path& iPath) {
  std::ifstream in(iPath);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Numbers of every form the quick reader takes (integers to 20 digits, fractions of every
// length and scale, exponents, negative zero): each reads as the thorough reader reads it, bit
// for bit.
TEST(StoreQuickPaths, NumbersReadAsTheThoroughReaderReadsThem) {
  std::mt19937_64 random(7);
  std::string text = "{\"format\": 1, \"settings\": {\"R\": {";
  std::vector<std::string> numbers{"0", "-0", "-0.0", "0.5", "1e3", "-2.5E-3", "123456789012345678",
                                   "1234567890123456789", "18446744073709551615", "-9223372036854775808"};
  for (int i = 0; i < 3000; ++i) {
    const int length = 1 + static_cast<int>(random() % 20), point = static_cast<int>(random() % length);
    const int digits = point == 0 ? std::min(length, 19) : length; // whole numbers within 64 bits
    std::string number = random() % 2 ? "-" : "";
    for (int d = 0; d < digits; ++d) {
      if (d == digits - point && point > 0) number += '.';
      number += static_cast<char>('0' + (d == 0 && digits - point > 1 ? 1 + random() % 9 : random() % 10));
    }
    if (random() % 8 == 0) number += "e" + std::to_string(static_cast<int>(random() % 40) - 20);
    numbers.push_back(number);
  }
  for (std::size_t i = 0; i < numbers.size(); ++i)
    text += (i ? ", \"a" : "\"a") + std::to_string(100000 + i) + "\": {\"double\": " + numbers[i] + "}";
  text += "}}}";
  ZEPAppSettingsValues quick;
  ZEPAppSettingsDoc thorough;
  ASSERT_TRUE(ReadSettingsValues(text, quick));
  ASSERT_TRUE(ParseSettingsTextThoroughly(text, "numbers.json", false, thorough).empty());
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    const std::string name = "a" + std::to_string(100000 + i);
    const double expected = std::get<std::vector<double>>(*thorough.settings.at("R").at(name).value).at(0);
    const double read = std::get<std::vector<double>>(quick.settings.at("R").at(name)).at(0);
    EXPECT_EQ(std::signbit(expected), std::signbit(read)) << numbers[i];
    EXPECT_EQ(expected, read) << numbers[i];
  }
}

// The attribute saved is the one of its repository, also when the same name (and the same text)
// comes earlier in another repository and in the preferences; the rest of the file stays as it
// was, and a second save in the same run (the text has changed) finds its place again.
TEST(StoreQuickPaths, ASaveFindsTheAttributeOfItsOwnRepository) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("zep-quick-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string file = (dir / "settings.json").string();
  const std::string original =
      "{\n  \"format\": 1,\n  \"settings\": {\n"
      "    \"Aaa\": {\n      \"Same\": {\n        \"int\": 1\n      }\n    },\n"
      "    \"Bbb\": {\n      \"Other\": {\n        \"text\": \"\\\"Same\\\": {\"\n      },\n"
      "      \"Same\": {\n        \"int\": 1\n      }\n    }\n  },\n"
      "  \"preferences\": {\n    \"Bbb\": {\n      \"Same\": {\n        \"int\": 1\n      }\n    }\n  }\n}\n";
  std::ofstream(file) << original;
  ZEPSysSettingRepository::CloseAll();
  {
    ZEPAppSettingsFile store;
    ASSERT_TRUE(SUCCEEDED(store.Load(file)));
    ZEPSysSettingRepository* repo = store.OpenSettings("Bbb");
    ASSERT_NE(nullptr, repo);
    const int seven = 7, eight = 8;
    ASSERT_EQ(1, repo->WriteAttr("Same", &seven, 1));
    ASSERT_TRUE(SUCCEEDED(repo->SaveRepository()));
    std::string expected = original;
    const std::size_t at = expected.find("\"int\": 1", expected.find("\"Same\"", expected.find("\"Bbb\"")));
    expected.replace(at, 8, "\"int\": 7");
    EXPECT_EQ(expected, ReadAll(file));
    ASSERT_EQ(1, repo->WriteAttr("Same", &eight, 1));
    ASSERT_TRUE(SUCCEEDED(repo->SaveRepository()));
    expected.replace(at, 8, "\"int\": 8");
    EXPECT_EQ(expected, ReadAll(file));
  }
  ZEPSysSettingRepository::CloseAll();
  std::filesystem::remove_all(dir);
}

} // namespace
