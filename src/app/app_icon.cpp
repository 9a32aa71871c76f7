#include "app_icon.hpp"

#include <wx/image.h>

#include "file_url.hpp"

namespace ostrel {
namespace {

constexpr int kIconSizes[] = {16, 24, 32, 48, 64, 128, 256};

wxString IconPath(int size) {
    return wxString::FromUTF8(ExecutableFolder()) + wxString::Format("res/icons/ostrel-%d.png", size);
}

}  // namespace

wxIconBundle AppIconBundle() {
    wxIconBundle bundle;
    for (const int size : kIconSizes) {
        wxImage image;
        if (!image.LoadFile(IconPath(size), wxBITMAP_TYPE_PNG)) continue;
        wxIcon icon;
        icon.CopyFromBitmap(wxBitmap(image));
        bundle.AddIcon(icon);
    }
    return bundle;
}

wxBitmap AppIconBitmap(int size) {
    for (const int available : kIconSizes) {
        if (available < size && available != kIconSizes[std::size(kIconSizes) - 1]) continue;
        wxImage image;
        if (!image.LoadFile(IconPath(available), wxBITMAP_TYPE_PNG)) continue;
        if (available != size) image.Rescale(size, size, wxIMAGE_QUALITY_HIGH);
        return wxBitmap(image);
    }
    return wxBitmap();
}

}  // namespace ostrel
