/*
 * Lets an AVIOContext write to an OutputFile through its descriptor. openOutputIo hands over the
 * output's address as the opaque pointer, and writeOut and seekIn turn it back into a descriptor.
 * closeOutputIo sends what is still buffered through writeOut, so it has to run while that
 * descriptor is open.
 */
#include "tools/capture/ffmpeg_output_io.h"

#include <cerrno>
#include <cstdint>
#include <unistd.h>

extern "C" {
#include <libavutil/error.h>
#include <libavutil/mem.h>
}

#include "tools/capture/output_file.h"

namespace {

constexpr int kBufferBytes = 1 << 16;

// The buffer lost its const in later versions of the libraries.
#if LIBAVFORMAT_VERSION_MAJOR < 61
using Written = uint8_t*;
#else
using Written = const uint8_t*;
#endif

int descriptorOf(void* opaque)
{
    return static_cast<OutputFile*>(opaque)->descriptor();
}

int writeOut(void* opaque, Written bytes, int count)
{
    const int descriptor = descriptorOf(opaque);
    int left = count;
    while (left > 0) {
        const ssize_t written = ::write(descriptor, bytes, static_cast<size_t>(left));
        if (written < 0 && errno == EINTR) {
            continue;
        }
        // A write of 0 bytes sets no errno, so it is reported as a full disk; going round again
        // could loop forever.
        if (written <= 0) {
            return written < 0 ? AVERROR(errno) : AVERROR(ENOSPC);
        }
        bytes += written;
        left -= static_cast<int>(written);
    }
    return count;
}

int64_t seekIn(void* opaque, int64_t offset, int whence)
{
    const int descriptor = descriptorOf(opaque);
    // This asks for the size, not a move: the end's offset is the size, and the old position is
    // put back because the next write starts there.
    if (whence == AVSEEK_SIZE) {
        const off_t here = lseek(descriptor, 0, SEEK_CUR);
        const off_t end = lseek(descriptor, 0, SEEK_END);
        if (here < 0 || end < 0 || lseek(descriptor, here, SEEK_SET) < 0) {
            return AVERROR(errno);
        }
        return end;
    }
    const off_t at = lseek(descriptor, offset, whence & ~AVSEEK_FORCE);
    return at < 0 ? AVERROR(errno) : at;
}

} // namespace

AVIOContext* openOutputIo(OutputFile& output)
{
    auto* buffer = static_cast<unsigned char*>(av_malloc(kBufferBytes));
    if (buffer == nullptr) {
        return nullptr;
    }
    AVIOContext* context = avio_alloc_context(buffer, kBufferBytes, 1, &output, nullptr, writeOut,
                                              output.seekable() ? seekIn : nullptr);
    if (context == nullptr) {
        av_free(buffer);
        return nullptr;
    }
    context->seekable = output.seekable() ? AVIO_SEEKABLE_NORMAL : 0;
    return context;
}

int closeOutputIo(AVIOContext*& context)
{
    if (context == nullptr) {
        return 0;
    }
    avio_flush(context);
    const int error = context->error;
    // The library may have replaced the buffer, so it is freed through the context, which does not
    // free it itself.
    av_freep(&context->buffer);
    avio_context_free(&context);
    return error;
}
