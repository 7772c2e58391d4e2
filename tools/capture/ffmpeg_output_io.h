// An output file (output_file.h) as the ffmpeg libraries write to one: their
// own I/O context over its descriptor, so that they open nothing by name.
#pragma once

extern "C" {
#include <libavformat/avio.h>
}

class OutputFile;

// Null when out of memory. The output must outlive the context.
AVIOContext* openOutputIo(OutputFile& output);

// Flushes and frees the context; null afterwards. Below 0: the first write
// error the context met.
int closeOutputIo(AVIOContext*& context);
