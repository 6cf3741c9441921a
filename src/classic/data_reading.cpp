// The DATA file read into twin planes: from the measurement records to the unit pole and
// glide direction of every kept twin plane.
//
// Notation: direction cosines with x east, y north, z up. Readings are whole degrees;
// every conversion to radians in this file uses 3.14159 (not the run's pi, 3.141593),
// evaluated as (degrees * 3.14159) / 180 in single precision. A c-axis record gives
// either a trend (clockwise from north) and plunge, or three universal-stage angles;
// a twin-plane record gives the azimuth (counterclockwise from east) and elevation of
// its pole. The c axis is a line, not a direction: its sense is chosen per plane so
// that it makes an acute angle with the pole.
#include "classic/data_reading.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string>

#include "classic/classic_files.h"
#include "classic/data_layout.h"
#include "core/geometry.h"
#include "core/misfit.h"
#include "core/single_precision_functions.h"
#include "records/record_io.h"

namespace tavrin::classic {

namespace {

using records::RecordError;
using records::Text;


constexpr float kPi5 = 3.14159f;  // the five-digit pi of the measurement conversions

float radians(std::int32_t degrees) { return static_cast<float>(degrees) * kPi5 / 180.0f; }

// One measurement record as read.
struct Measurement {
  std::int32_t iaz = 0, inc = 0, iaux = 0, iden = 0;
  Text iside{1};
  Text ikind{1};
};

// The record as it stood in the DATA file (fields back in their columns), for messages.
std::string record_text(const Measurement& m) {
  Text t(kMeasurementWidth);
  records::write(t, kMeasurementRecord, m.iaz, m.inc, m.iside, m.iaux, m.iden, m.ikind);
  return std::string(t.trimmed_right());
}

[[noreturn]] void refuse_data_line(records::Units& u, const std::string& message, const std::string& detail) {
  throw RecordError(message, kDataUnit, u.name(kDataUnit), u.line(kDataUnit), detail);
}

// The identifier iden + 100 x group + 300 x repeat, or nothing when it would not fit
// in 32 bits (millions of groups or of repeats of one identifier).
std::optional<std::int32_t> built_identifier(std::int32_t iden, std::int32_t group, std::int32_t repeat) {
  const std::int64_t id = std::int64_t{iden} + 100 * std::int64_t{group} + 300 * std::int64_t{repeat};
  if (id > std::numeric_limits<std::int32_t>::max() || id < std::numeric_limits<std::int32_t>::min()) {
    return std::nullopt;
  }
  return static_cast<std::int32_t>(id);
}

[[noreturn]] void refuse_identifier(records::Units& u, const Measurement& m, std::int32_t group, std::int32_t repeat) {
  refuse_data_line(u, "Built identifier beyond 2147483647",
                   "found repeat " + std::to_string(repeat) + " in group " + std::to_string(group) + " of '" +
                       record_text(m) + "'");
}

// The identifier of a twin-plane record whose built identifier is built: planes measured
// again in the same grain (the same built identifier as the record before) keep apart by
// 300 per repeat; idprev and jrep carry the previous identifier and the repeat count.
std::int32_t plane_identifier(records::Units& u, const Measurement& m, std::int32_t built, std::int32_t group,
                              std::int32_t& idprev, std::int32_t& jrep) {
  if (built <= 0) {
    // Identifiers must stay positive: the report marks untwinned planes by the sign.
    refuse_data_line(u, "Twin-plane identifier must be positive",
                     "found '" + std::to_string(built) + "' from '" + record_text(m) + "'");
  }
  if (built != idprev) {
    jrep = 0;
    idprev = built;
    return built;
  }
  jrep = jrep + 1;
  const std::optional<std::int32_t> repeated = built_identifier(m.iden, group, jrep);
  if (!repeated) refuse_identifier(u, m, group, jrep);
  return *repeated;
}

// The frame of a rotation group: its rotation flag and angles (radians) that bring its
// measurements back into the common frame.
struct GroupFrame {
  std::int32_t irot = 0;
  float a1 = 0.0f, a2 = 0.0f, a3 = 0.0f;
};

// The c axis of a c-axis record in the common frame, cax[1..3]: from a trend and plunge
// (blank side letter) or from three universal-stage angles; turned by its group, and then
// taken on its upper end.
void read_c_axis(const Measurement& m, const GroupFrame& frame, float (&cax)[4]) {
  const char side = m.iside[0];
  if (side == ' ') {
    // Trend clockwise from north, plunge: turned into the angle from east.
    const float A = radians((630 - m.iaz) % 360);
    const float P = radians(m.inc);
    cax[1] = core::single::cos(P) * core::single::cos(A);
    cax[2] = core::single::cos(P) * core::single::sin(A);
    cax[3] = core::single::sin(P);
  } else {
    // Universal-stage readings: the third reading is the inner tilt, folded so that
    // readings past 270 count backwards; the side letter gives the sense of the
    // outer tilt; the first reading turns the result about the vertical.
    const std::int32_t mm = m.iaux - 360 * (m.iaux / 270) + 90;
    const float B = radians(mm);
    const std::int32_t sgn = side == kOtherSideLetter ? 1 : -1;
    const float P = radians(sgn * m.inc);
    const float u1 = core::single::sin(P) * core::single::sin(B);
    const float u2 = core::single::cos(B);
    const float u3 = core::single::cos(P) * core::single::sin(B);
    const float A = radians(m.iaz);
    cax[1] = core::single::cos(A) * u1 - core::single::sin(A) * u2;
    cax[2] = core::single::sin(A) * u1 + core::single::cos(A) * u2;
    cax[3] = u3;
  }
  if (frame.irot != 0) {
    core::turn_by_group(cax[1], cax[2], cax[3], frame.a1, frame.a2, frame.a3);
    if (!(cax[3] > 0.0f)) {
      cax[1] = -cax[1];
      cax[2] = -cax[2];
      cax[3] = -cax[3];
    }
  }
}

// Sets the pole and glide direction of plane from its twin-plane record and the grain's
// c axis, whose sense it turns to make an acute angle with the pole (the axis stays
// turned for the later planes of the grain); returns the angle between them, degrees.
// A plane parallel to its c axis has no glide direction and stops the reading.
float read_plane_geometry(records::Units& u, const Measurement& m, const GroupFrame& frame, float (&cax)[4],
                          core::TwinPlane& plane) {
  // Pole: azimuth from east, elevation above the horizontal; "D" reads the
  // inclination from the other side, which turns the pole to the opposite azimuth.
  const float A = radians(m.iaz);
  const std::int32_t e = m.iside[0] == kOtherSideLetter ? 180 - m.inc : m.inc;
  const float E = radians(e);
  float& p1 = plane.pole[0];
  float& p2 = plane.pole[1];
  float& p3 = plane.pole[2];
  p1 = core::single::cos(E) * core::single::cos(A);
  p2 = core::single::cos(E) * core::single::sin(A);
  p3 = core::single::sin(E);
  if (frame.irot != 0) core::turn_by_group(p1, p2, p3, frame.a1, frame.a2, frame.a3);

  // Sense of the c axis: the one at an acute angle to the pole.
  float d = (cax[1] * p1 + cax[2] * p2) + cax[3] * p3;
  if (!(d > 0.0f)) {
    cax[1] = -cax[1];
    cax[2] = -cax[2];
    cax[3] = -cax[3];
    d = -d;
  }
  // Rounding can put the cosine of two nearly parallel unit vectors just above 1.
  const float dc = d > 1.0f ? 1.0f : (d < -1.0f ? -1.0f : d);
  const float ang = core::single::acos(dc) * 180.0f / kPi5;

  // Glide direction: the c axis with its component along the pole removed,
  // (pole x c) x pole, normalised; it lies in the twin plane.
  const core::Vector3 q = core::cross({p1, p2, p3}, {cax[1], cax[2], cax[3]});
  const core::Vector3 g = core::cross(q, {p1, p2, p3});
  const float g1 = g[0], g2 = g[1], g3 = g[2];
  const float len2 = (g1 * g1 + g2 * g2) + g3 * g3;
  if (!(len2 > 0.0f)) {
    refuse_data_line(u, "Twin plane parallel to its c axis has no glide direction", "found '" + record_text(m) + "'");
  }
  const float sc = std::sqrt(1.0f / len2);
  plane.glide = {g1 * sc, g2 * sc, g3 * sc};
  return ang;
}

// The counts of twinned and untwinned planes as the report writes them, and the number
// of twinned planes that must lie at or above the threshold.
void count_planes(const RunSettings& set, DataReading& result, ReadingObserver* observer) {
  const core::TwinDataSet& data = result.data;
  float twinned = 0.0f, untwinned = 0.0f;
  for (int k = 0; k < data.size(); ++k) {
    if (data.twinned(k)) {
      twinned = twinned + 1.0f;
    } else {
      untwinned = untwinned + 1.0f;
    }
  }
  result.twinned_needed = core::twinned_needed(data.twinned_count(), set.ipct);
  if (observer) observer->on_counts(twinned, untwinned, result.twinned_needed);
}

}  // namespace

DataReading read_twin_data(records::Units& u, const RunSettings& set, ReadingObserver* observer) {
  DataReading result;
  core::TwinDataSet& data = result.data;
  std::int32_t grain = 0;  // c-axis records read so far

  std::int32_t igrp = -1;  // rotation group
  std::int32_t idprev = 0;
  std::int32_t jrep = 0;
  GroupFrame frame;
  float cax[4] = {};
  bool have_cax = false;
  Measurement m;

  bool end_of_data = false;
  while (!end_of_data) {
    // A rotation record opens each group: the angles that bring its measurements back
    // into the common frame (a re-oriented sample, or a second thin section).
    std::int32_t ir1 = 0, ir2 = 0, ir3 = 0;
    records::read(u, kDataUnit, kRotationRecord, frame.irot, ir1, ir2, ir3);
    igrp = igrp + 1;
    if (observer) {
      observer->on_record(RecordSeen{.kind = RecordSeen::Kind::Rotation, .line = u.line(kDataUnit),
                                     .rotation = {ir1, ir2, ir3}});
    }
    frame.a1 = radians(ir1);
    frame.a2 = radians(ir2);
    frame.a3 = radians(ir3);
    idprev = 0;

    for (;;) {
      records::read(u, kDataUnit, kMeasurementRecord, m.iaz, m.inc, m.iside, m.iaux, m.iden, m.ikind);
      RecordSeen seen{.kind = RecordSeen::Kind::CAxis, .line = u.line(kDataUnit), .iaz = m.iaz, .inc = m.inc,
                      .iaux = m.iaux, .iden = m.iden, .side = m.iside[0], .twin = m.ikind[0]};
      if (m.iaz > kLastAzimuth) {
        // Above 401 the end record; from 361 a separator: a new rotation group follows.
        end_of_data = m.iaz > kLastSeparator;
        seen.kind = end_of_data ? RecordSeen::Kind::End : RecordSeen::Kind::Separator;
        if (observer) observer->on_record(seen);
        break;
      }

      const std::optional<std::int32_t> group_id = built_identifier(m.iden, igrp, 0);
      if (!group_id) refuse_identifier(u, m, igrp, 0);
      const std::int32_t built = *group_id;
      const char kind = m.ikind[0];

      if (kind == ' ') {
        // c-axis record.
        read_c_axis(m, frame, cax);
        have_cax = true;
        ++grain;
        if (observer) {
          seen.built = built;
          for (int k = 0; k < 3; ++k) seen.c_axis[k] = cax[k + 1];
          observer->on_record(seen);
        }
        continue;
      }

      // Twin-plane record.
      if (!have_cax) {
        refuse_data_line(u, "Twin-plane record before the first c-axis record",
                         "found '" + record_text(m) + "'");
      }
      const std::int32_t id = plane_identifier(u, m, built, igrp, idprev, jrep);

      seen.kind = RecordSeen::Kind::TwinPlane;
      seen.identifier = id;
      const bool untwinned = kind == kUntwinnedLetter;
      if (!selection_keeps(set, id, untwinned)) {
        if (observer) observer->on_record(seen);
        continue;
      }

      if (data.size() >= kMaxPlanes) {
        refuse_data_line(u, "More than 500 twin planes to keep", "found '" + record_text(m) + "'");
      }
      core::TwinPlane plane;
      plane.identifier = id;
      plane.grain = grain;
      plane.group = igrp;
      plane.twinned = !untwinned;

      const float ang = read_plane_geometry(u, m, frame, cax, plane);
      data.add(plane);
      if (observer) {
        seen.angle = ang;
        seen.kept = true;
        for (int k = 0; k < 3; ++k) {
          seen.pole[k] = plane.pole[k];
          seen.glide[k] = plane.glide[k];
        }
        observer->on_record(seen);
      }
    }
  }

  count_planes(set, result, observer);
  return result;
}

}  // namespace tavrin::classic
