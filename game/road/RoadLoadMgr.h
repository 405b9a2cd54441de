#pragma once
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/app/Singleton.h"
#include "game/road/ItemData.h"

namespace tovrin {

// Reads and writes the two text files of a hand-made level.
//
// Piece file "Level/<type>/<name>": piece names separated by single spaces.
// Item file "Item/<type>/<name>": one "name distance" line per item, lines
// joined by "\n". Reading splits at every "\n" and " " and trims nothing but
// one CR at the end of a line (files saved with CR LF read as with LF);
// writing uses LF. A file past one of the limits below reads as missing,
// with an error naming the file and the limit.
// Writing goes below a save folder the authoring tool sets; the game itself
// never sets one, so it never writes.
class RoadLoadMgr : public Singleton<RoadLoadMgr> {
 public:
  // Limits far above any real level (the longest hand-made one has 20 pieces).
  static constexpr size_t kMaxPieces = 1000;
  static constexpr size_t kMaxItems = 2000;
  static constexpr size_t kMaxFileBytes = 256u << 10;

  void Init() {}
  void Clear() {}

  // The piece names of a level file; empty (with an error) when it is missing.
  std::vector<std::string> LoadLevel(const std::string& _path, const std::string& _name, char split = ' ');
  // The items of an item file; empty (with an error) when it is missing.
  std::vector<ItemData> LoadItem(const std::string& _path, const std::string& name, char split = ' ');
  // As above, but nothing at all when the file is missing or unreadable.
  std::optional<std::vector<std::string>> TryLoadLevel(const std::string& _path, const std::string& _name);
  std::optional<std::vector<ItemData>> TryLoadItem(const std::string& _path, const std::string& name);

  // Both files of a level, all or nothing: both lists are checked first, each
  // file is written beside its final name and renamed over it; false (and an
  // error) when nothing was changed.
  bool SaveLevelFiles(const std::string& _path, const std::string& _name, const std::vector<std::string>& pieces,
                      const std::vector<ItemData>& items);
  // Write the files below SaveFolder(); false (and an error) when nothing was written.
  bool SaveLevel(const std::string& _path, const std::string& _name, const std::vector<std::string>& list);
  bool SaveItem(const std::string& _path, const std::string& name, const std::vector<ItemData>& list);
  // Writes info to path + "/" + name + ".txt" (UTF-8, no byte-order mark). The folder must exist.
  bool Createfile(const std::string& info, const std::string& path, const std::string& name);
  void CheckFilder(const std::string& path) {}
  // A reader of path + "/" + name + ".txt", or nothing ("Not found file ..." logged).
  std::unique_ptr<std::ifstream> LoadFile(const std::string& path, const std::string& name);

  // A level the authoring tool is editing, read in place of its files until
  // cleared, so that an edit can be played before it is saved.
  void SetDraft(const std::string& _path, const std::string& _name, std::vector<std::string> pieces,
                std::vector<ItemData> items);
  void ClearDrafts() { m_drafts.clear(); }

  // The folder that holds "Level/" and "Item/" when saving; "" refuses every save.
  void SetSaveFolder(std::string folder) { m_saveFolder = std::move(folder); }
  const std::string& SaveFolder() const { return m_saveFolder; }

  // Resource paths of the two files.
  static std::string LevelPath(const std::string& _path, const std::string& _name);
  static std::string ItemPath(const std::string& _path, const std::string& _name);

  // The text formats, for tools and tests. source names the file in warnings.
  static std::vector<std::string> ParseLevel(const std::string& text);
  static std::vector<ItemData> ParseItem(const std::string& text, const std::string& source = "");
  static std::string FormatLevel(const std::vector<std::string>& list);
  static std::string FormatItem(const std::vector<ItemData>& list);
  // Why a list cannot be saved (it would not read back the same), or "".
  static std::string CheckLevel(const std::string& _name, const std::vector<std::string>& list);
  static std::string CheckItem(const std::string& name, const std::vector<ItemData>& list);
  // A float as its general text: up to 7 significant digits, "." as the point.
  static std::string FloatText(float v);
  // A whole token read as a float (the data tables' grammar); false when it is not one.
  static bool ParseFloat(const std::string& token, float& out);
  // A file or folder name that stays inside its folder.
  static bool IsSafeName(const std::string& name);

 private:
  // The folder a save of kind ("Level" or "Item") goes to, or "" (and an error).
  std::string SaveFolderOf(const std::string& kind, const std::string& _path, const std::string& _name) const;
  bool SaveUnder(const std::string& kind, const std::string& _path, const std::string& _name,
                 const std::string& info);
  static std::optional<std::string> ReadLimited(const std::string& path);

  std::unique_ptr<std::ofstream> m_sw;  // unused: saves write beside and rename
  std::unique_ptr<std::ifstream> m_sr;  // unused
  std::string m_saveFolder;
  struct Draft {
    std::vector<std::string> pieces;
    std::vector<ItemData> items;
  };
  std::map<std::string, Draft> m_drafts;  // by level file path
};

}  // namespace tovrin
