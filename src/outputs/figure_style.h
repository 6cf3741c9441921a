// The figure page's fixed geometry and colours, shared by the drawing code and by the tests
// that look for marks on the page. Page units are PostScript points (1/72 inch), x to the
// right and y downward from the page's top-left corner; a PNG has kPngPixelsPerPoint pixels
// per point.
#pragma once

namespace tavrin::outputs {

struct Rgb {
  double r = 0;
  double g = 0;
  double b = 0;
};

// A4 landscape.
inline constexpr double kPageWidth = 842;
inline constexpr double kPageHeight = 595;
inline constexpr double kPngPixelsPerPoint = 2;

// The header takes the top of the page down to a rule at kHeaderRule; the panels' titles
// stand on kPanelTitleBaseline.
inline constexpr double kHeaderRule = 106;
inline constexpr double kPanelTitleBaseline = 122;

// The stereonet's primitive circle.
inline constexpr double kNetCentreX = 205;
inline constexpr double kNetCentreY = 298;
inline constexpr double kNetRadius = 150;

// Principal axes of the optimized tensor: sigma 1, 2, 3.
inline constexpr Rgb kSigmaColours[3] = {{0.84, 0.10, 0.11}, {0.13, 0.55, 0.13}, {0.12, 0.34, 0.80}};
// Principal axes of a second tensor, all three in one colour (their symbols tell them apart).
inline constexpr Rgb kSecondTensorColour = {0.00, 0.62, 0.62};
// Poles and Mohr and rank points: explained by the tensor or not.
inline constexpr Rgb kExplainedColour = {0.15, 0.15, 0.15};
inline constexpr Rgb kUnexplainedColour = {0.93, 0.45, 0.00};
// Twinned planes that only the second tensor explains.
inline constexpr Rgb kSecondExplainedColour = {0.00, 0.62, 0.62};
// The gauges (--gauges on): the dynamic analysis's summed axes on the stereonet, and the
// small net of each twinned plane's compression (C) and tension (T) axes right of the
// Mohr diagram, shaded by their density.
inline constexpr Rgb kDynamicAnalysisColour = {0.55, 0.10, 0.60};
inline constexpr Rgb kCompressionAxesColour = {0.84, 0.10, 0.11};
inline constexpr Rgb kTensionAxesColour = {0.12, 0.34, 0.80};
inline constexpr double kGaugeNetCentreX = 762;
inline constexpr double kGaugeNetCentreY = 312;
inline constexpr double kGaugeNetRadius = 56;
inline constexpr Rgb kInk = {0, 0, 0};
inline constexpr Rgb kGrid = {0.75, 0.75, 0.75};

}  // namespace tavrin::outputs
