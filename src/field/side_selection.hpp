// Which points of a walked ring are its corners: as many straight sides as
// the walk needs and no more, with the tolerance taken from the noise
// measured in the walk itself.
//
//   1. Too many corners first: Douglas-Peucker at 2.5 times the walk's white
//      noise keeps every bend a fix's noise could not make.
//   2. Neighbouring sides are merged while one line fits their points about as
//      well as two: the sum of squared distances grows by less than
//      (4 ln n + 4) times the white noise's variance, n the walk's points.
//      Two more lines' parameters buy a fall of the white noise's variance
//      times a chi-square of two degrees of freedom; 4 ln n + 4 is what the
//      best of n places to break a line reaches by chance about once in
//      several hundred walks. First cheaply, from the sums of the points
//      between the vertices, then with the lines fitted as SideModel fits
//      them, the vertices moved to the corners, and the short sides that two
//      vertices of one corner make taken out whole.
//   3. A receiver's error also wanders, by metres over tens of seconds: the
//      walk then bends where the field does not. The noise model is measured
//      (noise_model.hpp), and a corner goes while its sides' lines meet less
//      far off the line between its neighbours than three standard
//      deviations of how far the wandering error carries a fix from that
//      line, over the times the walk took from one neighbour to it and on to
//      the other. Again with the noise measured anew, until nothing changes.
//      Where the fixes lie about the lines of a rough model (Douglas-Peucker
//      at 2.5 m or six times the noise) no farther than twice the white
//      noise's variance says, no error wanders, and this step is passed by.
#pragma once

#include <vector>

#include "noise_model.hpp"
#include "side_model.hpp"

namespace ostrel {

// A field of more sides than this is no field a surveyor would draw: a walk
// that keeps more after the cheap merges is given up on there.
constexpr std::size_t kMostSides = 200;

struct SideSelection {
    SideModel model;   // fewer than three vertices: no ring of sides was found
    NoiseEstimate noise;  // measured about the model's sides
};

// `seconds`: the time of each point; `whiteNoise`: metres, each coordinate,
// from one fix to the next (MeasureWhiteNoise).
SideSelection SelectSides(const RingSides& ring, const std::vector<double>& seconds, double whiteNoise);

// How each side's points lie about its line, for the noise model.
std::vector<SideResiduals> ResidualsAboutSides(const RingSides& ring, const SideModel& model,
                                               const std::vector<double>& seconds);

// The distance of each corner from the line between the corners beside it.
std::vector<double> CornerHeights(const std::vector<PlaneXY>& corners);

}  // namespace ostrel
