#include "game/road/RoadLoadMgr.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "engine/assets/Resources.h"
#include "engine/core/Log.h"

namespace tovrin {
namespace {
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

// A name that would split differently when read back.
bool BreaksFormat(const std::string& name) {
  return name.find_first_of(" \n") != std::string::npos;
}
}  // namespace

std::string RoadLoadMgr::LevelPath(const std::string& _path, const std::string& _name) {
  return _path.empty() ? "Level/" + _name : "Level/" + _path + "/" + _name;
}
std::string RoadLoadMgr::ItemPath(const std::string& _path, const std::string& _name) {
  return _path.empty() ? "Item/" + _name : "Item/" + _path + "/" + _name;
}

std::vector<std::string> RoadLoadMgr::ParseLevel(const std::string& text) {
  std::vector<std::string> out;
  for (auto& line : SplitAll(text, '\n'))
    for (auto& token : SplitAll(line, ' ')) out.push_back(token);
  return out;
}

bool RoadLoadMgr::ParseFloat(const std::string& token, float& out) {
  if (token.empty()) return false;
  const char* b = token.data();
  const char* e = b + token.size();
  if (*b == '+') ++b;  // the general float text may carry a sign
  float v = 0;
  auto [ptr, ec] = std::from_chars(b, e, v, std::chars_format::general);
  if (ec != std::errc() || ptr != e || !std::isfinite(v)) return false;
  out = v;
  return true;
}

std::vector<ItemData> RoadLoadMgr::ParseItem(const std::string& text, const std::string& source) {
  std::vector<ItemData> out;
  int lineNo = 0;
  for (auto& line : SplitAll(text, '\n')) {
    ++lineNo;
    auto tokens = SplitAll(line, ' ');
    if (tokens.size() < 2) continue;
    float d = 0;
    if (!ParseFloat(tokens[1], d)) {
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
  std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(v));
  return buf;
}

std::string RoadLoadMgr::FormatLevel(const std::vector<std::string>& list) {
  std::string s;
  for (size_t i = 0; i < list.size(); ++i) {
    if (i) s += ' ';
    s += list[i];
  }
  return s;
}

std::string RoadLoadMgr::FormatItem(const std::vector<ItemData>& list) {
  std::string s;
  for (size_t i = 0; i < list.size(); ++i) {
    if (i) s += '\n';
    s += list[i].name + " " + FloatText(list[i].distance);
  }
  return s;
}

void RoadLoadMgr::SetDraft(const std::string& _path, const std::string& _name, std::vector<std::string> pieces,
                          std::vector<ItemData> items) {
  m_drafts[LevelPath(_path, _name)] = Draft{std::move(pieces), std::move(items)};
}

std::optional<std::vector<std::string>> RoadLoadMgr::TryLoadLevel(const std::string& _path,
                                                                  const std::string& _name) {
  if (auto d = m_drafts.find(LevelPath(_path, _name)); d != m_drafts.end()) return d->second.pieces;
  auto text = eng::Resources::LoadText(LevelPath(_path, _name));
  if (!text) return std::nullopt;
  return ParseLevel(*text);
}

std::optional<std::vector<ItemData>> RoadLoadMgr::TryLoadItem(const std::string& _path, const std::string& name) {
  if (auto d = m_drafts.find(LevelPath(_path, name)); d != m_drafts.end()) return d->second.items;
  std::string path = ItemPath(_path, name);
  auto text = eng::Resources::LoadText(path);
  if (!text) return std::nullopt;
  return ParseItem(*text, path);
}

std::vector<std::string> RoadLoadMgr::LoadLevel(const std::string& _path, const std::string& _name, char) {
  auto list = TryLoadLevel(_path, _name);
  if (!list) {
    eng::log::Error("level file " + LevelPath(_path, _name) + " is missing");
    return {};
  }
  return *list;
}

std::vector<ItemData> RoadLoadMgr::LoadItem(const std::string& _path, const std::string& name, char) {
  auto list = TryLoadItem(_path, name);
  if (!list) {
    eng::log::Error("item file " + ItemPath(_path, name) + " is missing");
    return {};
  }
  return *list;
}

bool RoadLoadMgr::IsSafeName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (unsigned char c : name)
    if (c < 0x20 || c == 0x7f || c == '/' || c == '\\' || c == ':') return false;
  return true;
}

bool RoadLoadMgr::SaveLevel(const std::string& _path, const std::string& _name, const std::vector<std::string>& list) {
  for (auto& n : list)
    if (BreaksFormat(n)) {
      eng::log::Error("cannot save level " + _name + ": piece name \"" + n + "\" holds a space or a line break");
      return false;
    }
  return SaveUnder("Level", _path, _name, FormatLevel(list));
}

bool RoadLoadMgr::SaveItem(const std::string& _path, const std::string& name, const std::vector<ItemData>& list) {
  for (auto& it : list) {
    if (it.name.empty() || BreaksFormat(it.name)) {
      eng::log::Error("cannot save items of " + name + ": item name \"" + it.name +
                      "\" is empty or holds a space or a line break");
      return false;
    }
    if (!std::isfinite(it.distance)) {
      eng::log::Error("cannot save items of " + name + ": " + it.name + " has no finite distance");
      return false;
    }
  }
  return SaveUnder("Item", _path, name, FormatItem(list));
}

bool RoadLoadMgr::SaveUnder(const std::string& kind, const std::string& _path, const std::string& _name,
                            const std::string& info) {
  if (m_saveFolder.empty()) {
    eng::log::Error("cannot save " + kind + "/" + _path + "/" + _name + ": no save folder is set");
    return false;
  }
  if (!IsSafeName(_name) || (!_path.empty() && !IsSafeName(_path))) {
    eng::log::Error("cannot save " + kind + " file \"" + _path + "/" + _name + "\": not a plain file name");
    return false;
  }
  std::string folder = m_saveFolder + "/" + kind + (_path.empty() ? "" : "/" + _path);
  CheckFilder(folder);
  return Createfile(info, folder, _name);
}

bool RoadLoadMgr::Createfile(const std::string& info, const std::string& path, const std::string& name) {
  std::error_code ec;
  if (!std::filesystem::is_directory(path, ec)) {
    eng::log::Error("cannot save " + name + ".txt: folder " + path + " does not exist");
    return false;
  }
  std::string file = path + "/" + name + ".txt";
  m_sw = std::make_unique<std::ofstream>(file, std::ios::binary | std::ios::trunc);
  if (!*m_sw) {
    eng::log::Error("cannot write " + file);
    m_sw.reset();
    return false;
  }
  *m_sw << info;
  m_sw->close();
  if (m_sw->fail()) {
    eng::log::Error("writing " + file + " failed");
    return false;
  }
  return true;
}

std::unique_ptr<std::ifstream> RoadLoadMgr::LoadFile(const std::string& path, const std::string& name) {
  std::string file = path + "/" + name + ".txt";
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) {
    eng::log::Error("Not found file " + name + ".txt");
    return nullptr;
  }
  return std::make_unique<std::ifstream>(file, std::ios::binary);
}

}  // namespace tovrin
