#include "synth/program_reading.h"

#include <filesystem>
#include <memory>
#include <sstream>

#include "inversion/data_loop.h"
#include "inversion/misfit.h"
#include "records/record_io.h"

namespace tavrin::synth {

std::vector<ProgramPlane> read_as_program(const std::string& data_path, const inversion::ParamVector* tensor,
                                          const std::string& work_dir) {
  namespace fs = std::filesystem;
  using namespace tavrin::inversion;
  std::istringstream console_in;
  std::ostringstream console_out, console_err;
  records::Units units(console_in, console_out, console_err);
  const std::string listing = (fs::path(work_dir) / "listing").string();

  std::vector<ProgramPlane> planes;
  try {
    if (!units.open(kDataUnit, data_path, "old")) {
      throw records::RecordError("Cannot open the DATA file", kDataUnit, data_path, 0);
    }
    if (!units.open(kOutputUnit, listing, "unknown")) {
      throw records::RecordError("Cannot open a work file", kOutputUnit, listing, 0);
    }
    auto state = std::make_unique<RunState>(units);
    RunState& s = *state;
    s.block.pi = 3.141593f;
    s.settings.nsel = 0;   // keep every plane
    s.settings.noprt = 1;  // no measurement listing
    s.settings.ipct = 100;
    records::Text title(80);
    for (int k = 0; k < 10; ++k) records::read(units, kDataUnit, "(A80)", title);
    data_loop(s);
    if (tensor != nullptr) shear_stresses(s, *tensor);
    for (int i = 1; i <= s.dat.ndat; ++i) {
      ProgramPlane p;
      for (int k = 1; k <= 3; ++k) {
        p.pole[k - 1] = s.fat.pole(i, k);
        p.glide[k - 1] = s.fat.glide(i, k);
      }
      p.id = s.sort.isort[i];
      p.itw = s.fonso.itw[i];
      if (tensor != nullptr) p.tau = s.fon.tau[i];
      planes.push_back(p);
    }
  } catch (...) {
    units.close_all();
    std::error_code ec;
    fs::remove(listing, ec);
    throw;
  }
  units.close_all();
  std::error_code ec;
  fs::remove(listing, ec);
  return planes;
}

}  // namespace tavrin::synth
