// Temporary definitions so that the rest of the program links while the engine is built.
#include <iostream>

#include "records/record_io.h"

namespace tavrin::records {

// This table holds only the three streams and the chooser, with no record of units or lines.
struct Units::Impl {
  std::istream* in;
  std::ostream* out;
  std::ostream* err;
  Chooser chooser;
};

namespace {
[[noreturn]] void not_yet() { throw RecordError("Record operation not implemented yet", 0, "", 0); }
}  // namespace

Units::Units() : impl_(new Impl{&std::cin, &std::cout, &std::cerr, {}}) {}
Units::Units(std::istream& in, std::ostream& out, std::ostream& err) : impl_(new Impl{&in, &out, &err, {}}) {}
Units::~Units() = default;
void Units::set_chooser(Chooser chooser) { impl_->chooser = std::move(chooser); }
bool Units::open(int, std::string_view, std::string_view) { not_yet(); }
// The answer comes from fixed numbers: only units 0, 5 and 6 count as connected, since open always
// throws.
bool Units::is_connected(int unit) const { return unit == 0 || unit == 5 || unit == 6; }
std::string Units::name(int) const { not_yet(); }
// Line is always 0 here.
int Units::line(int) const { return 0; }
// Flushes and closes nothing.
void Units::close_all() {}

// Every formatted and free-format transfer, to a unit or to a text, throws through not_yet.
void write_items(Units&, int, std::string_view, const OutList&) { not_yet(); }
void write_items(Text&, std::string_view, const OutList&) { not_yet(); }
ReadStatus read_items(Units&, int, std::string_view, const InList&, bool) { not_yet(); }
ReadStatus read_items(const Text&, std::string_view, const InList&, bool) { not_yet(); }
void write_list_items(Units&, int, const OutList&) { not_yet(); }
ReadStatus read_list_items(Units&, int, const InList&, bool) { not_yet(); }
ReadStatus read_list_items(const Text&, const InList&, bool) { not_yet(); }

}  // namespace tavrin::records
