// One output of intro-capture, written the way every one of them is: into a
// new file of its own beside the target, made under a hidden name that is
// new and never through a link planted there, that waits once it is whole
// until the capture's every output is (unfinished_outputs.h) and is then
// renamed over the target. An existing file is replaced, as ffmpeg's -y
// does.
//
// A symbolic link is followed first, so the file it points to is the one
// replaced and the link stays. A target that exists and is not a file, a
// device or a FIFO, is written into as it is and never replaced. "-" is
// standard output, and so is any name of the file it goes to (/dev/stdout,
// /proc/self/fd/1, its path), written through it as "-" is: from where it
// stands, appending where it appends. A folder is refused, and so is a file
// whose folder takes no new one, since it could not be replaced whole.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

class OutputFile {
  public:
    OutputFile() = default;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    // An output not finished is removed: the target is as it was.
    ~OutputFile();

    // What the path would write: two paths with the same identity are one
    // file, whatever their spelling or links. Empty for a device such as
    // /dev/null, which any number of outputs may share.
    static std::string identityOf(const std::string& path);

    // Whether the path names the file that standard output goes to; a
    // device is opened anew, as it keeps nothing to spoil.
    static bool namesStandardOutput(const std::string& path);

    // False, with one line saying why, when it cannot be written. Named:
    // a stop's line names it (a frame's is its folder's).
    bool open(const std::string& path, std::string& why, bool named = true);

    bool isOpen() const { return descriptor_ >= 0; }
    const std::string& path() const { return path_; }
    int descriptor() const { return descriptor_; }
    // False for standard output, a FIFO or a device: no going back in it.
    bool seekable() const { return seekable_; }
    // The file's own name for what reads back what was written (the MP4
    // writer moving its index); empty when it cannot be read back.
    const std::string& temporaryPath() const { return temporary_; }

    // Buffered writing; the stream is the output's until finish().
    std::FILE* stream();
    // Every byte into the stream, or false with why.
    bool write(const void* bytes, size_t count, std::string& why);
    // Writes in place at an offset already written (a length in a header).
    bool writeAt(const void* bytes, size_t count, long long offset, std::string& why);

    // Everything written out: the file whole, under its hidden name until
    // unfinished_outputs::inPlace().
    bool finish(std::string& why);
    // The output given up: its hidden file removed.
    void abandon();

    // The line for a failed write of this output.
    std::string failure(int error) const;

  private:
    bool flushed(std::string& why);
    void close();

    std::string path_;
    // Where the file is written until it is whole; empty when written in
    // place.
    std::string temporary_;
    std::string target_;
    bool seekable_ = false;
    int descriptor_ = -1;
    std::FILE* stream_ = nullptr;
    int slot_ = -1;
};
