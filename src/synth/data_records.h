// The records of a DATA file as the tool writes them: a measured vector turned into the
// whole-degree readings of a c-axis or twin-plane record, the rotation record of a
// group and the frame it stands for, and the separator and end records.
//
// Notation: x east, y north, z up. A c-axis record (blank side letter) holds the trend
// (clockwise from north) and plunge of the axis; a twin-plane record (blank side letter)
// holds the azimuth of the pole counterclockwise from east and its elevation above the
// horizontal. Group rotation angles are whole degrees.
#pragma once

#include <string>

#include "classic/data_layout.h"
#include "synth/axes.h"

namespace tavrin::synth {

// Two whole-degree readings of a record: iaz and inc.
struct Reading {
  int iaz = 0;
  int inc = 0;
};

// The c axis as trend and plunge of its downward end, rounded to whole degrees.
Reading c_axis_reading(const Vec3& c_axis);
// The pole as azimuth and elevation of its upward end, rounded to whole degrees.
Reading pole_reading(const Vec3& pole);

// A rotation record: irot and the three angles of the group, whole degrees.
struct GroupRotation {
  int irot = 0;
  int ir1 = 0, ir2 = 0, ir3 = 0;
};

// The vector a rotation group must record so that the program's rotation of that group
// brings it back to v in the common frame. Uses the program's own rotation with the
// three angles reversed and negated, which is its inverse.
Vec3 into_group_frame(const Vec3& v, const GroupRotation& g);

// Lines of the DATA file, without trailing blanks.
std::string rotation_record(const GroupRotation& g);
std::string c_axis_record(const Reading& r, int iden);
std::string twin_plane_record(const Reading& r, int iden, bool twinned);
std::string separator_record();
std::string end_record();

// The letters of the twin state in column 30: "N" untwinned; the tool writes "M" for
// a twinned plane (any letter but "N" and blank means twinned).
using classic::kTwinnedLetter;
using classic::kUntwinnedLetter;

}  // namespace tavrin::synth
