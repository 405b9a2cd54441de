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
// joined by "\n". Reading splits at every "\n" and " " and trims nothing.
// Writing goes below a save folder the authoring tool sets; the game itself
// never sets one, so it never writes.
class RoadLoadMgr : public Singleton<RoadLoadMgr> {
 public:
  void Init() {}
  void Clear() {}

  // The piece names of a level file; empty (with an error) when it is missing.
  std::vector<std::string> LoadLevel(const std::string& _path, const std::string& _name, char split = ' ');
  // The items of an item file; empty (with an error) when it is missing.
  std::vector<ItemData> LoadItem(const std::string& _path, const std::string& name, char split = ' ');
  // As above, but nothing at all when the file is missing or unreadable.
  std::optional<std::vector<std::string>> TryLoadLevel(const std::string& _path, const std::string& _name);
  std::optional<std::vector<ItemData>> TryLoadItem(const std::string& _path, const std::string& name);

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
  // A float as its general text: up to 7 significant digits, "." as the point.
  static std::string FloatText(float v);
  // A whole token read as a float; false when it is not one (or not finite).
  static bool ParseFloat(const std::string& token, float& out);
  // A file or folder name that stays inside its folder.
  static bool IsSafeName(const std::string& name);

 private:
  bool SaveUnder(const std::string& kind, const std::string& _path, const std::string& _name,
                 const std::string& info);

  std::unique_ptr<std::ofstream> m_sw;  // writer of the last save (closed once written)
  std::unique_ptr<std::ifstream> m_sr;  // unused
  std::string m_saveFolder;
  struct Draft {
    std::vector<std::string> pieces;
    std::vector<ItemData> items;
  };
  std::map<std::string, Draft> m_drafts;  // by level file path
};

}  // namespace tovrin
