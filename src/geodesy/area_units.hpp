// Units of area the user meets: square metres, mu, hectares and acres.
//
// Every conversion between them goes through here, so a factor is written
// once. All values are in square metres unless the name says otherwise.
#pragma once

namespace ostrel {

// 1 mu = 10000/15 m² (the market mu, 15 mu to the hectare), as the device
// counts it in its "面积: ...平方米(...亩)" line.
constexpr double kSquareMetresPerMu = 10000.0 / 15.0;
constexpr double kSquareMetresPerHectare = 10000.0;
// International acre: 43560 square feet of 0.3048 m each (exact).
constexpr double kSquareMetresPerAcre = 4046.8564224;

constexpr double SquareMetresToMu(double squareMetres) { return squareMetres / kSquareMetresPerMu; }
constexpr double SquareMetresToHectares(double squareMetres) {
    return squareMetres / kSquareMetresPerHectare;
}
constexpr double SquareMetresToAcres(double squareMetres) { return squareMetres / kSquareMetresPerAcre; }

// One area in the four units, for the exports.
struct AreaInUnits {
    double squareMetres = 0.0;
    double mu = 0.0;
    double hectares = 0.0;
    double acres = 0.0;
};

constexpr AreaInUnits AreaFromSquareMetres(double squareMetres) {
    return AreaInUnits{squareMetres, SquareMetresToMu(squareMetres), SquareMetresToHectares(squareMetres),
                       SquareMetresToAcres(squareMetres)};
}

}  // namespace ostrel
