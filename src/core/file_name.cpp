#include "file_name.hpp"

namespace ostrel {
namespace {

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

std::string_view FileNameOf(std::string_view path) {
    const size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string_view ExtensionOf(std::string_view path) {
    const std::string_view name = FileNameOf(path);
    const size_t dot = name.rfind('.');
    return dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
    }
    return true;
}

bool IsFieldEditFileName(std::string_view fileName) {
    const auto endsWith = [&fileName](std::string_view end) {
        return fileName.size() >= end.size() && fileName.substr(fileName.size() - end.size()) == end;
    };
    if (endsWith(kSetAsideSuffix)) fileName.remove_suffix(kSetAsideSuffix.size());
    return fileName.size() > kFieldEditSuffix.size() && endsWith(kFieldEditSuffix);
}

}  // namespace ostrel
