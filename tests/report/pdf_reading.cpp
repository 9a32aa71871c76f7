#include "pdf_reading.hpp"

#include <gtest/gtest.h>

#include <sstream>

namespace ostrel::testing {

ProcessResult Tool(std::vector<std::string> argv) {
    argv.insert(argv.begin(), "/usr/bin/env");
    return RunProcess(argv);
}

std::string PageText(const std::string& pdf, int page) {
    const ProcessResult run =
        Tool({"pdftotext", "-layout", "-f", std::to_string(page), "-l", std::to_string(page), pdf, "-"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return run.out;
}

std::set<std::string> Words(const std::string& text) {
    std::set<std::string> words;
    std::istringstream in(text);
    for (std::string word; in >> word;) words.insert(word);
    return words;
}

std::map<std::string, std::string> PdfInfo(const std::string& pdf) {
    const ProcessResult run = Tool({"pdfinfo", pdf});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    std::map<std::string, std::string> info;
    std::istringstream in(run.out);
    for (std::string line; std::getline(in, line);) {
        const auto colon = line.find(':');
        if (colon == std::string::npos) continue;
        const auto value = line.find_first_not_of(' ', colon + 1);
        info[line.substr(0, colon)] = value == std::string::npos ? "" : line.substr(value);
    }
    return info;
}

std::map<std::string, int> PdfImages(const std::string& pdf) {
    const ProcessResult run = Tool({"pdfimages", "-list", pdf});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    std::map<std::string, int> encodings;
    std::istringstream lines(run.out);
    std::string line;
    std::getline(lines, line);
    std::getline(lines, line);  // the heads and their rule
    while (std::getline(lines, line)) {
        std::vector<std::string> columns;
        std::istringstream in(line);
        for (std::string column; in >> column;) columns.push_back(column);
        if (columns.size() > 8) ++encodings[columns[8]];  // page num type width height color comp bpc enc
    }
    return encodings;
}

std::map<unsigned, int> PageColours(const std::string& pdf, int page, int dpi) {
    // A binary PPM on standard output: "P6 W H 255" and the pixels.
    const ProcessResult run = Tool({"pdftoppm", "-f", std::to_string(page), "-l", std::to_string(page), "-r",
                                    std::to_string(dpi), "-singlefile", pdf});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    std::istringstream in(run.out);
    std::string magic;
    int width = 0, height = 0, maximum = 0;
    in >> magic >> width >> height >> maximum;
    in.get();
    std::map<unsigned, int> colours;
    if (magic != "P6" || maximum != 255) return colours;
    const std::size_t start = static_cast<std::size_t>(in.tellg());
    for (std::size_t i = start; i + 2 < run.out.size(); i += 3) {
        const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(run.out[at]); };
        ++colours[(byte(i) << 16) | (byte(i + 1) << 8) | byte(i + 2)];
    }
    return colours;
}

void ExpectSummaryFiguresOnPage(const std::string& pageText, const std::map<std::string, std::string>& summaryRow) {
    const char* const kFigureColumns[] = {"device_area_m2", "device_area_mu",   "device_length_m",   "device_straight_m",
                                          "area_m2",        "area_mu",          "area_ha",           "area_acre",
                                          "perimeter_m",    "track_length_m",   "area_vs_device_percent",
                                          "field_area_m2",  "field_area_m2_95", "field_area_mu",     "field_perimeter_m"};
    const std::set<std::string> words = Words(pageText);
    int compared = 0;
    for (const char* column : kFigureColumns) {
        const auto found = summaryRow.find(column);
        if (found == summaryRow.end() || found->second.empty()) continue;
        const std::string& figure = found->second;
        EXPECT_EQ(words.count(figure), 1u) << column << " " << figure << "\n" << pageText;
        ++compared;
    }
    EXPECT_GE(compared, 3);
}

}  // namespace ostrel::testing
