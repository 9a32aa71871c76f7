// The CASS point file (.dat), as CASS's reference manual lays out its
// coordinate data file (《CASS 参考手册》, chapter 5.1 坐标数据文件): one
// line a point,
//
//     name,code,Y (east),X (north),H
//
// e.g. "J1,,39510738.512,4057869.666,0.000". The corners are written in
// their order round the field, J1 first, the code left empty (a corner has
// no feature code of CASS's) and the height 0.000, as the walk's heights
// are the receiver's and no levelling. Every figure to the millimetre. The
// file is ASCII with CRLF line ends: CASS runs on Windows, and the files
// surveyors hand it come from Notepad and Excel, which end lines so.
#include "fixed_text.hpp"
#include "grid_writers.hpp"

namespace ostrel {

Result<std::string> WriteCass(const GridField& grid, std::vector<std::string>&) {
    if (!grid.fitted || grid.corners.empty()) {
        return Failure{{}, 0, "no field to write: the CASS point file holds the field's corners only"};
    }
    std::string text;
    text.reserve(grid.corners.size() * 40);
    for (std::size_t i = 0; i < grid.corners.size(); ++i) {
        const GridPoint& corner = grid.corners[i];
        text += 'J' + std::to_string(i + 1) + ",," + FormatFixed(corner.y, 3) + ',' + FormatFixed(corner.x, 3) +
                ",0.000\r\n";
    }
    return text;
}

}  // namespace ostrel
