#pragma once
#include <string>

namespace tovrin {

// A non-negative number held as a double mantissa and a count of factors of
// 1000 (value = Number() x 1000^Units()), for coin balances and prices far
// beyond the range of an integer. A number made with a save-key suffix writes
// itself through LocalSave ("NUMBER_KEY" + suffix as text, "UNITS_KEY" +
// suffix as int) on every change.
//
// Comparisons and formatting may change the representation (never the value)
// of their operands, which is why they work on const numbers: the fields are
// mutable and a persisted number saves its new form.
class BigNumber {
 public:
  // Above this mantissa a balanced number moves a factor of 1000 into Units.
  static constexpr double kBalanceLimit = 1000000.0;
  // Saved units past this read as a damaged save (the default is used).
  static constexpr int kMaxSavedUnits = 1 << 20;

  // With a suffix: the saved value (default `_num`), not balanced. Without:
  // ResetBigNum(_num).
  BigNumber(const std::string& _str, double _num);
  explicit BigNumber(double _num = 0);
  BigNumber(double _num, int _units);  // then BalanceUnits
  // A transient copy of mantissa and units (the suffix is not copied).
  BigNumber(const BigNumber& num);
  BigNumber& operator=(const BigNumber& num);  // SetNumber(num): keeps this number's suffix

  const std::string& str() const { return str_; }
  double Number() const { return m_number; }
  int Units() const { return m_units; }

  void ResetBigNum(double initValue);
  void SetNumber(double num);            // mantissa num, units 0, balanced
  void SetNumber(double num, int unit);  // balanced
  void SetNumber(const BigNumber& num);  // copy, not balanced
  // The other's mantissa cut to its whole part, units copied.
  void SetIntegerNumber(const BigNumber& num);

  void Add(const BigNumber& addNumber);
  void Add(double num);
  // Floors at 0. A subtrahend with more units than this number is an error
  // ("BigNumber Minus Error!!!!!!") and nothing is subtracted.
  void Minus(const BigNumber& minusNumber);
  void Times(double timesNum);
  void Times(const BigNumber& timesNum);

  bool IsBiggerThan(const BigNumber& x) const;            // >=
  bool IsBiggerAndNotEquals(const BigNumber& x) const;    // >
  bool Equals(const BigNumber& value) const;              // same units, same whole mantissa
  bool ExactEquals(const BigNumber& value) const;         // same units, mantissas equal to 4 decimals

  // "#,0" digits, then the unit suffix ("1,235K").
  std::string ToString() const;
  // The compact form of counters and buttons: below 1000 with one decimal
  // under 100 ("950", "1.2K", "123K", "1000K").
  std::string ToRoundString() const;
  // Two decimals under 10, one under 100, none above ("5.00", "12.5K").
  std::string To3LengthString() const;
  // The suffix of the current unit count from the units table, or "".
  std::string GetUnit() const;

  // Normalisers: they change the representation only.
  void BalanceUnits() const;
  void FixNumberLowerThan1000() const;
  void FixUnit() const;
  void FixNumber() const;
  static void FixEqualUnit(const BigNumber& current, const BigNumber& next);

 private:
  void Set(double number, int units) const;
  void Save() const;

  std::string str_;
  mutable double m_number = 0;
  mutable int m_units = 0;
};

bool operator>=(const BigNumber& a, const BigNumber& b);
bool operator<=(const BigNumber& a, const BigNumber& b);
bool operator>(const BigNumber& a, const BigNumber& b);
bool operator<(const BigNumber& a, const BigNumber& b);
BigNumber operator+(const BigNumber& a, const BigNumber& b);
BigNumber operator+(const BigNumber& a, double b);
BigNumber operator-(const BigNumber& a, const BigNumber& b);
BigNumber operator*(const BigNumber& a, const BigNumber& b);
BigNumber operator*(const BigNumber& a, double b);
double operator/(const BigNumber& a, const BigNumber& b);

}  // namespace tovrin
