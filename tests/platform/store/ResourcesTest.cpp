// Packed text assets by name, from whichever data folder is current.
#include "platform/store/Resources.h"

#include <gtest/gtest.h>

#include "platform/services/Application.h"
#include "platform/store/PackFile.h"
#include "platform/store/ScratchFolder.h"

namespace {
using engine::Resources;
using testing_support::ScratchFolder;

// Checks that named text comes from the pack in whichever folder the data path points at. A test
// writes resources.pak into a scratch folder, calls SetDataPath and reads through Resources, with
// no reload call in between. The data path is shared by the whole process, so TearDown puts it
// back before the scratch folders are destroyed with the fixture.
class ResourcesTest : public ::testing::Test {
 protected:
  void TearDown() override { engine::Application::SetDataPath(std::string(ZORBLAST_BINARY_DIR) + "/bin/data"); }
  static void Pack(const ScratchFolder& folder, std::vector<engine::PackEntry> entries) {
    testing_support::WriteAll(folder / "resources.pak", engine::PackFile::Write(std::move(entries), nullptr).value());
  }
  ScratchFolder first, second;
};

TEST_F(ResourcesTest, LooksUpByNameAndKindAndFollowsTheDataFolder) {
  // The entries are packed in an order that differs from the one Names() must give. Names sort by
  // byte value, so the capital in "EnemyInfo" puts it before "about" and "waveInfo".
  Pack(first, {{"EnemyInfo", "table", "", "code,hp\n1,2"}, {"waveInfo", "json", "", "{}"}, {"about", "text", "", "hi"}});
  Pack(second, {{"EnemyInfo", "table", "", "code,hp\n9,9"}});

  engine::Application::SetDataPath(first.path());
  EXPECT_EQ(Resources::LoadText("EnemyInfo"), "code,hp\n1,2");
  EXPECT_EQ(Resources::LoadText("about"), "hi");
  // Lookup is case-sensitive, so a name differing only in its first letter finds nothing.
  EXPECT_EQ(Resources::LoadText("enemyinfo"), std::nullopt);
  EXPECT_EQ(Resources::Names(), (std::vector<std::string>{"EnemyInfo", "about", "waveInfo"}));
  EXPECT_EQ(Resources::Names(Resources::kTable), (std::vector<std::string>{"EnemyInfo"}));
  EXPECT_EQ(Resources::Names(Resources::kJson), (std::vector<std::string>{"waveInfo"}));

  engine::Application::SetDataPath(second.path());
  EXPECT_EQ(Resources::LoadText("EnemyInfo"), "code,hp\n9,9");
  // "about" exists only in the first pack, so finding it here would mean text was kept from the
  // old folder.
  EXPECT_EQ(Resources::LoadText("about"), std::nullopt);
}

TEST_F(ResourcesTest, MissingOrBrokenPackReadsAsEmptyAndSaysWhy) {
  testing_support::WriteAll(second / "resources.pak", "ZPAK garbage");
  const struct {
    const ScratchFolder& folder;
    const char* says;
  } cases[] = {{first, "no packed resources"}, {second, "are broken"}};
  for (const auto& c : cases) {
    engine::Application::SetDataPath(c.folder.path());
    testing::internal::CaptureStderr();
    EXPECT_EQ(Resources::LoadText("waveInfo"), std::nullopt);
    EXPECT_TRUE(Resources::Names().empty());
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find(c.says), std::string::npos) << err;
    // find and rfind meet only when the message occurs once, although both LoadText and Names ran
    // into the same bad pack.
    EXPECT_EQ(err.find(c.says), err.rfind(c.says)) << "said more than once: " << err;
  }
}

}  // namespace
