// Parsing of format specifications: blanks ignored outside literals, either case,
// commas optional around '/' and after numbered descriptors, groups nested up to 20.
#include "records/format_items.h"

#include <cctype>
#include <limits>
#include <functional>
#include <unordered_map>

namespace tavrin::records {

namespace {

// The most groups that may be open at once inside the outer parentheses; opening a 21st fails.
constexpr int kMaxDepth = 20;

// A single left-to-right pass with cursor i_; every item is appended to the Format's item list,
// and matching group parentheses are linked through their jump indices.
class Parser {
 public:
  explicit Parser(std::string_view s) : s_(s) {}

  // For "(a4,2('-',a2))" the items are Data A, GroupBegin n=2, Literal, Data A, GroupEnd, and the
  // reversion is 1, the GroupBegin of the last group closed at the outer level; with no such group
  // it is 0.
  Format parse() {
    skip_blanks();
    if (!take('(')) fail("a specification must start with '('");
    Format f;
    std::size_t last_outer_group = 0;
    bool any_outer_group = false;
    std::vector<std::size_t> open;  // indices of GroupBegin not yet closed
    for (;;) {
      skip_blanks();
      if (at_end()) fail("missing ')'");
      const char c = peek();
      if (c == ',') {
        ++i_;
        continue;
      }
      if (c == ')') {
        ++i_;
        if (open.empty()) break;  // the final parenthesis: the rest is ignored
        const std::size_t b = open.back();
        open.pop_back();
        EditItem e = EditItem::of(EditItem::Op::GroupEnd);
        e.jump = b;
        // GroupBegin learns the index this GroupEnd is about to take, and GroupEnd points back to
        // its GroupBegin.
        f.items[b].jump = f.items.size();
        if (open.empty()) {
          last_outer_group = b;
          any_outer_group = true;
        }
        f.items.push_back(e);
        continue;
      }
      if (c == '\'' || c == '"') {
        EditItem e = EditItem::of(EditItem::Op::Literal);
        e.text = literal(c);
        f.items.push_back(std::move(e));
        continue;
      }
      if (c == '/') {
        ++i_;
        f.items.push_back(EditItem::of(EditItem::Op::Slash));
        continue;
      }
      const std::size_t start = i_;
      int count = 0;
      // A count is read before knowing what it counts; since number() skips blanks between digits,
      // "1 0X" is a skip of 10.
      const bool has_count = number(count);
      skip_blanks();
      if (at_end()) fail("missing ')'");
      const char d = static_cast<char>(std::toupper(static_cast<unsigned char>(peek())));
      if (d == '(') {
        ++i_;
        if (has_count && count == 0) fail_at(start, "a repeat count must be at least 1");
        if (open.size() + 1 > kMaxDepth) fail_at(start, "groups nested deeper than 20 levels");
        EditItem e = EditItem::of(EditItem::Op::GroupBegin);
        e.n = has_count ? count : 1;
        open.push_back(f.items.size());
        f.items.push_back(e);
        continue;
      }
      // These two cases come before the zero-count check below, so "0/" adds no slash and "0X"
      // becomes a skip of 0.
      if (d == '/') {
        ++i_;
        const int times = has_count ? count : 1;
        for (int k = 0; k < times; ++k) f.items.push_back(EditItem::of(EditItem::Op::Slash));
        continue;
      }
      if (d == 'X') {
        ++i_;
        EditItem e = EditItem::of(EditItem::Op::Skip);
        e.n = has_count ? count : 1;
        f.items.push_back(e);
        continue;
      }
      if (has_count && count == 0) fail_at(start, "a repeat count must be at least 1");
      // T takes its column after the letter, as in "T10".
      if (d == 'T') {
        if (has_count) fail_at(start, "a column move takes no repeat count");
        ++i_;
        EditItem e = EditItem::of(EditItem::Op::Column);
        if (!number(e.n) || e.n < 1) fail_at(start, "T needs a column of 1 or more");
        f.items.push_back(e);
        continue;
      }
      // "3f8.2" gives n=3, width 8, decimals 2; only A may leave out the width, which then stays
      // 0, and blanks may come before the '.' of F and E.
      if (d == 'I' || d == 'F' || d == 'E' || d == 'A' || d == 'L' || d == 'Z') {
        ++i_;
        EditItem e = EditItem::of(EditItem::Op::Data);
        e.code = d;
        e.n = has_count ? count : 1;
        e.has_width = number(e.width);
        if (!e.has_width && d != 'A') fail_at(start, std::string("descriptor ") + d + " needs a width");
        if (e.has_width && e.width == 0) fail_at(start, "a field width must be at least 1");
        if (d == 'F' || d == 'E') {
          skip_blanks();
          if (!take('.') || !number(e.decimals)) fail_at(start, std::string("descriptor ") + d + " needs w.d");
        }
        f.has_data = true;
        f.items.push_back(e);
        continue;
      }
      fail_at(start, "unknown edit descriptor");
    }
    f.reversion = any_outer_group ? last_outer_group : 0;
    return f;
  }

 private:
  bool at_end() const { return i_ >= s_.size(); }
  char peek() const { return s_[i_]; }
  void skip_blanks() {
    while (!at_end() && (s_[i_] == ' ' || s_[i_] == '\t')) ++i_;
  }
  bool take(char c) {
    if (!at_end() && peek() == c) {
      ++i_;
      return true;
    }
    return false;
  }
  // Decimal digits, blanks allowed between them.
  bool number(int& out) {
    skip_blanks();
    bool any = false;
    long long v = 0;
    while (!at_end() && (std::isdigit(static_cast<unsigned char>(peek())) || peek() == ' ')) {
      if (peek() != ' ') {
        v = v * 10 + (peek() - '0');
        if (v > std::numeric_limits<int>::max() / 16) fail("number too large");
        any = true;
      }
      ++i_;
    }
    out = static_cast<int>(v);
    return any;
  }
  // A doubled delimiter stands for one, so 'it''s' gives it's; the other quote character is kept
  // as is.
  std::string literal(char delim) {
    const std::size_t start = i_;
    ++i_;
    std::string t;
    for (;;) {
      if (at_end()) fail_at(start, "unterminated literal");
      const char c = s_[i_++];
      if (c == delim) {
        if (!at_end() && peek() == delim) {
          t += delim;
          ++i_;
          continue;
        }
        return t;
      }
      t += c;
    }
  }
  [[noreturn]] void fail(const std::string& what) { fail_at(i_, what); }
  // The column is the byte offset plus 1, as in "unknown edit descriptor in '(Q5)' at column 2".
  [[noreturn]] void fail_at(std::size_t at, const std::string& what) {
    throw FormatSyntaxError{what + " in '" + std::string(s_) + "' at column " + std::to_string(at + 1)};
  }

  std::string_view s_;
  std::size_t i_ = 0;
};

}  // namespace

Format parse_format(std::string_view layout) { return Parser(layout).parse(); }

namespace {
// Transparent, so find() can look up a string_view without building a std::string.
struct TextHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
}  // namespace

// Each thread has its own cache. A parse error throws before anything is stored. A returned
// reference stays valid only until the cache reaches 512 entries and a new layout clears it,
// destroying every cached Format.
const Format& cached_format(std::string_view layout) {
  // Formats are few and fixed (plus a handful built at run time by the prompts); the
  // cap only guards against a caller that builds a new specification per record.
  thread_local std::unordered_map<std::string, std::unique_ptr<const Format>, TextHash, std::equal_to<>> cache;
  auto it = cache.find(layout);
  if (it != cache.end()) return *it->second;
  auto parsed = std::make_unique<const Format>(parse_format(layout));
  if (cache.size() >= 512) cache.clear();
  return *cache.emplace(std::string(layout), std::move(parsed)).first->second;
}

// A Data descriptor with n > 1 is returned n times in a row; GroupBegin pushes its count, and
// GroupEnd either jumps back to just after its GroupBegin or pops, so 2(...) runs its body twice.
FormatWalker::Step FormatWalker::next() {
  for (;;) {
    if (repeat_left_ > 0) {
      --repeat_left_;
      return {Step::Kind::Item, repeating_};
    }
    if (pc_ >= f_.items.size()) return {Step::Kind::End, nullptr};
    const EditItem& e = f_.items[pc_];
    switch (e.op) {
      case EditItem::Op::GroupBegin:
        loops_.push_back({pc_, e.n});
        ++pc_;
        continue;
      case EditItem::Op::GroupEnd:
        if (--loops_.back().remaining > 0) {
          pc_ = loops_.back().begin + 1;
        } else {
          loops_.pop_back();
          ++pc_;
        }
        continue;
      case EditItem::Op::Data:
        ++pc_;
        repeating_ = &e;
        // n - 1, because this call already returns the first use.
        repeat_left_ = e.n - 1;
        return {Step::Kind::Item, &e};
      default:
        ++pc_;
        return {Step::Kind::Item, &e};
    }
  }
}

// Drops open loops and pending repeats; since the reversion is a GroupBegin index (or 0), that
// group's repeat count applies again from the start.
void FormatWalker::revert() {
  loops_.clear();
  repeat_left_ = 0;
  pc_ = f_.reversion;
}

}  // namespace tavrin::records
