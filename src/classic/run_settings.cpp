#include "classic/run_settings.h"

#include <span>
#include <string>

#include "classic/classic_files.h"

namespace tavrin::classic {

namespace {

using records::RecordError;

constexpr std::string_view kParameterEcho = "(T5,I1,1X,4(I3,1X),I1)";
constexpr std::string_view kStarLine = "(/,T10,'******************************************',/)";
constexpr std::string_view kListIn = "(18(I3,1X))";
constexpr std::string_view kListOut = "(25(1X,I3))";
constexpr std::string_view kKeepMessage = "(T10,'SEULES LES DONNEES SUIVANTES SONT CONSERVEES')";
constexpr std::string_view kRemoveMessage = "(T10,'LES DONNEES SUIVANTES SONT RETIREES')";
constexpr std::string_view kSearchRecord =
    "(T20,'    PARAMETRES CHOISIS,  SIGMA 1   DIR=',I3,'  PEND=',I2,T86,'*',/,"
    "T20,'*    SIGMA 3  DIR=',I3,'  PEND=',I2,'   R=',F7.4,T86,'*')";
constexpr std::string_view kSearchRule =
    "(T20,'*******************************************************************',//)";

[[noreturn]] void refuse_parameters(records::Units& u, const std::string& message, std::int32_t found) {
  throw RecordError(message, kParametersUnit, u.name(kParametersUnit), u.line(kParametersUnit),
                    "found '" + std::to_string(found) + "'");
}

}  // namespace

RunSettings read_run_settings(records::Units& u, bool echo) {
  RunSettings set;
  records::read_list(u, kParametersUnit, set.mode, set.ntrial, set.ipct, set.iseed, set.maxit, set.noprt, set.iverb);
  if (set.ntrial < 1) refuse_parameters(u, "Number of search trials must be at least 1", set.ntrial);
  if (echo) {
    records::write(u, kOutputUnit, kParameterEcho, set.mode, set.ntrial, set.ipct, set.iseed, set.maxit, set.noprt);
    records::write(u, kOutputUnit, kStarLine);
  }

  std::int32_t nlist = 0;
  records::read_list(u, kParametersUnit, set.nsel, nlist);
  if (set.nsel != 0) {
    if (nlist > kMaxList) refuse_parameters(u, "Selection list longer than 500 identifiers", nlist);
    if (nlist < 0) nlist = 0;  // a negative length is an empty list
    set.list.assign(static_cast<std::size_t>(nlist), 0);
    const std::span<std::int32_t> list(set.list);
    records::read(u, kParametersUnit, kListIn, list);
    if (echo) {
      records::write(u, kOutputUnit, set.nsel == 2 ? kKeepMessage : kRemoveMessage);
      records::write(u, kOutputUnit, kListOut, std::span<const std::int32_t>(list));
    }
  }
  return set;
}

core::SearchRecord read_search_record(records::Units& u, bool echo) {
  core::SearchRecord r;
  records::read_list(u, kParametersUnit, r.sigma1_azimuth, r.sigma1_plunge, r.sigma3_azimuth, r.sigma3_plunge,
                     r.ratio);
  if (echo) {
    records::write(u, kOutputUnit, kSearchRecord, r.sigma1_azimuth, r.sigma1_plunge, r.sigma3_azimuth,
                   r.sigma3_plunge, r.ratio);
  }
  return r;
}

void write_search_rule(records::Units& u) { records::write(u, kOutputUnit, kSearchRule); }

bool selection_keeps(const RunSettings& set, std::int32_t id, bool untwinned) {
  const std::size_t n = set.list.size();
  if (set.nsel == 0) return true;
  if (set.nsel == 2) {
    // Keep-listed: an untwinned plane is kept as soon as the list has any entry, since
    // the misfit needs the untwinned planes to judge a tensor.
    for (std::size_t j = 0; j < n; ++j) {
      if (untwinned) return true;
      if (set.list[j] == id) return true;
    }
    return false;
  }
  for (std::size_t j = 0; j < n; ++j) {
    if (set.list[j] == id) return false;
  }
  return true;
}


}  // namespace tavrin::classic
