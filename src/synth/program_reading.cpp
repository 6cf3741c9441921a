/*
 * Reads a DATA file through the program's own classic data reading, from a path on disk or from
 * text held in memory, and turns each plane into a ProgramPlane. Both entry points build a
 * records::Units whose console streams are local string streams and connect the DATA to
 * classic::kDataUnit. Both then hand over to planes_read. planes_read skips the ten title records
 * and reads every plane. When a tensor is given, it also fills in each plane's resolved shear
 * stress from the misfit's own pass. The planes come back in the order the reading holds them.
 */
#include "synth/program_reading.h"

#include <sstream>

#include "classic/classic_files.h"
#include "classic/data_reading.h"
#include "core/misfit.h"
#include "records/record_io.h"

namespace tavrin::synth {

namespace {

// The planes of the DATA connected to the data unit.
std::vector<ProgramPlane> planes_read(records::Units& units, const core::StressParameters* tensor) {
  classic::RunSettings settings;
  settings.nsel = 0;  // keep every plane
  settings.ipct = 100;
  records::Text title(80);
  // The ten title records are read into one 80-character buffer and thrown away, so the plane
  // reading starts at the first data record.
  for (int k = 0; k < 10; ++k) records::read(units, classic::kDataUnit, "(A80)", title);
  const classic::DataReading reading = classic::read_twin_data(units, settings);
  const core::TwinDataSet& data = reading.data;
  // Zero-filled and sized to the data set, so without a tensor every plane's tau stays 0.0; with
  // one, shear_stresses writes one value per plane into this buffer in data order.
  std::vector<float> tau(static_cast<std::size_t>(data.size()), 0.0f);
  if (tensor != nullptr) core::MisfitEvaluator(data, reading.twinned_needed).shear_stresses(*tensor, tau.data());
  std::vector<ProgramPlane> planes;
  for (int i = 0; i < data.size(); ++i) {
    const core::TwinPlane plane = data.plane(i);
    ProgramPlane p;
    p.pole = plane.pole;
    p.glide = plane.glide;
    p.id = plane.identifier;
    // Only the twinned flag is kept, as a sign: +1 for twinned, -1 for untwinned.
    p.itw = plane.twinned ? 1 : -1;
    p.tau = tau[static_cast<std::size_t>(i)];
    planes.push_back(p);
  }
  return planes;
}

}  // namespace

std::vector<ProgramPlane> read_as_program(const std::string& data_path, const core::StressParameters* tensor) {
  // The console input is empty and the console output goes into local streams, so nothing the
  // reading prints reaches the terminal.
  std::istringstream console_in;
  std::ostringstream console_out, console_err;
  records::Units units(console_in, console_out, console_err);
  if (!units.open(classic::kDataUnit, data_path, "old")) {
    throw records::RecordError("Cannot open the DATA file", classic::kDataUnit, data_path, 0);
  }
  return planes_read(units, tensor);
}

std::vector<ProgramPlane> read_text_as_program(const std::string& name, std::string text,
                                               const core::StressParameters* tensor) {
  std::istringstream console_in;
  std::ostringstream console_out, console_err;
  records::Units units(console_in, console_out, console_err);
  // The DATA text is moved into the unit; messages about it name it as name rather than a path.
  units.open_text(classic::kDataUnit, name, std::move(text));
  return planes_read(units, tensor);
}

}  // namespace tavrin::synth
