#pragma once
#include <cstdint>
#include <typeinfo>
#include <vector>

namespace eng {

// Component classes by small integers, so that finding a component by its
// type is a table read rather than a dynamic_cast (which compares type names
// along the class tree). Every class gets an id on first use; whether a
// class of one id is a class of another is learnt once, from a dynamic_cast
// of the first component met, and kept for the life of the process.
class ComponentTypes {
 public:
  static int IdOf(const std::type_info& t);
  template <class T>
  static int Id() {
    static const int id = IdOf(typeid(T));
    return id;
  }

  enum Match : uint8_t { Unknown = 0, No = 1, Yes = 2 };
  static Match Known(int dynamicId, int wantedId) {
    if (dynamicId < 0 || dynamicId >= static_cast<int>(table_.size())) return Unknown;
    const auto& row = table_[dynamicId];
    return wantedId < static_cast<int>(row.size()) ? static_cast<Match>(row[wantedId]) : Unknown;
  }
  static Match Learn(int dynamicId, int wantedId, bool isA);

 private:
  static inline std::vector<std::vector<uint8_t>> table_;  // [dynamic id][wanted id]
};

}  // namespace eng
