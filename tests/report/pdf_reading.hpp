// Report files read back by poppler's tools, which share no code with ours:
// the text as laid out (pdftotext -layout), the document's facts (pdfinfo),
// its pictures (pdfimages) and pages drawn as pixels (pdftoppm).
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "run_process.hpp"

namespace ostrel::testing {

// A tool run by name, found on PATH as a shell finds it.
ProcessResult Tool(std::vector<std::string> argv);

// The text of one page (from 1), laid out as on the page.
std::string PageText(const std::string& pdf, int page);

// The words of a text, split at white space.
std::set<std::string> Words(const std::string& text);

// pdfinfo's fields by name ("Pages", "Page size", ...).
std::map<std::string, std::string> PdfInfo(const std::string& pdf);

// The number of pictures of each encoding ("jpeg", "image", ...) pdfimages lists.
std::map<std::string, int> PdfImages(const std::string& pdf);

// One page (from 1) drawn by pdftoppm at `dpi`: how many pixels have each
// colour, as 0xRRGGBB.
std::map<unsigned, int> PageColours(const std::string& pdf, int page, int dpi);

// Checks that a page's text holds each of the summary's figures (its CSV
// columns of areas, lengths, the area against the device's and the fitted
// field's area, interval and perimeter) as a word of its own; a figure the
// row leaves empty, or a column it does not have, is not looked for, and at
// least three must be there.
void ExpectSummaryFiguresOnPage(const std::string& pageText, const std::map<std::string, std::string>& summaryRow);

}  // namespace ostrel::testing
