/*
 * Turns CSV text into coupons in one pass: the first non-blank line fixes the columns, and each
 * later one is split, looked up by column name and checked. The first fault ends the pass and
 * empties both result lists, so the caller never gets part of a file. The lists grow together:
 * entry i of `lines` belongs to coupon i.
 */
#include "CouponCsv.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <string_view>

#include "CouponCode.h"

namespace zorblast::server {
namespace {

// Splits one line into fields; false when a quote is left open or text follows a closing quote.
bool SplitFields(const std::string& line, std::vector<std::string>* fields) {
  // There is one field from the start and one more for each separating comma, so "a," gives "a"
  // and an empty field.
  fields->assign(1, "");
  size_t i = 0;
  while (i <= line.size()) {
    // Taken anew each round, because emplace_back may move the vector's storage and leave an older
    // reference dangling.
    std::string& field = fields->back();
    if (i < line.size() && line[i] == '"') {
      ++i;
      for (;;) {
        if (i >= line.size()) return false;
        if (line[i] == '"') {
          // A doubled quote inside a quoted field stands for one quote and does not close it:
          // "a""b" reads as a"b.
          if (i + 1 < line.size() && line[i + 1] == '"') {
            field += '"';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        field += line[i++];
      }
      if (i < line.size() && line[i] != ',') return false;
    } else {
      while (i < line.size() && line[i] != ',') field += line[i++];
    }
    if (i >= line.size()) break;
    ++i;  // the comma
    fields->emplace_back();
  }
  return true;
}

// The whole text must be a number within min..max; on failure *out is left as it was.
bool Number(const std::string& text, int64_t min, int64_t max, int64_t* out) {
  if (text.empty()) return false;
  char* end = nullptr;
  // strtoll sets errno on overflow but does not clear it on success, so an older error would
  // otherwise look like this call's.
  errno = 0;
  const long long v = std::strtoll(text.c_str(), &end, 10);
  if (*end != '\0' || errno != 0 || v < min || v > max) return false;
  *out = v;
  return true;
}

}  // namespace

std::optional<int64_t> EndOfDay(const std::string& text) {
  int y = 0, m = 0, d = 0;
  char tail = 0;
  // The %c only matches if something follows the day, making the count 4, so exactly 3 means the
  // text ended there.
  if (text.size() != 10 || std::sscanf(text.c_str(), "%4d-%2d-%2d%c", &y, &m, &d, &tail) != 3) return std::nullopt;
  std::tm tm{};
  tm.tm_year = y - 1900;
  tm.tm_mon = m - 1;
  tm.tm_mday = d;
  // timegm carries impossible dates over instead of failing: 2025-02-30 becomes 2025-03-02, which
  // the comparison with the fields read then catches.
  const time_t start = timegm(&tm);
  std::tm back{};
  gmtime_r(&start, &back);
  if (back.tm_year != y - 1900 || back.tm_mon != m - 1 || back.tm_mday != d) return std::nullopt;
  // 2025-01-31 gives 2025-02-01 00:00:00 UTC; a coupon is redeemable while now is below that, so
  // the named day counts in full.
  return int64_t(start) + 86400;
}

CsvCoupons ParseCouponCsv(const std::string& text) {
  CsvCoupons out;
  std::map<std::string, int> column;  // name -> index
  std::map<std::string, int> seen;    // code -> line
  const auto fault = [&](int line, const std::string& why) {
    out.error = "line " + std::to_string(line) + ": " + why;
    out.coupons.clear();
    out.lines.clear();
    return out;
  };
  // A UTF-8 byte order mark, as spreadsheets write one, is not part of the first column's name.
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  size_t pos = text.rfind(kByteOrderMark, 0) == 0 ? kByteOrderMark.size() : 0;
  int lineNo = 0;
  std::vector<std::string> fields;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(pos, end - pos);
    pos = end + 1;
    // Counted before blank lines are skipped, so the numbers in messages match the file as an
    // editor shows it.
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.find_first_not_of(" \t") == std::string::npos) continue;
    if (!SplitFields(line, &fields)) return fault(lineNo, "unbalanced quotes");
    // An empty `column` means the header has not been read yet; it cannot stay empty past it, as
    // code and rubi are required.
    if (column.empty()) {
      static const char* known[] = {"code", "rubi", "coin", "costume", "uses", "expires"};
      for (size_t i = 0; i < fields.size(); ++i) {
        bool ok = false;
        for (const char* k : known) ok = ok || fields[i] == k;
        if (!ok) return fault(lineNo, "unknown column '" + fields[i] + "' (columns: code, rubi, coin, costume, uses, expires)");
        if (!column.emplace(fields[i], int(i)).second) return fault(lineNo, "column '" + fields[i] + "' twice");
      }
      if (!column.count("code") || !column.count("rubi"))
        return fault(lineNo, "the header must name the columns code and rubi");
      continue;
    }
    // Equal counts also guarantee that every index stored in `column` is valid for this line,
    // which `get` depends on.
    if (fields.size() != column.size())
      return fault(lineNo, std::to_string(fields.size()) + " fields, the header names " + std::to_string(column.size()));
    const auto get = [&](const char* name) -> std::string {
      const auto it = column.find(name);
      // A column the header leaves out reads like an empty field, so both end up with the coupon's
      // default.
      return it == column.end() ? "" : fields[size_t(it->second)];
    };
    Coupon c;
    c.code = get("code");
    if (!CouponCode::IsWellFormed(c.code))
      return fault(lineNo, "the code must be 1 to 64 printable ASCII characters without spaces");
    if (const auto [it, fresh] = seen.emplace(c.code, lineNo); !fresh)
      return fault(lineNo, "the code " + c.code + " is already on line " + std::to_string(it->second));
    int64_t v = 0;
    const std::string bound = " must be a whole number in 0.." + std::to_string(kMaxCouponAmount) +
                              ": the game pays nothing for a larger amount";
    // There is no check for an empty field first, unlike the columns below: Number refuses empty
    // text, which makes rubi required on every line.
    if (!Number(get("rubi"), 0, kMaxCouponAmount, &v)) return fault(lineNo, "rubi" + bound);
    c.rubi = int32_t(v);
    if (!get("coin").empty()) {
      if (!Number(get("coin"), 0, kMaxCouponAmount, &v)) return fault(lineNo, "coin" + bound);
      c.coin = int32_t(v);
    }
    if (!get("costume").empty()) {
      if (!Number(get("costume"), 1, INT32_MAX, &v)) return fault(lineNo, "costume must be a costume id above 0");
      c.costumeId = int32_t(v);
      // This relies on rubi having been read above.
      if (c.rubi == 0) return fault(lineNo, "a costume coupon needs rubi above 0: the game grants no costume without rubies");
    }
    if (!get("uses").empty()) {
      if (!Number(get("uses"), 1, INT32_MAX, &v)) return fault(lineNo, "uses must be a whole number of at least 1");
      c.maxUses = int32_t(v);
    }
    if (!get("expires").empty()) {
      c.expiresAt = EndOfDay(get("expires"));
      if (!c.expiresAt) return fault(lineNo, "expires must be a date YYYY-MM-DD");
    }
    out.coupons.push_back(std::move(c));
    out.lines.push_back(lineNo);
  }
  // Reached without a header only when the text is empty or blank; a header with no coupons below
  // it is not an error.
  if (column.empty()) out.error = "line 1: no header (code,rubi,...)";
  return out;
}

}  // namespace zorblast::server
