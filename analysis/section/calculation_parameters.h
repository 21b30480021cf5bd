// The calculation parameters of a project: what the "Calculation parameters"
// and the interslice function dialogs edit and the calculation commands read.
// Their start-up values are the member values below and nowhere else: the
// main window, a new project, the dialogs and slopecalc all start from a
// default-made TCalculationParameters.
#pragma once

#include <cstdint>

namespace orv {

// Method numbers.
inline constexpr std::int32_t mtOrdinary = 0;
inline constexpr std::int32_t mtJanbu = 1;
inline constexpr std::int32_t mtBishop = 2;
inline constexpr std::int32_t mtCarter = 3;
inline constexpr std::int32_t mtMorgensternPrice = 4;

// 32-bit floats where the program keeps them so; the methods compute in double.
struct TCalculationParameters {
  // The four a ground surface's record stores, first.
  std::int32_t FDirection = 0;      // 0 left to right, 1 right to left
  std::int32_t FMethod = mtCarter;  // 0 Ordinary, 1 Janbu, 2 Bishop, 3 Carter, 4 Morgenstern-Price
  std::int32_t FNumSlices = 20;
  float FTolerance = 0.005f;
  float FMinDepth = -1.0f;          // m; -1 when the check is off
  bool CheckMalpha = true;          // "Check for malpha < 0.20"
  float FSuFactor = 1.0f;           // partial factors: undrained strength (read by no calculation),
  float FCFactor = 1.0f;            // cohesion
  float FPhiFactor = 1.0f;          // friction angle
  float FKh = 0.0f;                 // seismic coefficients
  float FKv = 0.0f;
  // The interslice force function of Morgenstern-Price: 1 constant, 2 half-sine,
  // 3 clipped sine with the exponents Mu and Nu.
  std::int32_t FFunctionType = 1;
  float FFunctionMu = 2.0f;
  float FFunctionNu = 0.5f;

  friend bool operator==(const TCalculationParameters&, const TCalculationParameters&) = default;
};

}  // namespace orv
