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
  // Units stay within 0 .. kMaxUnits: unit count u shows row u - 1 of the
  // units table, and the shipped table's last row (101) is the unit the
  // largest double needs in every display form. Whatever goes in (a saved value, a product, a comparison across a
  // huge gap), every operation ends, the mantissa stays finite and never
  // negative, and a value past the top is held as the top: kBalanceLimit
  // with kMaxUnits units.
  static constexpr int kMaxUnits = 102;

  // With a suffix: the saved value (default `_num`), not balanced; a saved
  // value out of range (units outside 0 .. kMaxUnits, a mantissa that is not
  // a finite number) is an error and is brought into range. Without:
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
  // ("BigNumber Minus Error!!!!!!"), nothing is subtracted and the result is
  // false: the charge did not happen.
  bool Minus(const BigNumber& minusNumber);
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

  // The mantissa is at most kBalanceLimit.
  bool IsBalanced() const { return m_number <= kBalanceLimit; }

  // Normalisers: they change the representation only.
  void BalanceUnits() const;
  void FixNumberLowerThan1000() const;
  void FixUnit() const;
  void FixNumber() const;
  // Both end with the smaller unit count, except when the gap is too wide
  // for a double: then both end with the larger one (the smaller number's
  // mantissa shrinks, possibly to 0, instead of the larger one's overflowing).
  static void FixEqualUnit(const BigNumber& current, const BigNumber& next);

 private:
  // Every change goes through here: brings (number, units) into range, then
  // stores and saves it.
  void Set(double number, long long units) const;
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
