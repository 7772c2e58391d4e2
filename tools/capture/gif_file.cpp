#include "tools/capture/gif_file.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/machine/presenting_schedule.h"
#include "platform/machine/refresh_timing.h"
#include "platform/pictures/colour_widening.h"
#include "platform/pictures/sharp_enlargement.h"

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 200;

// LZW over 8-bit indices: codes 0..255 are the indices themselves, then the
// clear code and the end code; codes grow from 9 to 12 bits.
constexpr int kMinimumCodeSize = 8;
constexpr uint16_t kClearCode = 256;
constexpr uint16_t kEndCode = 257;
constexpr uint16_t kFirstFreeCode = 258;
constexpr uint16_t kCodeLimit = 4096;

} // namespace

class LzwEncoder {
  public:
    void encode(const uint8_t* indices, int count, std::vector<uint8_t>& out)
    {
        out_ = &out;
        bits_ = 0;
        bitCount_ = 0;
        reset();
        put(kClearCode);
        uint16_t current = indices[0];
        for (int i = 1; i < count; ++i) {
            const uint8_t next = indices[i];
            if (const uint16_t longer = child_[current][next]; longer != 0) {
                current = longer;
                continue;
            }
            put(current);
            if (nextCode_ < kCodeLimit) {
                if (nextCode_ == (1u << codeSize_)) {
                    ++codeSize_;
                }
                child_[current][next] = nextCode_++;
            } else {
                put(kClearCode);
                reset();
            }
            current = next;
        }
        put(current);
        put(kEndCode);
        if (bitCount_ > 0) {
            out_->push_back(static_cast<uint8_t>(bits_));
        }
    }

  private:
    void reset()
    {
        std::memset(child_, 0, sizeof child_);
        nextCode_ = kFirstFreeCode;
        codeSize_ = kMinimumCodeSize + 1;
    }

    // Least significant bit first.
    void put(uint16_t code)
    {
        bits_ |= static_cast<uint32_t>(code) << bitCount_;
        bitCount_ += codeSize_;
        while (bitCount_ >= 8) {
            out_->push_back(static_cast<uint8_t>(bits_));
            bits_ >>= 8;
            bitCount_ -= 8;
        }
    }

    std::vector<uint8_t>* out_ = nullptr;
    // The code of each string followed by each index; 0 for none yet.
    uint16_t child_[kCodeLimit][256];
    uint16_t nextCode_ = kFirstFreeCode;
    int codeSize_ = kMinimumCodeSize + 1;
    uint32_t bits_ = 0;
    int bitCount_ = 0;
};

namespace {

void putWord(std::vector<uint8_t>& out, uint16_t value)
{
    out.push_back(static_cast<uint8_t>(value & 0xFF));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

bool fasterThanTheGif(refresh_timing::Rate rate)
{
    return rate.refreshes * GifFile::kFastestRate.seconds >
           GifFile::kFastestRate.refreshes * rate.seconds;
}

} // namespace

uint16_t gifFrameDelay(uint64_t frame, refresh_timing::Rate rate)
{
    if (fasterThanTheGif(rate)) {
        rate = GifFile::kFastestRate;
    }
    // Hundredths of a second from the first frame's start to frame n's.
    return static_cast<uint16_t>(refresh_timing::tickAtRefresh(frame + 1, 100, rate) -
                                 refresh_timing::tickAtRefresh(frame, 100, rate));
}

bool gifShowsFrame(uint64_t offered, uint64_t k, refresh_timing::Rate rate)
{
    return !fasterThanTheGif(rate) ||
           presenting_schedule::shownRefresh(k, GifFile::kFastestRate, rate) == offered;
}

GifFile::GifFile() : encoder_(std::make_unique<LzwEncoder>()) {}

bool GifFile::open(const std::string& path, int scale, std::string& why)
{
    width_ = scale == 0 ? kWidth : scale * kWidth;
    height_ = scale == 0 ? kHeight : scale * 240;
    if (scale != 0) {
        enlarged_.resize(static_cast<size_t>(width_) * height_);
        columns_.resize(static_cast<size_t>(width_));
    }
    if (!output_.open(path, why)) {
        return false;
    }
    std::vector<uint8_t> head = {'G', 'I', 'F', '8', '9', 'a'};
    putWord(head, static_cast<uint16_t>(width_));
    putWord(head, static_cast<uint16_t>(height_));
    // No colour table for the whole file (each frame brings its own), the
    // background entry 0, no pixel aspect given.
    head.insert(head.end(), {0x00, 0x00, 0x00});
    // Loop forever.
    const char loop[] = "\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00";
    head.insert(head.end(), loop, loop + sizeof loop - 1);
    return output_.write(head.data(), head.size(), why);
}

GifFile::~GifFile() = default;

bool GifFile::addFrame(const uint8_t* pixels, const uint8_t (*colours)[3], std::string& why)
{
    if (!gifShowsFrame(offered_++, frames_, rate_)) {
        return true;
    }
    std::vector<uint8_t>& out = encoded_;
    out.clear();
    // The frame's delay; it replaces the one before and keeps what it does
    // not cover (it covers everything).
    // Byte by byte: a short list inserted into the emptied vector is inlined
    // into a copy that the array-bounds warning wrongly takes for an overrun.
    for (const uint8_t byte : {0x21, 0xF9, 0x04, 0x04}) {
        out.push_back(byte);
    }
    putWord(out, gifFrameDelay(frames_, rate_));
    out.push_back(0x00);
    out.push_back(0x00);
    // The whole screen, with a 256-entry colour table of its own.
    out.push_back(0x2C);
    putWord(out, 0);
    putWord(out, 0);
    putWord(out, static_cast<uint16_t>(width_));
    putWord(out, static_cast<uint16_t>(height_));
    out.push_back(0x87);
    for (int entry = 0; entry < 256; ++entry) {
        for (int component = 0; component < 3; ++component) {
            out.push_back(pictures::eightBitsOfSixBits(colours[entry][component]));
        }
    }
    out.push_back(kMinimumCodeSize);
    std::vector<uint8_t>& codes = codes_;
    codes.clear();
    if (!enlarged_.empty()) {
        pictures::enlargeSharply(pixels, kWidth, kHeight, enlarged_.data(), width_, height_,
                                 columns_.data());
        pixels = enlarged_.data();
    }
    encoder_->encode(pixels, width_ * height_, codes);
    // In blocks of at most 255 bytes, each after its length, then an
    // empty one.
    for (size_t at = 0; at < codes.size(); at += 255) {
        const size_t length = codes.size() - at < 255 ? codes.size() - at : 255;
        out.push_back(static_cast<uint8_t>(length));
        out.insert(out.end(), codes.begin() + static_cast<ptrdiff_t>(at),
                   codes.begin() + static_cast<ptrdiff_t>(at + length));
    }
    out.push_back(0x00);
    ++frames_;
    return output_.write(out.data(), out.size(), why);
}

bool GifFile::finish(std::string& why)
{
    const uint8_t trailer = 0x3B;
    return output_.write(&trailer, 1, why) && output_.finish(why);
}

void GifFile::abandon()
{
    output_.abandon();
}
