#pragma once
// A row class for tests: what it reads is set per test.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "game/data/RefBase.h"
#include "game/data/SkinType.h"

namespace tovrin::test {

class RefProbe : public RefBase {
 public:
  using KeyType = int;
  static constexpr std::string_view kClassName = "RefProbe";

  static inline std::function<void(RefProbe&)> reader;
  static inline std::string keyName = "Id";
  static void ResetProbe() {
    reader = nullptr;
    keyName = "Id";
  }
  static const RawRow* Current() { return lineValue; }

  std::string GetFirstKeyName() const override { return keyName; }
  void LoadByLine(const RawRow& _value, int _line) override {
    RefBase::LoadByLine(_value, _line);
    if (reader) reader(*this);
  }
  std::string_view FullName() const override { return kClassName; }

  using RefBase::GetBool;
  using RefBase::GetEnum;
  using RefBase::GetFloat;
  using RefBase::GetInt;
  using RefBase::GetList;
  using RefBase::GetString;

  std::string text;  // what the reader made of the row
};

}  // namespace tovrin::test
