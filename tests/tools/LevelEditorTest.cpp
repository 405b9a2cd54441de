// The level editor's operations over the game's RoadLoad, without a window.
#include <gtest/gtest.h>

#include "frontend/tools/LevelEditor.h"
#include "game/road/RoadLoadMgr.h"
#include "tests/road/RoadTestEnv.h"

using namespace tovrin;
namespace fs = std::filesystem;

namespace {

// An editor opened on one level, saving into its own temporary folder, plus the lists as they
// stood on opening. The folder is declared before the editor because members are built in
// declaration order and the editor's options need its path.
struct Edit {
  roadtest::TempDir out{"leveledit"};
  LevelEditor editor;
  std::vector<std::string> pieces0;
  std::vector<ItemData> items0;
  explicit Edit(int level = 4) : editor(Options(level, out.str())) {
    EXPECT_EQ(LevelEditor::CheckUsage(Options(level, out.str())), "");
    std::string why;
    EXPECT_TRUE(editor.Open(why)) << why;
    pieces0 = editor.pieces();
    items0 = editor.items();
  }
  static LevelEditor::Options Options(int level, const std::string& out) {
    LevelEditor::Options o;
    o.level = level;
    o.resources = roadtest::GameResources();
    o.outDir = out;
    return o;
  }
};

}  // namespace

TEST(LevelEditor, OpensTheLevelFromItsFiles) {
  Edit e;
  auto& mgr = RoadLoadMgr::Instance();
  // The editor must hold exactly what the game's own loader reads for the same level.
  EXPECT_EQ(e.pieces0, mgr.LoadLevel("Tovrin", "Level_4"));
  EXPECT_EQ(e.items0, mgr.LoadItem("Tovrin", "Level_4"));
}

TEST(LevelEditor, PieceAndItemEditsAndResetChangeTheLists) {
  Edit e;
  e.editor.ChoosePiece(2);
  e.editor.AppendPiece();
  ASSERT_EQ(e.editor.pieces().size(), e.pieces0.size() + 1);
  EXPECT_EQ(e.editor.pieces().back(), "Road_3_right");  // the third piece of the list
  e.editor.RemoveLastPiece();
  EXPECT_EQ(e.editor.pieces(), e.pieces0);

  // An item at the cursor (the road's start until moved), then the one
  // nearest the cursor removed: the new one, not the first of the level.
  e.editor.ChooseItem(-1);  // wraps to the last group
  e.editor.AddItemAtCursor();
  ASSERT_EQ(e.editor.items().size(), e.items0.size() + 1);
  EXPECT_EQ(e.editor.items().back().name, "ItemGroup_028");
  EXPECT_EQ(e.editor.items().back().distance, 0.0f);
  e.editor.RemoveItemNearCursor();
  EXPECT_EQ(e.editor.items(), e.items0);

  e.editor.ResetRoad();
  EXPECT_TRUE(e.editor.pieces().empty());
  EXPECT_TRUE(e.editor.items().empty());
  e.editor.RemoveLastPiece();  // nothing left to remove: no harm
  // Nothing was saved after the reset, so reloading brings back the lists as first opened.
  e.editor.Reload();
  EXPECT_EQ(e.editor.pieces(), e.pieces0);
  EXPECT_EQ(e.editor.items(), e.items0);
}

TEST(LevelEditor, AnEditSurvivesClosingForAPlayTest) {
  Edit e;
  e.editor.AppendPiece();
  e.editor.AddItemAtCursor();
  auto pieces = e.editor.pieces();
  auto items = e.editor.items();
  // The edits are not saved before closing, so the second Open has to keep the lists held in
  // memory; reading the files again would lose both additions.
  e.editor.Close();
  EXPECT_FALSE(e.editor.isOpen());
  std::string why;
  ASSERT_TRUE(e.editor.Open(why)) << why;
  EXPECT_EQ(e.editor.pieces(), pieces);
  EXPECT_EQ(e.editor.items(), items);
}

TEST(LevelEditor, SavesThePairOrNothing) {
  Edit e;
  e.editor.AppendPiece();
  ASSERT_TRUE(e.editor.Save());
  // Both files are read back with the game's parsers, so the comparison is on the lists and not on
  // the text layout.
  EXPECT_EQ(RoadLoadMgr::ParseLevel(e.out.Read("Level/Tovrin/Level_4.txt")), e.editor.pieces());
  EXPECT_EQ(RoadLoadMgr::ParseItem(e.out.Read("Item/Tovrin/Level_4.txt")), e.editor.items());

  // The item folder gone: the save is refused, says why, and the piece file
  // keeps what it held.
  const std::string kept = e.out.Read("Level/Tovrin/Level_4.txt");
  fs::remove_all(e.out.root / "Item/Tovrin");
  // One more piece makes the editor differ from the saved file; without it, a wrongly written
  // piece file would look the same as an untouched one.
  e.editor.AppendPiece();
  EXPECT_FALSE(e.editor.Save());
  EXPECT_EQ(e.out.Read("Level/Tovrin/Level_4.txt"), kept);
  auto lines = e.editor.PanelLines();
  EXPECT_NE(lines.back().find("NOT SAVED"), std::string::npos) << lines.back();
  EXPECT_NE(lines.back().find("does not exist"), std::string::npos) << lines.back();
  // The piece file and the item file share this name, so a leftover temporary file from the
  // refused save would fail here.
  for (auto& f : fs::recursive_directory_iterator(e.out.root))
    EXPECT_TRUE(f.is_directory() || f.path().filename() == "Level_4.txt") << f.path();
}

TEST(LevelEditor, RefusesWhatItCannotEdit) {
  roadtest::TempDir out("leveledit_bad");
  // A plain file where a folder is needed: nothing can be created below it, which makes the second
  // case's output path unusable.
  std::ofstream(out.root / "file") << "x";
  struct Case {
    int level;
    std::string outDir, says;
  } cases[] = {
      {12, out.str(), "level 12 is generated from its number"},
      {1, (out.root / "file/below").string(), "cannot write level files under"},
  };
  for (auto& c : cases) {
    // The options are filled in by hand because Edit expects the usage check to pass and the level
    // to open.
    LevelEditor::Options o;
    o.level = c.level;
    o.resources = roadtest::GameResources();
    o.outDir = c.outDir;
    EXPECT_NE(LevelEditor::CheckUsage(o).find(c.says), std::string::npos) << LevelEditor::CheckUsage(o);
  }
}
