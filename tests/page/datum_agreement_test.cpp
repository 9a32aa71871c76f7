// The page and the program must agree on the datum: the page takes back, in
// JavaScript, exactly what the program computed in C++. This runs the page's
// own script under Node over a grid and compares with ConvertToMapDatum.
#include "map_datum.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace ostrel {
namespace {

using Position = std::pair<double, double>;  // latitude, longitude

std::string Text(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// Runs datum_cli.js with the positions on its standard input.
std::vector<Position> RunPageScript(const std::string& arguments, const std::vector<Position>& input) {
    // One file per test: ctest runs the tests of this program side by side.
    const std::string inputPath = ::testing::TempDir() + "page_datum_" +
                                  ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".txt";
    {
        std::ofstream file(inputPath);
        for (const Position& p : input) file << Text("%.17g", p.first) << ' ' << Text("%.17g", p.second) << '\n';
    }
    const std::string command = std::string("\"") + OSTREL_NODE + "\" \"" + OSTREL_PAGE_TESTS +
                                "/datum_cli.js\" " + arguments + " < \"" + inputPath + "\"";
    std::vector<Position> output;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return output;
    double lat = 0.0, lon = 0.0;
    while (std::fscanf(pipe, "%lf %lf", &lat, &lon) == 2) output.emplace_back(lat, lon);
    EXPECT_EQ(pclose(pipe), 0) << command;
    std::remove(inputPath.c_str());
    return output;
}

// Over China and a little beyond its shift region, off round values.
std::vector<Position> Grid() {
    std::vector<Position> grid;
    for (int i = 0; i <= 120; ++i) {
        for (int j = 0; j <= 200; ++j) grid.emplace_back(0.5 + i * 0.4621, 70.5 + j * 0.3379);
    }
    return grid;
}

double Distance(const Position& a, const Position& b) {
    return std::max(std::fabs(a.first - b.first), std::fabs(a.second - b.second));
}

TEST(PageDatum, ForwardMatchesTheProgramDigitForDigit) {
    const std::vector<Position> grid = Grid();
    const std::vector<Position> page = RunPageScript("forward", grid);
    ASSERT_EQ(page.size(), grid.size());
    double worst = 0.0;
    for (size_t i = 0; i < grid.size(); ++i) {
        Position native;
        ConvertToMapDatum(grid[i].first, grid[i].second, native.first, native.second);
        SCOPED_TRACE(Text("%.10f", grid[i].first) + ", " + Text("%.10f", grid[i].second));
        EXPECT_EQ(Text("%lf", page[i].first), Text("%lf", native.first));
        EXPECT_EQ(Text("%lf", page[i].second), Text("%lf", native.second));
        worst = std::max(worst, Distance(page[i], native));
    }
    // Engines' sin and cos may differ in the last bit; nothing more.
    EXPECT_LT(worst, 1e-12);
    std::printf("page vs program forward: max difference %.3g deg over %zu points\n", worst, grid.size());
}

TEST(PageDatum, InverseTakesTheProgramsPointsBack) {
    std::vector<Position> wgs, exact, texts;
    for (const Position& p : Grid()) {
        if (IsOutsideShiftRegion(p.first, p.second)) continue;
        Position bd;
        ConvertToMapDatum(p.first, p.second, bd.first, bd.second);
        wgs.push_back(p);
        exact.push_back(bd);
        // What the page receives: the "%lf" texts.
        texts.emplace_back(std::atof(Text("%lf", bd.first).c_str()), std::atof(Text("%lf", bd.second).c_str()));
    }
    const std::vector<Position> fromExact = RunPageScript("inverse WGS84", exact);
    const std::vector<Position> fromTexts = RunPageScript("inverse WGS84", texts);
    ASSERT_EQ(fromExact.size(), wgs.size());
    ASSERT_EQ(fromTexts.size(), wgs.size());
    double worstExact = 0.0, worstTexts = 0.0;
    for (size_t i = 0; i < wgs.size(); ++i) {
        worstExact = std::max(worstExact, Distance(fromExact[i], wgs[i]));
        worstTexts = std::max(worstTexts, Distance(fromTexts[i], wgs[i]));
    }
    EXPECT_LT(worstExact, 1e-8);
    // Six decimals move a coordinate by up to 5e-7 degrees.
    EXPECT_LT(worstTexts, 6e-7);
    std::printf("page inverse of program points: max %.3g deg (exact), %.3g deg (\"%%lf\" texts), %zu points\n",
                worstExact, worstTexts, wgs.size());
}

}  // namespace
}  // namespace ostrel
