#pragma once
#include <string>
#include <type_traits>

#include "engine/prefs/Prefs.h"

namespace Vesk {

// The kit's saved values, by string key, in the engine's preference store.
class LocalSave {
 public:
  static int GetInt(const std::string& key, int defaultValue) { return Store().GetInt(key, defaultValue); }
  static void SetInt(const std::string& key, int value) { Store().SetInt(key, value); }
  static float GetFloat(const std::string& key, float defaultValue) { return Store().GetFloat(key, defaultValue); }
  static void SetFloat(const std::string& key, float value) { Store().SetFloat(key, value); }
  static std::string GetString(const std::string& key, const std::string& defaultValue) {
    return Store().GetString(key, defaultValue);
  }
  static void SetString(const std::string& key, const std::string& value) { Store().SetString(key, value); }
  // A boolean is an integer key: true exactly when it holds 1.
  static bool GetBool(const std::string& key, bool defaultValue) { return GetInt(key, defaultValue ? 1 : 0) == 1; }
  static void SetBool(const std::string& key, bool value) { SetInt(key, value ? 1 : 0); }
  static bool HasKey(const std::string& key) { return Store().HasKey(key); }
  static void DeleteAll() { Store().DeleteAll(); }

  // Keys given as enum values use the member's name (EnumName, found by lookup).
  template <class E, class = std::enable_if_t<std::is_enum_v<E>>>
  static int GetInt(E key, int defaultValue) {
    return GetInt(std::string(EnumName(key)), defaultValue);
  }
  template <class E, class = std::enable_if_t<std::is_enum_v<E>>>
  static void SetInt(E key, int value) {
    SetInt(std::string(EnumName(key)), value);
  }

  // fileName in the app's data folder (the folder of the preference store).
  // "" when there is no such folder or fileName is not a plain file name.
  static std::string GetPath(const std::string& fileName);
  // Deletes GetPath(fileName) if it exists.
  static void DeleteJson(const std::string& fileName);

 private:
  static eng::Prefs& Store() { return eng::Prefs::Global(); }
};

}  // namespace Vesk
