#include "game/economy/BigNumber.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/core/Log.h"
#include "game/app/LocalSave.h"
#include "game/data/RefUnits.h"
#include "game/data/TableText.h"

namespace tovrin {
namespace {

constexpr const char* NUMBER_KEY = "NUMBER_KEY";
constexpr const char* UNITS_KEY = "UNITS_KEY";

// 1000^d, exact for the small differences that matter; dividing by it keeps
// more precision than multiplying by 0.001 d times.
double Thousands(long long d) { return std::pow(1000.0, static_cast<double>(d)); }

// Past this a mantissa is not multiplied by 1000 again: sums and products of
// aligned mantissas then stay finite.
constexpr double kAlignLimit = 1e300;

// Brings a (mantissa, units) pair into range without changing its value,
// except past the top, which saturates, and below 0 or not a number, which is 0.
void Normalise(double& m, long long& u) {
  constexpr long long kTop = BigNumber::kMaxUnits;
  if (!(m >= 0)) {  // negative or NaN
    m = 0;
    u = 0;
    return;
  }
  if (std::isinf(m)) {
    m = BigNumber::kBalanceLimit;
    u = kTop;
    return;
  }
  if (u < 0) {
    // A fraction of a coin: fold the negative units into the mantissa
    // (underflowing to 0 for absurd counts).
    m = -u > 400 ? 0.0 : m / Thousands(-u);
    u = 0;
  }
  if (u > kTop) {
    if (m == 0) {
      u = kTop;
    } else {
      // The smallest positive double is above 1000^-108: a gap wider than
      // that is past the top whatever the mantissa.
      if (u - kTop > 110) m = HUGE_VAL;
      while (u > kTop && m <= kAlignLimit) {
        m *= 1000;
        --u;
      }
      if (u > kTop) {
        m = BigNumber::kBalanceLimit;
        u = kTop;
      }
    }
  }
  if (u == kTop && m > BigNumber::kBalanceLimit) m = BigNumber::kBalanceLimit;
}

// The saved text: general form, up to 15 significant digits, always with '.'
// so a save reads back the same whatever language the device is set to.
std::string SavedText(double v) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 15);
  return std::string(buf, r.ptr);
}

// A number written with `decimals` fraction digits (0 to 2), rounded half away
// from zero, with ',' between thousands when `group` is set. Like the common
// number formats it rounds the 15-significant-digit decimal form of the
// double, so 2.675 shows as 2.68.
std::string Format(double x, int decimals, bool group) {
  if (!std::isfinite(x)) x = 0;
  bool negative = x < 0;
  if (negative) x = -x;
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific, 14);
  std::string_view s(buf, r.ptr - buf);  // d.dddddddddddddde+XX
  size_t e = s.find('e');
  std::string digits;
  for (char c : s.substr(0, e))
    if (c != '.') digits.push_back(c);
  int exponent = 0;
  std::string_view ex = s.substr(e + 1);
  if (!ex.empty() && ex[0] == '+') ex.remove_prefix(1);
  std::from_chars(ex.data(), ex.data() + ex.size(), exponent);

  // digits[i] has the place value 10^(exponent - i). Keep the digits down to
  // 10^-decimals, rounding on the next one.
  int intDigits = exponent + 1;  // may be <= 0
  int keep = intDigits + decimals;
  std::string kept;  // the kept digits, most significant first
  if (keep > 0) {
    kept = digits.substr(0, std::min<size_t>(keep, digits.size()));
    kept.append(keep > static_cast<int>(digits.size()) ? keep - digits.size() : 0, '0');
    if (keep < static_cast<int>(digits.size()) && digits[keep] >= '5') {
      int i = keep - 1;
      for (; i >= 0; --i) {
        if (kept[i] == '9') {
          kept[i] = '0';
        } else {
          ++kept[i];
          break;
        }
      }
      if (i < 0) {
        kept.insert(kept.begin(), '1');
        ++intDigits;
      }
    }
  } else if (keep == 0 && digits[0] >= '5') {
    kept = "1";
    intDigits = 1 - decimals;
  }
  // Left-pad so there is at least one integer digit.
  int have = static_cast<int>(kept.size());
  int need = std::max(intDigits, 1) + decimals;
  if (have < need) kept.insert(0, need - have, '0');
  std::string whole = kept.substr(0, kept.size() - decimals);
  std::string frac = kept.substr(kept.size() - decimals);
  size_t nz = whole.find_first_not_of('0');
  whole = nz == std::string::npos ? "0" : whole.substr(nz);

  std::string out;
  if (group) {
    int n = static_cast<int>(whole.size());
    for (int i = 0; i < n; ++i) {
      if (i > 0 && (n - i) % 3 == 0) out.push_back(',');
      out.push_back(whole[i]);
    }
  } else {
    out = whole;
  }
  if (decimals > 0) out += "." + frac;
  if (negative && out.find_first_not_of("0.,") != std::string::npos) out.insert(0, "-");
  return out;
}

}  // namespace

BigNumber::BigNumber(const std::string& _str, double _num) : str_(_str) {
  if (str_.empty()) {
    ResetBigNum(_num);
    return;
  }
  const std::string key = NUMBER_KEY + str_;
  std::string text = LocalSave::GetString(key, SavedText(_num));
  double v = _num;
  std::string_view trimmed = tabletext::Trim(text);
  if (trimmed == "inf" || trimmed == "INF" || trimmed == "Infinity") {
    v = HUGE_VAL;  // an overflowed save: read as the top, repaired below
  } else if (!tabletext::ParseDouble(trimmed, v) || v < 0) {
    eng::log::Error("BigNumber: unreadable saved number under " + key + ": \"" + text + "\"");
    v = _num;
  }
  const int units = LocalSave::GetInt(UNITS_KEY + str_, 0);
  double m = v >= 0 ? v : 0;
  long long u = units;
  Normalise(m, u);
  if (m != v || u != units) {
    eng::log::Error("BigNumber: saved number under " + key + " / " + UNITS_KEY + str_ + " (\"" + text + "\", " +
                    std::to_string(units) + " units) is out of range; using " + SavedText(m) + " with " +
                    std::to_string(u) + " units");
    m_number = m;
    m_units = static_cast<int>(u);
    Save();  // the repaired form replaces the bad one
    return;
  }
  m_number = m;
  m_units = static_cast<int>(u);
}

BigNumber::BigNumber(double _num) { ResetBigNum(_num); }

BigNumber::BigNumber(double _num, int _units) { SetNumber(_num, _units); }

BigNumber::BigNumber(const BigNumber& num) : m_number(num.m_number), m_units(num.m_units) {}

BigNumber& BigNumber::operator=(const BigNumber& num) {
  if (this != &num) SetNumber(num);
  return *this;
}

void BigNumber::Set(double number, long long units) const {
  Normalise(number, units);
  if (number == m_number && units == m_units) return;
  m_number = number;
  m_units = static_cast<int>(units);
  Save();
}

void BigNumber::Save() const {
  if (str_.empty()) return;
  LocalSave::SetString(NUMBER_KEY + str_, SavedText(m_number));
  LocalSave::SetInt(UNITS_KEY + str_, m_units);
}

void BigNumber::ResetBigNum(double initValue) { SetNumber(initValue); }

void BigNumber::SetNumber(double num) { SetNumber(num, 0); }

void BigNumber::SetNumber(double num, int unit) {
  Set(num, unit);
  BalanceUnits();
}

void BigNumber::SetNumber(const BigNumber& num) { Set(num.m_number, num.m_units); }

void BigNumber::SetIntegerNumber(const BigNumber& num) { Set(std::trunc(num.m_number), num.m_units); }

void BigNumber::BalanceUnits() const {
  double m = m_number;
  int u = m_units;
  while (m > kBalanceLimit && std::isfinite(m)) {
    m /= 1000;
    u += 1;
  }
  Set(m, u);
}

void BigNumber::FixNumberLowerThan1000() const {
  double m = m_number;
  int u = m_units;
  while (m >= 1000 && std::isfinite(m)) {
    m /= 1000;
    u += 1;
  }
  Set(m, u);
}

void BigNumber::FixUnit() const {
  if (m_units >= 1 && m_number <= kAlignLimit) Set(m_number * 1000, m_units - 1);
}

void BigNumber::FixNumber() const {
  if (m_number < 1000 && m_units >= 1) Set(m_number * 1000, m_units - 1);
}

void BigNumber::FixEqualUnit(const BigNumber& current, const BigNumber& next) {
  // Bring the one with more units down to the other's count, a factor of
  // 1000 at a time (in one step once the mantissa can no longer change).
  // A gap too wide for a double lifts the smaller number to the larger
  // one's count instead (its mantissa shrinks, at worst to 0).
  auto align = [](const BigNumber& hi, const BigNumber& lo) {
    double m = hi.m_number;
    int u = hi.m_units;
    while (u > lo.m_units && (m == 0 || m <= kAlignLimit)) {
      if (m == 0) {
        u = lo.m_units;
        break;
      }
      m *= 1000;
      u -= 1;
    }
    hi.Set(m, u);
    if (hi.m_units > lo.m_units) lo.Set(lo.m_number / Thousands(hi.m_units - lo.m_units), hi.m_units);
  };
  if (current.m_units < next.m_units) align(next, current);
  if (current.m_units > next.m_units) align(current, next);
}

void BigNumber::Add(const BigNumber& addNumber) {
  int d = std::abs(m_units - addNumber.m_units);
  double big = m_number, small = addNumber.m_number;
  long long u = m_units;
  if (m_units <= addNumber.m_units) {
    std::swap(big, small);
    u = addNumber.m_units;
  }
  double sum = big + small / Thousands(d);
  if (std::isinf(sum)) {
    // Two mantissas near the double's top: add a factor of 1000 down.
    sum = big / 1000 + small / Thousands(d + 1);
    ++u;
  }
  Set(sum, u);
  BalanceUnits();
}

void BigNumber::Add(double num) {
  Set(m_number + num / Thousands(m_units), m_units);
  BalanceUnits();
}

bool BigNumber::Minus(const BigNumber& minusNumber) {
  int d = m_units - minusNumber.m_units;
  if (d < 0) {
    eng::log::Error("BigNumber Minus Error!!!!!!");
    return false;
  }
  double m = m_number;
  // Beyond five factors of 1000 the subtrahend is below the mantissa's precision.
  if (d <= 5) m -= minusNumber.m_number / Thousands(d);
  if (m < 0)
    Set(0, 0);
  else
    Set(m, m_units);
  FixNumber();
  return true;
}

namespace {
// m x factor with factors of 1000 moved into u first when the product would
// pass the double range. factor is finite and not negative.
void ScaledProduct(double& m, long long& u, double factor) {
  while (m > 0 && std::isinf(m * factor)) {
    m /= 1000;
    u += 1;
  }
  m *= factor;
}
}  // namespace

void BigNumber::Times(double timesNum) {
  double m = m_number;
  long long u = m_units;
  if (std::isinf(timesNum) && timesNum > 0 && m > 0) {
    m = HUGE_VAL;  // saturates to the top
  } else if (!(timesNum >= 0) || std::isinf(timesNum)) {
    m = 0;  // never negative; not a number is nothing
    u = 0;
  } else {
    ScaledProduct(m, u, timesNum);
  }
  Set(m, u);
  if (timesNum < 1)
    FixNumber();
  else
    BalanceUnits();
}

void BigNumber::Times(const BigNumber& timesNum) {
  double m = m_number;
  long long u = static_cast<long long>(m_units) + timesNum.m_units;
  ScaledProduct(m, u, timesNum.m_number);
  Set(m, u);
  BalanceUnits();
}

bool BigNumber::IsBiggerThan(const BigNumber& x) const {
  FixEqualUnit(*this, x);
  return m_number >= x.m_number;
}

bool BigNumber::IsBiggerAndNotEquals(const BigNumber& x) const {
  FixEqualUnit(*this, x);
  return m_number > x.m_number;
}

bool BigNumber::Equals(const BigNumber& value) const {
  return m_units == value.m_units && std::trunc(m_number) == std::trunc(value.m_number);
}

bool BigNumber::ExactEquals(const BigNumber& value) const {
  // Four decimals, halves to even (the default rounding mode).
  return m_units == value.m_units && std::nearbyint(m_number * 10000) == std::nearbyint(value.m_number * 10000);
}

std::string BigNumber::GetUnit() const {
  if (m_units < 1) return "";
  auto row = RefUnits::cacheMap().Find(m_units - 1);
  return row ? row->Part : std::string();
}

std::string BigNumber::ToString() const {
  if (m_units != 0) FixNumber();
  return Format(m_number, 0, true) + GetUnit();
}

std::string BigNumber::ToRoundString() const {
  BalanceUnits();
  FixNumberLowerThan1000();
  std::string digits = (m_number >= 0 && m_number < 100 && m_units >= 1) ? Format(m_number, 1, true)
                                                                           : Format(m_number, 0, false);
  return digits + GetUnit();
}

std::string BigNumber::To3LengthString() const {
  FixNumberLowerThan1000();
  BalanceUnits();
  std::string digits = m_number < 10 ? Format(m_number, 2, true)
                       : m_number < 100 ? Format(m_number, 1, true)
                                        : Format(m_number, 0, true);
  return m_units >= 1 ? digits + GetUnit() : digits;
}

bool operator>=(const BigNumber& a, const BigNumber& b) { return a.IsBiggerThan(b); }
bool operator<=(const BigNumber& a, const BigNumber& b) { return b.IsBiggerThan(a); }
// Equal values are equal whatever their representation: align first, then
// test equality, so 1000 is not greater than 1 thousand.
bool operator>(const BigNumber& a, const BigNumber& b) { return a.IsBiggerThan(b) && !a.ExactEquals(b); }
bool operator<(const BigNumber& a, const BigNumber& b) { return b.IsBiggerThan(a) && !b.ExactEquals(a); }

BigNumber operator+(const BigNumber& a, const BigNumber& b) {
  BigNumber r(a);
  r.Add(b);
  r.BalanceUnits();
  return r;
}
BigNumber operator+(const BigNumber& a, double b) {
  BigNumber r(a);
  r.Add(b);
  r.BalanceUnits();
  return r;
}
BigNumber operator-(const BigNumber& a, const BigNumber& b) {
  BigNumber r(a);
  r.Minus(b);
  r.BalanceUnits();
  return r;
}
BigNumber operator*(const BigNumber& a, const BigNumber& b) {
  BigNumber r(a);
  r.Times(b);
  r.BalanceUnits();
  return r;
}
BigNumber operator*(const BigNumber& a, double b) {
  BigNumber r(a);
  r.Times(b);
  r.BalanceUnits();
  return r;
}
double operator/(const BigNumber& a, const BigNumber& b) {
  BigNumber::FixEqualUnit(a, b);
  return a.Number() / b.Number();
}

}  // namespace tovrin
