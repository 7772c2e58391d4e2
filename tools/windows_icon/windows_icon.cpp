// The Windows program's icon: the logo as the host build draws it (a
// 256x256 PNG), wrapped in an icon file that holds it as it is, which
// Windows reads since Vista.
//
// Usage: windows_icon LOGO.png OUT.ico
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

void putLittleEndian(std::vector<uint8_t>& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: windows_icon LOGO.png OUT.ico\n");
        return 64;
    }
    std::FILE* in = std::fopen(argv[1], "rb");
    if (in == nullptr) {
        std::fprintf(stderr, "windows_icon: cannot read %s\n", argv[1]);
        return 66;
    }
    std::vector<uint8_t> png;
    for (int c = std::fgetc(in); c != EOF; c = std::fgetc(in)) {
        png.push_back(static_cast<uint8_t>(c));
    }
    std::fclose(in);
    // A PNG of 256x256: its header's width and height.
    const bool square256 = png.size() > 24 && png[16] == 0 && png[17] == 0 && png[18] == 1 &&
                           png[19] == 0 && png[20] == 0 && png[21] == 0 && png[22] == 1 &&
                           png[23] == 0;
    if (!square256) {
        std::fprintf(stderr, "windows_icon: %s is not a 256x256 PNG\n", argv[1]);
        return 65;
    }
    std::vector<uint8_t> icon;
    putLittleEndian(icon, 0, 2); // reserved
    putLittleEndian(icon, 1, 2); // an icon
    putLittleEndian(icon, 1, 2); // one image
    icon.push_back(0);           // 256 wide
    icon.push_back(0);           // 256 high
    icon.push_back(0);           // no colour count
    icon.push_back(0);
    putLittleEndian(icon, 1, 2);  // planes
    putLittleEndian(icon, 32, 2); // bits a pixel
    putLittleEndian(icon, static_cast<uint32_t>(png.size()), 4);
    putLittleEndian(icon, 22, 4); // the image right after this entry
    icon.insert(icon.end(), png.begin(), png.end());
    std::FILE* out = std::fopen(argv[2], "wb");
    if (out == nullptr || std::fwrite(icon.data(), 1, icon.size(), out) != icon.size() ||
        std::fclose(out) != 0) {
        std::fprintf(stderr, "windows_icon: cannot write %s\n", argv[2]);
        return 73;
    }
    return 0;
}
