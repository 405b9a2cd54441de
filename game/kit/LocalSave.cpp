#include "game/kit/LocalSave.h"

#include <algorithm>
#include <filesystem>

#include "engine/core/Log.h"

namespace fs = std::filesystem;

namespace Vesk {
namespace {

// Only a name inside the data folder: no folders, no way out of it.
bool IsPlainFileName(const std::string& n) {
  if (n.empty() || n == "." || n == "..") return false;
  return std::none_of(n.begin(), n.end(),
                      [](unsigned char c) { return c == '/' || c == '\\' || c < 0x20 || c == 0x7f; });
}

}  // namespace

std::string LocalSave::GetPath(const std::string& fileName) {
  if (!IsPlainFileName(fileName)) {
    eng::log::Error("LocalSave: refused a file name that is not a plain name in the data folder");
    return "";
  }
  // There is no editor build, so the data folder is always the app's
  // persistent one: where its saves live.
  const std::string& store = Store().FilePath();
  if (store.empty()) return "";
  return (fs::path(store).parent_path() / fileName).string();
}

void LocalSave::DeleteJson(const std::string& fileName) {
  std::string path = GetPath(fileName);
  if (path.empty()) return;
  std::error_code ec;
  if (fs::is_regular_file(path, ec)) fs::remove(path, ec);
}

}  // namespace Vesk
