// A DATA file as the program itself sees it: the file goes through the program's own
// data reading (same record reading, rotations, repeat numbering, c-axis sense and glide
// construction), and a chosen tensor through the misfit's own shear-stress pass. The tool
// marks planes twinned with these values, so the marks follow the program's conventions
// exactly and never a second copy of them.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "core/stress_tensor.h"

namespace tavrin::synth {

struct ProgramPlane {
  std::array<float, 3> pole{};   // unit pole after the group rotation
  std::array<float, 3> glide{};  // unit glide direction
  int id = 0;                    // identifier with group and repeat offsets
  int itw = 0;                   // +1 twinned, -1 untwinned
  float tau = 0.0f;              // resolved shear stress under the tensor, when one is given
};

// Reads data_path (ten title lines, then the data) with every plane kept; when tensor is
// given, also resolves its shear stress on every plane. Throws records::RecordError when
// the program would refuse the file. Nothing is written.
std::vector<ProgramPlane> read_as_program(const std::string& data_path, const core::StressParameters* tensor);

// The same for a DATA text held in memory; messages name it as name.
std::vector<ProgramPlane> read_text_as_program(const std::string& name, std::string text,
                                               const core::StressParameters* tensor);

}  // namespace tavrin::synth
