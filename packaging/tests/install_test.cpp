// The installed tree and the Debian package, as a user's system gets them:
// staged with DESTDIR, checked file by file and by the desktop's own tools.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "file_helpers.hpp"
#include "run_process.hpp"
#include "sample_files.hpp"
#if OSTREL_WITH_X_SESSION
#include <chrono>
#include <map>
#include <thread>

#include "x_session.hpp"
#endif

namespace ostrel {
namespace {

namespace fs = std::filesystem;
using testing::ProcessResult;
using testing::RunProcess;
using testing::TemporaryFolder;

// A constant rather than an #if, so the window's checks are compiled in every build and only
// skipped or left out at run time.
constexpr bool kHasWindow = OSTREL_HAS_WINDOW;

// Runs a program through env, which looks it up on PATH and first takes leading NAME=value items
// into its environment. So {"DESTDIR=/tmp/s", "cmake", "--install"} runs cmake with DESTDIR set
// for that process alone, and the test's own environment stays as it was.
ProcessResult Tool(std::vector<std::string> argv) {
    argv.insert(argv.begin(), "/usr/bin/env");
    return RunProcess(argv);
}

// A file that cannot be opened gives an empty string, so a missing file shows up as a failed find
// in the caller and not as an exception.
std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// One staged installation under /usr, shared by the tests of this suite.
class InstalledTree : public ::testing::Test {
protected:
    // Installs once for the whole suite. The result is kept instead of asserted here, so that
    // SetUp can report it for each test.
    static void SetUpTestSuite() {
        m_stage = new TemporaryFolder;
        // DESTDIR goes in front of the prefix: with the stage at /tmp/s, the files land in
        // /tmp/s/usr/bin and so on, while the install itself still believes its prefix is /usr.
        m_install = new ProcessResult(
            Tool({"DESTDIR=" + m_stage->path(), "cmake", "--install", OSTREL_BUILD_DIR, "--prefix", "/usr"}));
    }
    static void TearDownTestSuite() {
        delete m_install;
        delete m_stage;
    }
    // A fatal failure in SetUp keeps the test body from running, so no test looks at a tree that
    // was only partly installed.
    void SetUp() override { ASSERT_EQ(m_install->exitCode, 0) << m_install->out << m_install->err; }
    // The path must be relative: joining an absolute one would drop the stage and point at the
    // running system's own files.
    static fs::path Usr(const std::string& path) { return fs::path(m_stage->path()) / "usr" / path; }

    // Pointers filled by SetUpTestSuite, so a run filtered to other tests installs nothing.
    static TemporaryFolder* m_stage;
    static ProcessResult* m_install;
};

TemporaryFolder* InstalledTree::m_stage = nullptr;
ProcessResult* InstalledTree::m_install = nullptr;

TEST_F(InstalledTree, TheProgramLiesBesideItsPageAndBinLinksToIt) {
    if (!kHasWindow) GTEST_SKIP() << "built without the window";
    const fs::path link = Usr("bin/ostrel");
    // Fatal, because read_symlink below throws on anything that is not a link.
    ASSERT_TRUE(fs::is_symlink(link));
    // Relative, so the tree works under any prefix; the kernel resolves it,
    // and the program finds res/ beside its real self.
    EXPECT_EQ(fs::read_symlink(link), "../lib/ostrel/ostrel");
    // Both sides are resolved, since the stage's own path may lead through a symbolic link.
    EXPECT_EQ(fs::canonical(link), fs::canonical(Usr("lib/ostrel/ostrel")));
    EXPECT_EQ(access(Usr("lib/ostrel/ostrel").c_str(), X_OK), 0);
    for (const char* file : {"BMap.html", "leaflet.js", "leaflet.css", "fonts/ostrel-fonts.conf",
                             "icons/ostrel-48.png"}) {
        EXPECT_TRUE(fs::is_regular_file(Usr("lib/ostrel/res") / file)) << file;
    }
}

#if OSTREL_WITH_X_SESSION
// The window's report (OSTREL_TEST_REPORT), first record of each kind.
std::map<std::string, std::vector<std::string>> ReadReport(const fs::path& path, bool* done) {
    // The report is read from its start at each call, so the caller replaces its records instead
    // of adding to them.
    std::map<std::string, std::vector<std::string>> records;
    std::ifstream in(path);
    *done = false;
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> fields;
        std::istringstream split(line);
        // A line "page<tab>address<tab>1" becomes three fields: the kind at 0, then its values
        // from 1, which is how the test below indexes them.
        for (std::string field; std::getline(split, field, '\t');) fields.push_back(field);
        // An empty line splits into no fields at all, and fields[0] would then not exist.
        if (fields.empty()) continue;
        if (fields[0] == "done") *done = true;
        // emplace leaves an existing key alone; this is what keeps the first record of a kind when
        // more follow.
        records.emplace(fields[0], fields);
    }
    return records;
}

TEST_F(InstalledTree, TheInstalledWindowFindsItsPageAndIconsThroughTheBinLink) {
    // Counted in sleeps of 100 ms, so 400 turns of the loop; the real time is somewhat longer, as
    // the work between the sleeps is not counted.
    constexpr int kReportWaitMs = 40000;
    testing::XSession display;
    std::string reason;
    ASSERT_TRUE(display.Start(&reason)) << reason;
    const fs::path report = fs::path(m_stage->path()) / "report.txt";
    testing::ChildProcess program;
    ASSERT_TRUE(program.Start({Usr("bin/ostrel").string()}, {"OSTREL_TEST_REPORT=" + report.string()}));
    bool done = false;
    std::map<std::string, std::vector<std::string>> records;
    for (int waited = 0; !done; waited += 100) {
        int status = 0;
        // Looked at before the time limit, so a program that dies at the start fails the test at
        // once and not after the full wait.
        ASSERT_FALSE(program.WaitForExit(0, &status)) << "the installed program ended before showing its window";
        ASSERT_LT(waited, kReportWaitMs) << "no window report";
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        // A report still being written has no "done" record yet; it is read again at the next
        // turn.
        if (fs::exists(report)) records = ReadReport(report, &done);
    }
    // Fatal, since indexing the map with a missing kind would insert an empty record, whose at(1)
    // throws.
    ASSERT_EQ(records.count("page"), 1u);
    // The page beside the installed program, through the program's scheme,
    // with the map sources installed beside it.
    EXPECT_EQ(records["page"].at(1), "ostrel://app/BMap.html");
    EXPECT_EQ(records["page"].at(2), "1") << "the page did not load";
    ASSERT_EQ(records.count("mapstate"), 1u);
    EXPECT_NE(records["mapstate"].at(1).find("\"esri-world-imagery\""), std::string::npos) << records["mapstate"].at(1);
    ASSERT_EQ(records.count("icons"), 1u);
    EXPECT_GE(std::stoi(records["icons"].at(1)), 1) << "no icons found beside the program";
}
#endif

// Without an output path the GPX arrives on standard output, where the track's points can be
// searched for.
TEST_F(InstalledTree, TheInstalledCommandLineWorks) {
    const ProcessResult run = RunProcess({Usr("bin/ostrel-cli").string(), "export",
                                          testing::SamplePath(testing::kAreaSampleName),
                                          "--format", "gpx"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // Compared as text, so a change in the number of decimals or in rounding fails here as well as
    // a wrong position.
    EXPECT_NE(run.out.find("<trkpt lat=\"30.5199999\" lon=\"114.3100003\">"), std::string::npos);
}

// The installed ostrel-cli lies in bin/, away from the window's res/: its
// report still finds the shipped map sources, and writes its PDF.
TEST_F(InstalledTree, TheInstalledReportFindsTheShippedMaps) {
    TemporaryFolder home;
    // The report runs with its configuration, cache and data folders in a fresh temporary home, so
    // the settings of whoever runs the tests do not change the result.
    const std::vector<std::string> environment = {"XDG_CONFIG_HOME=" + home.path() + "/config",
                                                  "XDG_CACHE_HOME=" + home.path() + "/cache",
                                                  "XDG_DATA_HOME=" + home.path() + "/data"};
    // The order matters: variables for env first, then the program and its fixed arguments, then
    // those of the case, such as "--map" and "none".
    const auto report = [&](const std::vector<std::string>& arguments) {
        std::vector<std::string> argv = environment;
        argv.insert(argv.end(), {Usr("bin/ostrel-cli").string(), "report",
                                 testing::SamplePath(testing::kAreaSampleName), "-o", home.path() + "/report.pdf"});
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        return Tool(argv);
    };
    // An unknown name is refused with a list of the known ones, which shows that the shipped
    // sources were found.
    const ProcessResult unknown = report({"--map", "no such map"});
    EXPECT_EQ(unknown.exitCode, 2);
    // The brackets make the list exact: a source missing or added fails the test.
    EXPECT_NE(unknown.err.find("(esri-world-imagery, osm)"), std::string::npos) << unknown.err;
    const ProcessResult written = report({"--map", "none"});
    EXPECT_EQ(written.exitCode, 0) << written.err;
    EXPECT_TRUE(fs::is_regular_file(home.path() + "/report.pdf"));
}

TEST_F(InstalledTree, TheDesktopEntryIsValidAndOpensMeasurementFiles) {
    const fs::path entry = Usr("share/applications/ostrel.desktop");
    const ProcessResult validate = Tool({"desktop-file-validate", entry.string()});
    EXPECT_EQ(validate.exitCode, 0) << validate.out << validate.err;
    EXPECT_EQ(validate.out + validate.err, "");  // not even a hint
    const std::string text = ReadAll(entry);
    // The newlines on both sides make each search match a whole line, so an entry with more text
    // after %f does not pass.
    EXPECT_NE(text.find("\nExec=ostrel %f\n"), std::string::npos);
    EXPECT_NE(text.find("\nIcon=ostrel\n"), std::string::npos);
    // The same type name is expected of the MIME database in the next test; the two must change
    // together.
    EXPECT_NE(text.find("\nMimeType=application/x-ostrel-measurement;\n"), std::string::npos);
}

TEST_F(InstalledTree, TheMimeTypeIsTakenByTheMimeDatabase) {
    const fs::path mime = Usr("share/mime");
    // Checks only that the XML is well formed; the meaning is left to update-mime-database.
    const ProcessResult lint = Tool({"xmllint", "--noout", (mime / "packages/ostrel.xml").string()});
    EXPECT_EQ(lint.exitCode, 0) << lint.err;
    // The desktop's own compiler of the database, on the staged copy: it
    // refuses what it cannot read, and its glob list is what file managers use.
    const ProcessResult update = Tool({"update-mime-database", "-V", mime.string()});
    ASSERT_EQ(update.exitCode, 0) << update.err;
    EXPECT_EQ(update.err.find("Error"), std::string::npos) << update.err;
    // A globs2 line is weight:type:pattern:flags. The search begins at the colon after the weight,
    // which is left open; "cs" marks the pattern as case-sensitive.
    EXPECT_NE(ReadAll(mime / "globs2").find(":application/x-ostrel-measurement:*.nmea:cs\n"), std::string::npos)
        << ReadAll(mime / "globs2");
    EXPECT_NE(ReadAll(mime / "subclasses").find("application/x-ostrel-measurement text/plain\n"),
              std::string::npos);
}

// Driven by the source folder, so a new PNG size there must also be installed or this test fails.
TEST_F(InstalledTree, IconsForEverySizeTheProgramHas) {
    const fs::path icons = fs::path(OSTREL_SOURCE_DIR) / "res/icons";
    if (!fs::exists(icons)) GTEST_SKIP() << "no icons yet";
    int sizes = 0;
    for (const auto& entry : fs::directory_iterator(icons)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("ostrel-", 0) != 0 || entry.path().extension() != ".png") continue;
        // Drops the seven characters of "ostrel-": ostrel-48.png gives "48", expected at
        // hicolor/48x48/apps/ostrel.png.
        const std::string size = entry.path().stem().string().substr(7);
        const fs::path installed = Usr("share/icons/hicolor/" + size + "x" + size + "/apps/ostrel.png");
        EXPECT_TRUE(fs::is_regular_file(installed)) << installed;
        ++sizes;
    }
    // Without this, a folder with no matching name would pass with nothing checked.
    EXPECT_GT(sizes, 0);
    if (fs::exists(icons / "ostrel.svg")) {
        EXPECT_TRUE(fs::is_regular_file(Usr("share/icons/hicolor/scalable/apps/ostrel.svg")));
    }
}

// Does not use the staged tree: cpack makes its own installation, written to a temporary folder by
// -B.
TEST(DebianPackage, HoldsTheTreeAndNamesItsDependencies) {
    TemporaryFolder out;
    const ProcessResult pack =
        Tool({"cpack", "-G", "DEB", "--config", std::string(OSTREL_BUILD_DIR) + "/CPackConfig.cmake", "-B", out.path()});
    ASSERT_EQ(pack.exitCode, 0) << pack.out << pack.err;
    fs::path deb;
    for (const auto& entry : fs::directory_iterator(out.path())) {
        if (entry.path().extension() == ".deb") deb = entry.path();
    }
    ASSERT_FALSE(deb.empty()) << pack.out;

    // Asked for more than one field, dpkg-deb puts the name before each value, hence the "Package:
    // " in the search below.
    const ProcessResult fields = Tool({"dpkg-deb", "--field", deb.string(), "Package", "Depends"});
    ASSERT_EQ(fields.exitCode, 0) << fields.err;
    EXPECT_NE(fields.out.find("Package: ostrel\n"), std::string::npos);
    // The fonts the window asks for by name, and what dpkg-shlibdeps found.
    for (const char* package : {"fonts-arphic-ukai", "fonts-wqy-zenhei", "libc6", "libgeographiclib"}) {
        // A search for part of the text, so version limits and name endings after these words do
        // not matter.
        EXPECT_NE(fields.out.find(package), std::string::npos) << package << " in " << fields.out;
    }
    if (kHasWindow) EXPECT_NE(fields.out.find("libwxgtk-webview3.2"), std::string::npos) << fields.out;

    const ProcessResult contents = Tool({"dpkg-deb", "--contents", deb.string()});
    ASSERT_EQ(contents.exitCode, 0) << contents.err;
    // The leading space and the newline pin the whole path in the listing, so a longer path that
    // merely contains it does not count.
    std::vector<std::string> expected = {" ./usr/bin/ostrel-cli\n", " ./usr/share/applications/ostrel.desktop\n",
                                         " ./usr/share/mime/packages/ostrel.xml\n"};
    if (kHasWindow) {
        // The listing shows a link as "name -> target", so this also checks that the package keeps
        // the link relative.
        expected.insert(expected.end(), {" ./usr/bin/ostrel -> ../lib/ostrel/ostrel\n", " ./usr/lib/ostrel/ostrel\n",
                                         " ./usr/lib/ostrel/res/BMap.html\n"});
    }
    for (const std::string& path : expected) EXPECT_NE(contents.out.find(path), std::string::npos) << path;
}

}  // namespace
}  // namespace ostrel
