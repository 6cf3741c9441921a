/*
 * Reads the PARAMETERS file's run record, its optional selection list and its search records, and
 * applies the command-line overrides before any check or observer sees the values. A refused value
 * throws RecordError naming the PARAMETERS unit, its file, its line and the value found. Each
 * observer event comes only after the item has passed its checks. selection_keeps then judges each
 * plane against nsel and the list.
 */
#include "classic/run_settings.h"

#include <span>
#include <string>

#include "classic/classic_files.h"
#include "classic/reading_observer.h"

namespace tavrin::classic {

namespace {

using records::RecordError;

constexpr std::string_view kListIn = "(18(I3,1X))";

[[noreturn]] void refuse_parameters(records::Units& u, const std::string& message, std::int32_t found) {
  throw RecordError(message, kParametersUnit, u.name(kParametersUnit), u.line(kParametersUnit),
                    "found '" + std::to_string(found) + "'");
}

void apply(const SettingOverrides& o, RunSettings& set) {
  if (o.ntrial) set.ntrial = *o.ntrial;
  if (o.ipct) set.ipct = *o.ipct;
  if (o.iseed) set.iseed = *o.iseed;
  if (o.maxit) set.maxit = *o.maxit;
}

}  // namespace

// noprt, iverb and nsel keep their struct defaults of 0, so the listing is on, there is no trace
// and every plane is kept.
RunSettings default_run_settings(const SettingOverrides& overrides) {
  RunSettings set;
  set.mode = 1;
  set.ntrial = 10000;
  set.ipct = 90;
  set.iseed = 1;
  set.maxit = 300;
  apply(overrides, set);
  return set;
}

RunSettings read_run_settings(records::Units& u, ReadingObserver* observer, const SettingOverrides& overrides) {
  RunSettings set;
  records::read_list(u, kParametersUnit, set.mode, set.ntrial, set.ipct, set.iseed, set.maxit, set.noprt, set.iverb);
  apply(overrides, set);
  // This check comes after the overrides. A command-line ntrial of 0 is refused even when the
  // record says 10.
  if (set.ntrial < 1) refuse_parameters(u, "Number of search trials must be at least 1", set.ntrial);
  if (observer) observer->on_run_record(set);

  std::int32_t nlist = 0;
  records::read_list(u, kParametersUnit, set.nsel, nlist);
  // With nsel 0, nlist is still read from the record, but no list is read.
  if (set.nsel != 0) {
    if (nlist > kMaxList) refuse_parameters(u, "Selection list longer than 500 identifiers", nlist);
    if (nlist < 0) nlist = 0;  // a negative length is an empty list
    // The list is sized to nlist before the formatted read, so the read fills exactly nlist
    // identifiers.
    set.list.assign(static_cast<std::size_t>(nlist), 0);
    const std::span<std::int32_t> list(set.list);
    records::read(u, kParametersUnit, kListIn, list);
    if (observer) observer->on_selection(set);
  }
  return set;
}

core::SearchRecord read_search_record(records::Units& u, const core::SearchRecord& carried,
                                      ReadingObserver* observer) {
  // Starting from carried lets a null item in the record keep its earlier value.
  core::SearchRecord r = carried;
  records::read_list(u, kParametersUnit, r.sigma1_azimuth, r.sigma1_plunge, r.sigma3_azimuth, r.sigma3_plunge,
                     r.ratio);
  if (observer) observer->on_search_record(r);
  return r;
}

std::vector<core::SearchRecord> read_search_records(records::Units& u, const RunSettings& set,
                                                    ReadingObserver* observer) {
  std::vector<core::SearchRecord> records;
  if (core::is_search_mode(set.mode)) {
    // Mode 1 reads no record. The other search modes read one, which starts from an empty record,
    // so nothing is carried.
    if (set.mode != 1) records.push_back(read_search_record(u, {}, observer));
    return records;
  }
  core::SearchRecord carried;
  // A mode that is not a search mode reads ntrial records. Each one starts from the one before.
  for (std::int32_t k = 0; k < set.ntrial; ++k) {
    carried = read_search_record(u, carried, observer);
    records.push_back(carried);
  }
  return records;
}

bool selection_keeps(const RunSettings& set, std::int32_t id, bool untwinned) {
  const std::size_t n = set.list.size();
  if (set.nsel == 0) return true;
  if (set.nsel == 2) {
    // Keep-listed: an untwinned plane is kept as soon as the list has any entry, since
    // the misfit needs the untwinned planes to judge a tensor.
    for (std::size_t j = 0; j < n; ++j) {
      // Example: with list {5}, an untwinned plane with id 9 returns true at j = 0. With an empty
      // list the loop never runs, so under nsel 2 every plane, twinned or not, is dropped.
      if (untwinned) return true;
      if (set.list[j] == id) return true;
    }
    return false;
  }
  // The first match removes the plane, so an identifier listed twice has the same effect as
  // listing it once.
  for (std::size_t j = 0; j < n; ++j) {
    if (set.list[j] == id) return false;
  }
  return true;
}


}  // namespace tavrin::classic
