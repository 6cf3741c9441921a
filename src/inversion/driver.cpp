// The inversion run once its three files are open.
//
// Notation: a tensor is the parameter vector x(1..4): three Euler angles in radians and
// the stress ratio R. The search hands its angles in reverse order and negated, so that
// principal axis 1 of the misfit lies along sigma 1 and axis 3 along sigma 3.
#include "inversion/driver.h"

#include <cstdint>
#include <span>
#include <string>

#include "inversion/data_loop.h"
#include "inversion/diagram.h"
#include "inversion/misfit.h"
#include "inversion/optimizer.h"
#include "inversion/progress.h"
#include "inversion/report.h"
#include "inversion/search.h"
#include "records/record_io.h"

namespace tavrin::inversion {

namespace {

using records::RecordError;
using records::Text;

constexpr std::string_view kTitleIn = "(A80)";
constexpr std::string_view kTitleOut = "(1X,A80)";
constexpr std::string_view kParameterEcho = "(T5,I1,1X,4(I3,1X),I1)";
constexpr std::string_view kStarLine = "(/,T10,'******************************************',/)";
constexpr std::string_view kListIn = "(18(I3,1X))";
constexpr std::string_view kListOut = "(25(1X,I3))";
constexpr std::string_view kKeepMessage = "(T10,'SEULES LES DONNEES SUIVANTES SONT CONSERVEES')";
constexpr std::string_view kRemoveMessage = "(T10,'LES DONNEES SUIVANTES SONT RETIREES')";

[[noreturn]] void refuse_parameters(RunState& s, const std::string& message, std::int32_t found) {
  records::Units& u = s.units;
  throw RecordError(message, kParametersUnit, u.name(kParametersUnit), u.line(kParametersUnit),
                    "found '" + std::to_string(found) + "'");
}

std::span<const float> values(const ParamVector& x) { return std::span<const float>(&x.v[1], 4); }

// The plane order of the tensor just evaluated, kept for its report.
void keep_order(RunState& s, std::int32_t n) {
  for (std::int32_t k = 1; k <= n; ++k) s.sort.ibest[k] = s.fon.itau[k];
}

}  // namespace

void run_inversion(RunState& s) {
  records::Units& u = s.units;
  DriverSettings& set = s.settings;

  // The DATA file's ten title lines head the report.
  Text title(80);
  for (int n = 0; n < 10; ++n) {
    records::read(u, kDataUnit, kTitleIn, title);
    records::write(u, kOutputUnit, kTitleOut, title);
  }

  s.block.pi = 3.141593f;
  s.iop.nvar = 4;
  ParamVector xmin, xmax;
  BoundKinds limtyp{};  // kind 0 everywhere: the optimizer runs unbounded

  records::read_list(u, kParametersUnit, s.tiraz.mode, set.ntrial, set.ipct, s.tiraz.iseed, s.iop.maxit,
                     set.noprt, set.iverb);
  if (set.ntrial < 1) refuse_parameters(s, "Number of search trials must be at least 1", set.ntrial);
  records::write(u, kOutputUnit, kParameterEcho, s.tiraz.mode, set.ntrial, set.ipct, s.tiraz.iseed,
                 s.iop.maxit, set.noprt);
  records::write(u, kOutputUnit, kStarLine);

  records::read_list(u, kParametersUnit, set.nsel, set.nlist);
  if (set.nsel != 0) {
    if (set.nlist > kMaxList) refuse_parameters(s, "Selection list longer than 500 identifiers", set.nlist);
    if (set.nlist < 0) set.nlist = 0;  // a negative length is an empty list
    const std::span<std::int32_t> list(&set.list[1], static_cast<std::size_t>(set.nlist));
    records::read(u, kParametersUnit, kListIn, list);
    records::write(u, kOutputUnit, set.nsel == 2 ? kKeepMessage : kRemoveMessage);
    records::write(u, kOutputUnit, kListOut, std::span<const std::int32_t>(list));
  }

  data_loop(s);

  // Initial search: the best of ntrial candidates; a later candidate with an equal
  // misfit replaces the earlier one.
  SearchState st;
  float e1 = 0.0f, e2 = 0.0f, e3 = 0.0f, r = 0.0f;
  ParamVector x, xbest, xopt;
  float f = 0.0f;
  float fbest = 1000000.0f;
  std::int32_t nbest = 0;
  if (s.progress) s.progress->begin("Search", set.ntrial, "trials");
  for (std::int32_t k = 1; k <= set.ntrial; ++k) {
    EULAZ(s, st, k, e1, e2, e3, r);
    x(1) = -e3;
    x(2) = -e2;
    x(3) = -e1;
    x(4) = r;
    DIF(s, x, f);
    if (!(f > fbest)) {
      xbest = x;
      fbest = f;
      nbest = s.dat.nrank;
      keep_order(s, nbest);
    }
    if (s.progress) s.progress->advance(k);
  }
  if (s.progress) s.progress->end();

  // First report; it may re-express the tensor with R in 0..1, and the optimizer
  // starts from that form.
  x = xbest;
  s.dat.nrank = nbest;
  SORTIE(s, x, fbest, s.dat.nrank, s.dat.ndat);

  if (set.iverb == 1) {
    records::write_list(u, kOutputUnit, "call optimisation with f1 = ", f, " x = ", values(x));
  }
  OPTIMI(s, x, xmin, xmax, limtyp, xopt, f, set.iverb);

  x = xopt;
  DIF(s, x, f);
  keep_order(s, s.dat.nrank);
  SORTIE(s, x, f, s.dat.nrank, s.dat.ndat);

  FINAL(s, x);
  MORH(s, x);
}

}  // namespace tavrin::inversion
