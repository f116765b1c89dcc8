// Times as HTTP servers write them: the Date header's IMF-fixdate and ISO 8601 in UTC.
#include <array>
#include <chrono>

#include "engine/net/net.h"

namespace tw {
namespace {

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r' || s.front() == '\n'))
    s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
    s.remove_suffix(1);
  return s;
}

// The decimal number of exactly `s.size()` digits; -1 when any is not a digit.
int digits(std::string_view s) {
  if (s.empty()) return -1;
  int v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return -1;
    v = v * 10 + (c - '0');
  }
  return v;
}

// A civil UTC time; nothing when a field is out of its range or the day is not in its month.
std::optional<std::int64_t> utcMillis(int y, int mo, int d, int h, int mi, int s, int ms) {
  using namespace std::chrono;
  const year_month_day date{year{y}, month{static_cast<unsigned>(mo)}, day{static_cast<unsigned>(d)}};
  if (y < 0 || mo < 1 || d < 1 || !date.ok() || h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0 || s > 60)
    return std::nullopt;
  const std::int64_t days = sys_days{date}.time_since_epoch().count();
  return ((days * 24 + h) * 60 + mi) * 60000LL + s * 1000LL + ms;
}

}  // namespace

std::optional<std::int64_t> unixMillisFromHttpDate(std::string_view text) {
  // "Sat, 02 Jan 2027 18:53:38 GMT": 29 characters in fixed places.
  const std::string_view t = trimmed(text);
  if (t.size() != 29 || t.substr(3, 2) != ", " || t[7] != ' ' || t[11] != ' ' || t[16] != ' ' || t[19] != ':' ||
      t[22] != ':' || t.substr(25) != " GMT")
    return std::nullopt;
  static constexpr std::array<std::string_view, 7> kDays{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static constexpr std::array<std::string_view, 12> kMonths{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  int month = 0;
  for (std::size_t i = 0; i < kMonths.size(); ++i)
    if (t.substr(8, 3) == kMonths[i]) month = static_cast<int>(i) + 1;
  auto ms = utcMillis(digits(t.substr(12, 4)), month, digits(t.substr(5, 2)), digits(t.substr(17, 2)),
                      digits(t.substr(20, 2)), digits(t.substr(23, 2)), 0);
  if (!ms) return std::nullopt;
  // The weekday must be the date's own: 1 January 1970 was a Thursday.
  const std::int64_t days = (*ms >= 0 ? *ms : *ms - 86399999) / 86400000;
  if (t.substr(0, 3) != kDays[static_cast<std::size_t>(((days % 7) + 11) % 7)]) return std::nullopt;
  return ms;
}

std::optional<std::int64_t> unixMillisFromIsoUtc(std::string_view text) {
  // "2027-01-02T18:53:38Z", or "2027-01-02T18:53:38.250Z" (1 to 9 digits of a second).
  const std::string_view t = trimmed(text);
  if (t.size() < 20 || t[4] != '-' || t[7] != '-' || t[10] != 'T' || t[13] != ':' || t[16] != ':' || t.back() != 'Z')
    return std::nullopt;
  int ms = 0;
  if (t.size() > 20) {
    const std::string_view fraction = t.substr(20, t.size() - 21);
    if (t[19] != '.' || fraction.empty() || fraction.size() > 9 || digits(fraction) < 0) return std::nullopt;
    for (std::size_t i = 0; i < 3; ++i) ms = ms * 10 + (i < fraction.size() ? fraction[i] - '0' : 0);
  }
  return utcMillis(digits(t.substr(0, 4)), digits(t.substr(5, 2)), digits(t.substr(8, 2)), digits(t.substr(11, 2)),
                   digits(t.substr(14, 2)), digits(t.substr(17, 2)), ms);
}

}  // namespace tw
