// A fuzz target's inputs run again as plain tests, in the sanitizer build: its
// corpus (fuzz/corpus/TARGET) and every input that once broke it
// (tests/fixtures/hostile/TARGET), one test per file, under the target's own
// invariants. A broken invariant aborts the test's process with its reason.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace ostrel {
namespace {

namespace fs = std::filesystem;

// The files of the target's corpus and of its regressions, in order.
std::vector<std::string> InputFiles() {
    std::vector<std::string> files;
    for (const char* folder : {OSTREL_REPLAY_CORPUS, OSTREL_REPLAY_REGRESSIONS}) {
        std::error_code error;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
            if (entry.is_regular_file()) files.push_back(entry.path().string());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

std::string TestName(const ::testing::TestParamInfo<std::string>& info) {
    const fs::path path = info.param;
    std::string name = path.parent_path().parent_path().filename().string() + "_" + path.filename().string();
    for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    }
    return name + "_" + std::to_string(info.index);
}

class FuzzReplay : public ::testing::TestWithParam<std::string> {
protected:
    static void SetUpTestSuite() {
        if (LLVMFuzzerInitialize) {
            int argc = 0;
            char** argv = nullptr;
            LLVMFuzzerInitialize(&argc, &argv);
        }
    }
};

TEST_P(FuzzReplay, KeepsTheInvariants) {
    std::ifstream in(GetParam(), std::ios::binary);
    ASSERT_TRUE(in) << GetParam();
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

INSTANTIATE_TEST_SUITE_P(Inputs, FuzzReplay, ::testing::ValuesIn(InputFiles()), TestName);

}  // namespace
}  // namespace ostrel
