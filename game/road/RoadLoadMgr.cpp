/*
 * Turns the piece names and items of a level into text and back, and moves that text between
 * memory and files. Loading looks for a draft under the level's path first, then reads the file,
 * parses it and refuses a list over its limit. Saving runs the other way: the lists are checked,
 * formatted, written to a temporary file in the target folder and renamed over the final name. The
 * save folder and the drafts are the state shared between calls, so the folder has to be set
 * before a save.
 */
#include "game/road/RoadLoadMgr.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "game/data/TableText.h"

namespace tovrin {
namespace {
// Splits at each separator and keeps empty parts, so n separators give n + 1 parts: "a  b" split
// at spaces gives "a", "" and "b". Empty text gives one empty string, not an empty list.
std::vector<std::string> SplitAll(const std::string& text, char sep) {
  std::vector<std::string> out;
  size_t start = 0;
  while (true) {
    size_t at = text.find(sep, start);
    if (at == std::string::npos) {
      out.push_back(text.substr(start));
      return out;
    }
    out.push_back(text.substr(start, at - start));
    start = at + 1;
  }
}

// A name that would split differently when read back (a CR could end a line).
bool BreaksFormat(const std::string& name) {
  // "a b" as one piece name would come back as two pieces, which is why the save checks refuse it.
  return name.find_first_of(" \n\r") != std::string::npos;
}
}  // namespace

std::string RoadLoadMgr::LevelPath(const std::string& _path, const std::string& _name) {
  return _path.empty() ? "Level/" + _name : "Level/" + _path + "/" + _name;
}
std::string RoadLoadMgr::ItemPath(const std::string& _path, const std::string& _name) {
  return _path.empty() ? "Item/" + _name : "Item/" + _path + "/" + _name;
}

// A file saved on another system ends its lines in CR LF: one CR at the end
// of a line is part of the line break, not of the last name or number.
std::string& DropCr(std::string& line) {
  // Edits the caller's line in place and hands the same string back, so it can be split within the
  // same expression.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

// Line breaks and spaces both end a name, so "a b\r\nc" gives a, b and c in one flat list. Names
// are not checked against existing pieces here.
std::vector<std::string> RoadLoadMgr::ParseLevel(const std::string& text) {
  std::vector<std::string> out;
  for (auto& line : SplitAll(text, '\n'))
    for (auto& token : SplitAll(DropCr(line), ' ')) out.push_back(token);
  return out;
}

bool RoadLoadMgr::ParseFloat(const std::string& token, float& out) {
  return tabletext::ParseFloat(token, out);
}

std::vector<ItemData> RoadLoadMgr::ParseItem(const std::string& text, const std::string& source) {
  std::vector<ItemData> out;
  int lineNo = 0;
  for (auto& line : SplitAll(text, '\n')) {
    // Counted before any line is skipped, so the number in a warning matches the line a text
    // editor shows, starting at 1.
    ++lineNo;
    auto tokens = SplitAll(DropCr(line), ' ');
    // Blank lines, such as the one after a final line break, and lines with a name alone give no
    // item. Tokens after the second are ignored.
    if (tokens.size() < 2) continue;
    float d = 0;
    if (!ParseFloat(tokens[1], d)) {
      // An unreadable distance does not drop the item: it stays in the list at 0, so the other
      // items keep their order and count.
      d = 0;
      eng::log::Warning((source.empty() ? std::string("item file") : source) + " line " + std::to_string(lineNo) +
                        ": distance \"" + tokens[1] + "\" is not a number; reading it as 0");
    }
    out.emplace_back(tokens[0], d);
  }
  return out;
}

std::string RoadLoadMgr::FloatText(float v) {
  char buf[48];
  // Seven significant digits, not seven decimals: 1234.5678 is written as 1234.568, and 0.5 stays
  // 0.5. A distance may therefore change in its last digits on the first save.
  std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(v));
  return buf;
}

std::string RoadLoadMgr::FormatLevel(const std::vector<std::string>& list) {
  std::string s;
  for (size_t i = 0; i < list.size(); ++i) {
    // The separator goes between names only; one at the end would read back as an extra empty
    // name.
    if (i) s += ' ';
    s += list[i];
  }
  return s;
}

std::string RoadLoadMgr::FormatItem(const std::vector<ItemData>& list) {
  std::string s;
  for (size_t i = 0; i < list.size(); ++i) {
    // No line break follows the last item, and an empty list gives empty text.
    if (i) s += '\n';
    s += list[i].name + " " + FloatText(list[i].distance);
  }
  return s;
}

void RoadLoadMgr::SetDraft(const std::string& _path, const std::string& _name, std::vector<std::string> pieces,
                          std::vector<ItemData> items) {
  // Replaces an earlier draft of the same level. One entry under the level path holds both lists,
  // so pieces and items of a draft always change together.
  m_drafts[LevelPath(_path, _name)] = Draft{std::move(pieces), std::move(items)};
}

std::optional<std::string> RoadLoadMgr::ReadLimited(const std::string& path) {
  return eng::Resources::LoadText(path, kMaxFileBytes, "level file");
}

std::optional<std::vector<std::string>> RoadLoadMgr::TryLoadLevel(const std::string& _path,
                                                                  const std::string& _name) {
  // A draft is returned as it was set, without the piece limit that applies to files.
  if (auto d = m_drafts.find(LevelPath(_path, _name)); d != m_drafts.end()) return d->second.pieces;
  std::string path = LevelPath(_path, _name);
  auto text = ReadLimited(path);
  if (!text) return std::nullopt;
  auto list = ParseLevel(*text);
  // Exactly kMaxPieces names still load; one more makes the whole file count as unreadable rather
  // than being cut short.
  if (list.size() > kMaxPieces) {
    eng::log::Error("level file " + path + " lists " + std::to_string(list.size()) +
                    " pieces, more than the limit of " + std::to_string(kMaxPieces));
    return std::nullopt;
  }
  return list;
}

std::optional<std::vector<ItemData>> RoadLoadMgr::TryLoadItem(const std::string& _path, const std::string& name) {
  // Looked up by the level path, not the item path, because that is the key SetDraft stores under.
  if (auto d = m_drafts.find(LevelPath(_path, name)); d != m_drafts.end()) return d->second.items;
  std::string path = ItemPath(_path, name);
  auto text = ReadLimited(path);
  if (!text) return std::nullopt;
  auto list = ParseItem(*text, path);
  if (list.size() > kMaxItems) {
    eng::log::Error("item file " + path + " lists " + std::to_string(list.size()) + " items, more than the limit of " +
                    std::to_string(kMaxItems));
    return std::nullopt;
  }
  return list;
}

std::vector<std::string> RoadLoadMgr::LoadLevel(const std::string& _path, const std::string& _name, char) {
  auto list = TryLoadLevel(_path, _name);
  // A file refused for its size or its count ends up here too, after its own error. Callers that
  // must tell an absent file from an empty result use TryLoadLevel.
  if (!list) {
    eng::log::Error("level file " + LevelPath(_path, _name) + " is missing");
    return {};
  }
  return *list;
}

std::vector<ItemData> RoadLoadMgr::LoadItem(const std::string& _path, const std::string& name, char) {
  auto list = TryLoadItem(_path, name);
  // As in LoadLevel, absent and refused files both become an empty list; TryLoadItem keeps the
  // difference.
  if (!list) {
    eng::log::Error("item file " + ItemPath(_path, name) + " is missing");
    return {};
  }
  return *list;
}

// Accepts a single path component only, so "a/b" is refused even as a folder. Any other printable
// character passes, including spaces.
bool RoadLoadMgr::IsSafeName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  // Read as unsigned so that the bytes of non-ASCII UTF-8 letters, 0x80 and up, do not turn
  // negative and fail the control character test.
  for (unsigned char c : name)
    if (c < 0x20 || c == 0x7f || c == '/' || c == '\\' || c == ':') return false;
  return true;
}

// Returns the reason as text instead of logging it, so that callers can add to the message. Empty
// names are allowed: a, "" and b are written with two spaces and split back into the same three.
std::string RoadLoadMgr::CheckLevel(const std::string& _name, const std::vector<std::string>& list) {
  if (list.size() > kMaxPieces)
    return "cannot save level " + _name + ": " + std::to_string(list.size()) + " pieces, more than the limit of " +
           std::to_string(kMaxPieces);
  for (auto& n : list)
    if (BreaksFormat(n)) return "cannot save level " + _name + ": piece name \"" + n + "\" holds a space, CR or line break";
  return "";
}

std::string RoadLoadMgr::CheckItem(const std::string& name, const std::vector<ItemData>& list) {
  if (list.size() > kMaxItems)
    return "cannot save items of " + name + ": " + std::to_string(list.size()) + " items, more than the limit of " +
           std::to_string(kMaxItems);
  for (auto& it : list) {
    if (it.name.empty() || BreaksFormat(it.name))
      return "cannot save items of " + name + ": item name \"" + it.name + "\" is empty or holds a space, CR or line break";
    // NaN and infinity are refused before formatting, so only finite numbers reach the file.
    if (!std::isfinite(it.distance)) return "cannot save items of " + name + ": " + it.name + " has no finite distance";
  }
  return "";
}

namespace {
// Writes info to a temporary file beside `file`; its name, or "" (and an error).
std::string WriteBeside(const std::string& file, const std::string& info) {
  std::string temp = file + ".saving";
  // Binary mode keeps "\n" as a single LF on Windows, and truncation discards what an interrupted
  // save may have left under this name.
  std::ofstream out(temp, std::ios::binary | std::ios::trunc);
  if (!out) {
    eng::log::Error("cannot write " + temp);
    return "";
  }
  out << info;
  // Closed before the check because buffered text may reach the disk only now; a full disk can
  // show up here and not at the write above.
  out.close();
  if (out.fail()) {
    eng::log::Error("writing " + temp + " failed");
    std::error_code ec;
    std::filesystem::remove(temp, ec);
    return "";
  }
  return temp;
}

// The temporary file must lie in the same folder as the target, since a rename cannot cross file
// systems. On failure the temporary file is removed and the target keeps its old content.
bool MoveOver(const std::string& temp, const std::string& file) {
  std::error_code ec;
  std::filesystem::rename(temp, file, ec);
  if (ec) {
    eng::log::Error("cannot replace " + file + ": " + ec.message());
    // Reuses ec, so the message above has to be built first.
    std::filesystem::remove(temp, ec);
    return false;
  }
  return true;
}
}  // namespace

bool RoadLoadMgr::SaveLevel(const std::string& _path, const std::string& _name, const std::vector<std::string>& list) {
  if (std::string why = CheckLevel(_name, list); !why.empty()) {
    eng::log::Error(why);
    return false;
  }
  return SaveUnder("Level", _path, _name, FormatLevel(list));
}

bool RoadLoadMgr::SaveItem(const std::string& _path, const std::string& name, const std::vector<ItemData>& list) {
  if (std::string why = CheckItem(name, list); !why.empty()) {
    eng::log::Error(why);
    return false;
  }
  return SaveUnder("Item", _path, name, FormatItem(list));
}

bool RoadLoadMgr::SaveLevelFiles(const std::string& _path, const std::string& _name,
                                 const std::vector<std::string>& pieces, const std::vector<ItemData>& items) {
  // Both lists are checked before anything touches the disk; the first reason found is the one
  // logged.
  for (const std::string& why : {CheckLevel(_name, pieces), CheckItem(_name, items)})
    if (!why.empty()) {
      eng::log::Error(why + "; neither file was changed");
      return false;
    }
  std::string levelFolder = SaveFolderOf("Level", _path, _name);
  // The second folder is looked up only if the first was accepted, so one bad name logs one error,
  // not two.
  std::string itemFolder = levelFolder.empty() ? "" : SaveFolderOf("Item", _path, _name);
  if (levelFolder.empty() || itemFolder.empty()) return false;
  std::string levelFile = levelFolder + "/" + _name + ".txt", itemFile = itemFolder + "/" + _name + ".txt";
  std::string levelTemp = WriteBeside(levelFile, FormatLevel(pieces));
  if (levelTemp.empty()) return false;
  std::string itemTemp = WriteBeside(itemFile, FormatItem(items));
  std::error_code ec;
  if (itemTemp.empty()) {
    // Neither final file has been touched yet, so removing the finished level text undoes
    // everything.
    std::filesystem::remove(levelTemp, ec);
    return false;
  }
  // Both are written in full; only the two renames remain.
  if (!MoveOver(levelTemp, levelFile)) {
    // The item text is already complete beside its target and would stay behind as a stray file.
    std::filesystem::remove(itemTemp, ec);
    return false;
  }
  return MoveOver(itemTemp, itemFile);
}

// Builds the folder from the save folder, the kind and the optional type: "out", "Level" and "A"
// give "out/Level/A". Names are checked before the path is used, and a folder that does not exist
// is an error, as none is created here.
std::string RoadLoadMgr::SaveFolderOf(const std::string& kind, const std::string& _path,
                                      const std::string& _name) const {
  if (m_saveFolder.empty()) {
    eng::log::Error("cannot save " + kind + "/" + _path + "/" + _name + ": no save folder is set");
    return "";
  }
  if (!IsSafeName(_name) || (!_path.empty() && !IsSafeName(_path))) {
    eng::log::Error("cannot save " + kind + " file \"" + _path + "/" + _name + "\": not a plain file name");
    return "";
  }
  std::string folder = m_saveFolder + "/" + kind + (_path.empty() ? "" : "/" + _path);
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec)) {
    eng::log::Error("cannot save " + _name + ".txt: folder " + folder + " does not exist");
    return "";
  }
  return folder;
}

bool RoadLoadMgr::SaveUnder(const std::string& kind, const std::string& _path, const std::string& _name,
                            const std::string& info) {
  std::string folder = SaveFolderOf(kind, _path, _name);
  if (folder.empty()) return false;
  CheckFilder(folder);
  return Createfile(info, folder, _name);
}

bool RoadLoadMgr::Createfile(const std::string& info, const std::string& path, const std::string& name) {
  std::error_code ec;
  // Checked again because this method is public and can be called without going through
  // SaveFolderOf.
  if (!std::filesystem::is_directory(path, ec)) {
    eng::log::Error("cannot save " + name + ".txt: folder " + path + " does not exist");
    return false;
  }
  // Written beside and renamed over: a failed save leaves the old file whole.
  std::string file = path + "/" + name + ".txt";
  std::string temp = WriteBeside(file, info);
  return !temp.empty() && MoveOver(temp, file);
}

std::unique_ptr<std::ifstream> RoadLoadMgr::LoadFile(const std::string& path, const std::string& name) {
  std::string file = path + "/" + name + ".txt";
  std::error_code ec;
  // A folder that happens to bear this name counts as not found as well.
  if (!std::filesystem::is_regular_file(file, ec)) {
    eng::log::Error("Not found file " + name + ".txt");
    return nullptr;
  }
  // The caller owns the stream and should test it before reading, since opening can still fail,
  // for example for lack of permission. Binary mode leaves any CR in the text.
  return std::make_unique<std::ifstream>(file, std::ios::binary);
}

}  // namespace tovrin
