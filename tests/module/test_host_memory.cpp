// The host stand-in's memory: catalog texts shared by the widgets that show them, the memory of
// destroyed widgets kept for the next ones, a padlock's widgets.
#include "TestSupport.h"
#include "ZEPDrwLockCheckButton.h"

#include <filesystem>
#include <fstream>
#include <thread>
#include <tuple>

using HostMemory = ZEPHostTest;

// A shared text is one for all its copies, and each copy still behaves as a value of its own.
TEST_F(HostMemory, SharedTextsBehaveAsValues) {
  const std::string text(40, 'a');
  ZEPUnicodeString shared = ZEPUnicodeString::Shared(text);
  ZEPUnicodeString copy = shared;
  copy.RemoveTail(10);
  EXPECT_EQ(shared.str(), text);
  EXPECT_EQ(copy.str(), std::string(30, 'a'));
  ZEPUnicodeString plain("short");
  plain = shared;
  shared = ZEPUnicodeString("other");
  EXPECT_EQ(plain.str(), text);
  const ZEPUnicodeString& same = plain;
  plain = same;
  EXPECT_EQ(plain, ZEPUnicodeString(text));
  ZEPUnicodeString moved = std::move(plain);
  EXPECT_EQ(moved.str(), text);
  EXPECT_EQ(moved.SubString(38, 5).str(), "aa");
}

// Removing characters from the end keeps what keeping the first characters keeps.
TEST_F(HostMemory, RemoveTailCountsCharactersFromTheEnd) {
  const std::tuple<const char*, int, const char*> cases[] = {
      {"Norme\xc3\xa9", 1, "Norme"}, {"a\xc3\xa9", 2, ""}, {"ab", 5, ""},
      {"ab", 0, "ab"},                {"\x80\x80" "A", 1, "\x80\x80"}, {"\x80\x80" "A", 2, ""}};
  for (const auto& [text, count, left] : cases) {
    ZEPUnicodeString s = ZEPUnicodeString::Shared(text);
    s.RemoveTail(count);
    EXPECT_EQ(s.str(), left) << text << " less " << count;
    const ZEPUnicodeString whole(text);
    EXPECT_EQ(s, whole.SubString(0, whole.GetLengthInChar() - count)) << text << " less " << count;
  }
}

// Widgets share their catalog's texts: a widget whose text changes changes alone, and every
// widget keeps its texts when the catalogs are forgotten.
TEST_F(HostMemory, WidgetsKeepTheirCatalogTextsWhenTheCatalogsGo) {
  struct Page : ZEPDlgFrame {
    using ZEPDlgFrame::ZEPDlgFrame;
    ZEPString GetResourceFilename(int iIndex) const override {
      return iIndex >= 1 ? ZEPDlgFrame::GetResourceFilename(iIndex - 1) : "ZEPTestSharedTexts";
    }
  };
  const std::string dir = ::testing::TempDir() + "zep_shared_catalogs";
  std::filesystem::create_directories(dir + "/catalogs");
  const std::string title = "Snap the points to the grid of the sheet";
  const std::string help = "Points placed in a view go to the nearest node of the grid";
  std::ofstream(dir + "/catalogs/ZEPTestSharedTexts.msg")
      << "checkSnap.Title = \"" << title << "\";\ncheckSnap.LongHelp = \"" << help << "\";\n";
  ScopedEnv resources("ZEP_RESOURCES", dir.c_str());
  ZEPMsgCatalog::Reset();
  Page page(&_root, "page", 0x80001);
  ZEPSettingInfo info;
  auto* first = new ZEPDrwLockCheckButton(&page, "checkSnap", info, 0);
  auto* second = new ZEPDrwLockCheckButton(&page, "checkSnap", info, 0);
  first->SetTitle("Snap");
  ZEPMsgCatalog::Reset();
  EXPECT_EQ(first->GetTitle().str(), "Snap");
  EXPECT_EQ(second->GetTitle().str(), title);
  EXPECT_EQ(second->GetLock()->GetLongHelp().str(), help);
  EXPECT_EQ(second->GetDialog()->GetLongHelp().str(), help);
  ZEPMsgCatalog::Reset(); // the catalogs of ZEP_RESOURCES, put back as the test ends
}

// Widgets made in one thread may be destroyed in another, while both make and destroy others.
TEST_F(HostMemory, WidgetsMayEndInAnotherThread) {
  std::vector<ZEPDialog*> made;
  for (int i = 0; i < 50; ++i) made.push_back(new ZEPDlgLabel(nullptr, "label" + std::to_string(i)));
  std::thread other([&made] {
    for (ZEPDialog* w : made) delete w;
    for (int i = 0; i < 50; ++i) delete new ZEPDlgCheckButton(nullptr, "check");
    made.assign(1, new ZEPDlgLabel(nullptr, "fromTheOtherThread"));
  });
  other.join();
  EXPECT_EQ(made.at(0)->GetOwnName(), "fromTheOtherThread");
  delete made[0];
  auto* again = new ZEPDlgLabel(nullptr, "again");
  EXPECT_EQ(again->GetOwnName(), "again");
  delete again;
}

// A padlock keeps every widget given to it disabled while locked, whichever of them goes first.
TEST_F(HostMemory, APadlockGovernsEachWidgetGivenToIt) {
  ZEPSettingInfo open;
  auto* lock = new ZEPDlgLock(&_root, "lock", open);
  auto* a = new ZEPDlgCheckButton(&_root, "a");
  auto* b = new ZEPDlgCheckButton(&_root, "b");
  auto* c = new ZEPDlgCheckButton(&_root, "c");
  for (ZEPDialog* w : {static_cast<ZEPDialog*>(a), static_cast<ZEPDialog*>(b), static_cast<ZEPDialog*>(c),
                       static_cast<ZEPDialog*>(b)})
    lock->AddAssociatedDialog(w);
  delete a;
  lock->SetLocked(true);
  EXPECT_EQ(b->GetSensitivity(), ZEPDlgDisable);
  EXPECT_EQ(c->GetSensitivity(), ZEPDlgDisable);
  lock->RemoveAssociatedDialog(b);
  EXPECT_EQ(b->GetGoverningLock(), nullptr);
  lock->SetLocked(false);
  EXPECT_EQ(b->GetSensitivity(), ZEPDlgDisable);
  EXPECT_EQ(c->GetSensitivity(), ZEPDlgEnable);
  delete lock;
  EXPECT_EQ(c->GetGoverningLock(), nullptr);
}
